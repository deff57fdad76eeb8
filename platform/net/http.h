// HTTP and HTTPS requests, forms and downloads. Failures throw net::Error.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/connection.h"

namespace platform::net {

// The most bytes that an answer or a download may have.
inline constexpr int64_t kMaxAnswerSize = int64_t{64} << 20;

using Headers = std::vector<std::pair<std::string, std::string>>;

// A field of a multipart form; with a file name, a file.
struct FormPart {
  std::string name;
  std::string bytes;
  std::string file_name;
  std::string content_type;
};

struct Request {
  std::string method = "POST";
  std::string url;
  Headers headers;
  std::string body;            // Bytes.
  std::vector<FormPart> form;  // When not empty, it is the body, as multipart/form-data.
};

struct Response {
  int status = 0;
  std::string text;  // The body as UTF-8, decoded by its declared charset.

  bool Ok() const { return status >= 200 && status < 300; }
  // Throws Error, naming the status, unless Ok().
  void CheckStatus() const;
};

// The address trimmed, with `scheme` before it when it has none.
std::string WithScheme(std::string_view address, std::string_view scheme);
// Whether a whole address, scheme included, goes over TLS.
bool UsesTls(std::string_view url);

// Sends the request exactly once, since it may have an effect: it is never retried or redirected. Any status is an
// answer.
Response Send(const Request& request, const Connection& connection = {});

class Cancelled : public Error {
 public:
  Cancelled() : Error("O download foi cancelado.") {}
};

// An answer that is not the file expected, such as a web page in its place. The message does not quote the page, whose
// words are the server's: Shown() holds what it shows, in one line and without its markup.
class NotTheFile : public Error {
 public:
  explicit NotTheFile(std::string shown)
      : Error("O servidor não enviou o arquivo esperado."),
        shown_(std::make_shared<const std::string>(std::move(shown))) {}
  const std::string& Shown() const { return *shown_; }

 private:
  std::shared_ptr<const std::string> shown_;  // Shared, so that copying the exception cannot throw.
};

struct DownloadRequest {
  std::string url;
  std::string path;
  Headers headers;
  // Whether an http:// address, given or redirected to, is accepted.
  bool allow_plain_http = false;
  // When set, an answer that does not hold these bytes within its first KiB, such as a web page in place of a document,
  // is no file: NotTheFile. A document's reader looks that far for its header, since some servers send a blank line or
  // a byte-order mark before it; the file keeps them.
  std::string expected_header;
  // Called about every 25 ms and at the end, with the bytes so far and their total (0 while unknown). Returning false
  // ends the download with Cancelled.
  std::function<bool(int64_t received, int64_t total)> progress;
};

// Fetches an address into a file, following redirects and keeping cookies among them. The file is replaced only by a
// complete answer with a success status. Here the connection's time-out is the longest silence, not the whole time.
// Throws FileError when the file cannot be written.
void Download(const DownloadRequest& request, const Connection& connection = {});

}  // namespace platform::net
