// What every transfer shares: how the server is reached, how it fails, and how its caller stays responsive.
//
// A transfer blocks the calling thread, uses a connection of its own and leaves nothing behind.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/crypto/certificate.h"

namespace platform::net {

// The message is Portuguese. It may name the server, and never holds the rest of an address or a secret.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Proxy {
  std::string address;  // "host", "host:port" or a URL. Empty: none, whatever the environment's variables say.
  std::string user;
  std::string password;
};

struct Connection {
  Proxy proxy;
  // Offered to a server that asks for one; may be null.
  crypto::CertificatePtr client_certificate;
  // The server's certificate must carry its name and lead to one of the system's roots or to a certificate in the PEM
  // files of `authorities_folder`.
  bool verify_server = true;
  std::string authorities_folder = "Certificados/Autoridades";
  // For the whole transfer. Zero or less: two minutes.
  std::chrono::milliseconds timeout{0};
};

// While it lives, the transfers of this thread call `callback` about every 25 ms, so that a window can repaint. The
// innermost one is called. What the callback throws ends the transfer and reaches its caller.
class ScopedWaitCallback {
 public:
  explicit ScopedWaitCallback(std::function<void()> callback);
  ~ScopedWaitCallback();
  ScopedWaitCallback(const ScopedWaitCallback&) = delete;
  ScopedWaitCallback& operator=(const ScopedWaitCallback&) = delete;

 private:
  std::function<void()> callback_;
  const std::function<void()>* outer_;
};

// Tells whether a request of this thread may have reached its server since the watch was made: whether a transfer
// ended in any way but one in which nothing of the request can have left this machine (the server was not found or
// refused the connection, the TLS handshake failed or a certificate was refused, a proxy refused the tunnel).
class DeliveryWatch {
 public:
  DeliveryWatch();
  bool MayHaveArrived() const;

 private:
  uint64_t start_;
};

}  // namespace platform::net
