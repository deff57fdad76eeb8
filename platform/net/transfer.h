// One libcurl transfer, with its TLS, proxy, waiting and messages. For the platform layer only.
#pragma once

#include <curl/curl.h>

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/connection.h"
#include "platform/text/owned.h"

namespace platform::net {

// Calls this thread's ScopedWaitCallback, when there is one.
void NotifyWaiting();
// Tells this thread's DeliveryWatch objects that a request may have reached its server.
void CountDelivery();

class Transfer {
 public:
  // `protocols` lists the schemes allowed, separated by commas. The connection must outlive the object.
  Transfer(const std::string& url, const char* protocols, const Connection& connection);
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  template <class T>
  void Set(CURLoption option, T value) {
    Check(curl_easy_setopt(easy_.get(), option, value));
  }

  template <class T>
  T Get(CURLINFO info) const {
    T value{};
    curl_easy_getinfo(easy_.get(), info, &value);
    return value;
  }

  // Sets an option that takes a list. Throws Error for a line that holds a line break.
  void SetList(CURLoption option, const std::vector<std::string>& lines);
  // Adds a part to the multipart body; empty arguments are left out.
  void AddPart(std::string_view bytes, const std::string& name, const std::string& file_name,
               const std::string& content_type, const char* encoding = nullptr);

  // Makes the time-out apply to connecting and to each silence, not to the whole transfer.
  void LimitSilenceOnly();

  // Runs to the end, handing the answer's bytes to `receive` and calling `waiting` about every 25 ms. Throws Error, or
  // what those two throw.
  void Run(std::function<void(std::string_view)> receive = {}, const std::function<void()>& waiting = {});

 private:
  // libcurl counts its users, so this leaves a host's own use of it alone.
  struct Library {
    Library();
    ~Library();
  };

  void Check(CURLcode code) const;
  // Whether a transfer that ended so may have delivered its request.
  bool MayHaveSent(CURLcode code) const;
  // Whether the server or the proxy refused this machine before the request was taken.
  bool Refused() const;
  std::string Describe(CURLcode code) const;
  void UseProxy(bool tunnel);
  void UseTls();
  void PrepareTls(void* ssl_context) const;

  // Keeps an exception from crossing libcurl's frames.
  template <class Body>
  bool Guarded(Body body) noexcept;

  Library library_;
  const Connection& connection_;
  std::chrono::milliseconds timeout_;
  std::string server_;
  std::function<void(std::string_view)> receive_;
  std::exception_ptr failure_;
  char detail_[CURL_ERROR_SIZE] = {};
  std::vector<Owned<curl_slist, curl_slist_free_all>> lists_;
  Owned<curl_mime, curl_mime_free> mime_;
  Owned<CURL, curl_easy_cleanup> easy_;
};

}  // namespace platform::net
