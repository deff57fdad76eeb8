// A loopback server whose every byte the test decides, so that it can play a web service, a proxy or a mail server,
// well or badly behaved.
#pragma once

#include <openssl/ssl.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/text/owned.h"
#include "tests/pki/pki.h"

namespace test {

// One accepted connection. When the client has gone, its functions end the handler.
class Peer {
 public:
  Peer(int socket, std::function<void(std::string_view)> record) : socket_(socket), record_(std::move(record)) {}
  ~Peer();

  // With an authority (in PEM), a client certificate of it is demanded. Records "[TLS <version> <client's name>]".
  void StartTls(const Identity& identity, const std::string& authority = "");

  // Without its CR LF.
  std::string ReadLine();
  // An HTTP request's head and body.
  std::string ReadRequest();
  void Write(std::string_view bytes);
  // `headers` are whole lines.
  void Answer(int status, std::string_view body, std::string_view headers = "");

 private:
  std::string Read(size_t size);

  int socket_;
  std::function<void(std::string_view)> record_;
  platform::Owned<SSL, SSL_free> tls_;
};

class SocketServer {
 public:
  // Connections are handled one after the other.
  explicit SocketServer(std::function<void(Peer&)> handler);
  ~SocketServer();

  int Port() const { return port_; }
  // "127.0.0.1:<port>"
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Everything that it has read so far.
  std::string Received() const;

 private:
  int socket_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::string received_;
  std::thread thread_;
};

}  // namespace test
