// A simulated municipality: a loopback HTTPS service that checks each request as a real one does, then issues,
// remembers and cancels notes. What is wrong with a request is answered with the service's error list, and a request
// without a known message with a SOAP fault. Every path of the server serves every operation.
//
// It shares no signing or request-building code with the library. All members may be called from any thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/municipality/dialect.h"
#include "tests/municipality/envelope.h"
#include "tests/municipality/ledger.h"
#include "tests/municipality/server.h"

namespace test {

// One request as the municipality understood it, and its answer.
struct Exchange {
  HttpRequest http;
  std::string action;  // Without its quotes.
  Kind kind = Kind::kOther;
  std::string root;     // The message's root; empty when none was found.
  std::string message;  // UTF-8, out of its envelope.
  std::string carrier;  // UTF-8: the envelope, or the form field.
  Form form = Form::kInline;
  // The element that each verified signature covers, as {"InfRps", "InfRps", "LoteRps"}.
  std::vector<std::string> signatures;
  // What is wrong with the request's form (schema, signatures, SOAP action), or with the simulated answer's.
  std::vector<std::string> faults;
  std::string answer;  // The answer's message, UTF-8; empty when a handler answered.

  // The message's value at a path (see dialect.h); empty when absent.
  std::string Value(std::string_view path) const;
  // The same for what carried the message: credentials in the envelope, say.
  std::string OuterValue(std::string_view path) const;
};

class Municipality {
 public:
  struct Options {
    Dialect dialect;
    // Where the dialect's schemas are; without it nothing is validated.
    std::string schema_folder;
    // Where the dialect's answer files are.
    std::string answer_folder;
    // Serves plain HTTP in place of HTTPS, where no client can show a certificate.
    bool plain_http = false;
  };

  // Gives the reply to one request. `serve` does what the municipality would have done and returns its reply.
  using Handler = std::function<Reply(const Exchange& exchange, const std::function<Reply()>& serve)>;

  explicit Municipality(const Options& options);
  ~Municipality();

  // "https://127.0.0.1:<port>", without a final slash.
  const std::string& Url() const;

  // The authority that issued the server's certificate, and whose certificates it accepts; one for the process.
  static const Pki& Authority();

  // The books stay as they are.
  void SetDialect(Dialect dialect);
  // The notes are numbered from `first` on, in place of 7001. Call it before any is issued.
  void NumberNotesFrom(int first);
  // While on, a batch's situation is "2" and its consultation gives that code.
  void SetInProcessing(bool on, std::string code = "E4");

  // Each of these takes one of the next POSTs, in the order of the calls.
  void RejectNext(std::string code, std::string message);
  void FaultNext(const std::string& reason);
  void ReplyNext(Reply reply);
  void HandleNext(Handler handler);
  // Rejects the next request of that kind, whatever comes before it.
  void RejectNext(Kind kind, std::string code, std::string message);

  // Serves the bytes to every GET whose path begins so, and returns their address.
  std::string Publish(const std::string& path, std::string bytes, std::string content_type = "application/pdf");

  // The POSTs so far, and the last of them (an empty one when there is none).
  std::vector<Exchange> Exchanges() const;
  Exchange Last() const;
  // The faults of all exchanges.
  std::vector<std::string> Faults() const;
  std::vector<Note> Notes() const;
  // The exchanges as a text for a failure's message.
  std::string Transcript() const;

 private:
  class Service;
  std::unique_ptr<Service> service_;
  Server server_;
};

}  // namespace test
