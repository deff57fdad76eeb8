// A loopback HTTPS server on a port that the system picks, or a plain HTTP one. It knows nothing of invoices.
//
// It asks every client for a certificate, and ends the handshake with one whose certificate is of another authority
// than its own.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/text/text.h"
#include "tests/pki/pki.h"

namespace test {

struct HttpRequest {
  std::string method;
  std::string path;  // With its query.
  std::map<std::string, std::string, platform::LessIgnoreCase> headers;
  std::string body;                           // The bytes as they came; empty for a multipart form.
  std::map<std::string, std::string> fields;  // Of a form, files included.
  bool has_certificate = false;

  // Empty when absent.
  std::string Header(const std::string& name) const;
};

struct Reply {
  std::string body;
  int status = 200;
  std::string content_type = "text/xml; charset=utf-8";
  // How long to keep the client waiting first; the wait ends when the server stops.
  std::chrono::milliseconds stall{0};
  // Closes the connection instead of answering.
  bool drop = false;
};

class Server {
 public:
  // The handler runs on the server's threads, perhaps on several at once.
  Server(const Pki& pki, std::function<Reply(const HttpRequest&)> handler, bool plain_http = false);
  ~Server();

  // "https://127.0.0.1:<port>", or "http://", without a final slash.
  const std::string& Url() const;

 private:
  struct Listener;
  std::unique_ptr<Listener> listener_;
};

}  // namespace test
