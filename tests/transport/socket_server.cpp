/*
 * Accepts loopback connections on a background thread and runs the test's handler on them one at a
 * time, in plain TCP or, once StartTls has been called, in TLS. Completed reads go through a
 * callback into one string, which the mutex shares between that thread and the test. When a read,
 * a write or the handshake fails, ClientGone unwinds the handler, the Peer closes its socket and
 * the loop accepts the next client.
 */
#include "tests/transport/socket_server.h"

#include <fmt/core.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include "platform/crypto/openssl.h"

namespace test {
namespace {

using platform::Owned;
using platform::crypto::KeyPtr;
using platform::crypto::X509Ptr;

// Local to this file and not derived from std::exception, so a handler that catches std::exception
// lets it through to the accept loop.
struct ClientGone {};

// The BIO reads straight from the string without copying it, so the string must outlive it. A
// length of -1 means up to the terminating null.
Owned<BIO, BIO_free> Reader(const std::string& pem) { return Owned<BIO, BIO_free>(BIO_new_mem_buf(pem.c_str(), -1)); }

X509Ptr Certificate(const std::string& pem) {
  return X509Ptr(PEM_read_bio_X509(Reader(pem).get(), nullptr, nullptr, nullptr));
}

}  // namespace

Peer::~Peer() {
  // Closing with bytes unread would reset the connection, and the client might miss what was last written.
  if (tls_) SSL_shutdown(tls_.get());
  shutdown(socket_, SHUT_WR);
  // Ends when the client closes its side or the connection fails; until then the next client has
  // to wait.
  for (char rest[4096]; read(socket_, rest, sizeof rest) > 0;) {
  }
  close(socket_);
}

void Peer::StartTls(const Identity& identity, const std::string& authority) {
  const Owned<SSL_CTX, SSL_CTX_free> context(SSL_CTX_new(TLS_server_method()));
  const KeyPtr key(PEM_read_bio_PrivateKey(Reader(identity.key).get(), nullptr, nullptr, nullptr));
  // The context takes its own references, so the temporary certificate and the key may be freed
  // afterwards. The final 1 lets them replace a pair already set.
  SSL_CTX_use_cert_and_key(context.get(), Certificate(identity.certificate).get(), key.get(), nullptr, 1);
  if (!authority.empty()) {
    X509_STORE_add_cert(SSL_CTX_get_cert_store(context.get()), Certificate(authority).get());
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    // OpenSSL needs a session id context on a server that demands client certificates, or resuming
    // a session fails. The 4 is the length of "test".
    SSL_CTX_set_session_id_context(context.get(), platform::crypto::ConstBytes("test"), 4);
  }
  tls_.reset(SSL_new(context.get()));
  SSL_set_fd(tls_.get(), socket_);
  if (SSL_accept(tls_.get()) != 1) throw ClientGone();

  // Stays empty when the client sent no certificate, which gives a record such as "[TLSv1.3 ]".
  char name[128] = "";
  if (const X509* client = SSL_get0_peer_certificate(tls_.get())) {
    X509_NAME_get_text_by_NID(X509_get_subject_name(client), NID_commonName, name, sizeof name);
  }
  record_(fmt::format("[{} {}]", SSL_get_version(tls_.get()), name));
}

// Loops because one call may deliver fewer bytes than asked for. The bytes are recorded only once
// all have come, so a request cut short leaves its last incomplete piece out of Received.
std::string Peer::Read(size_t size) {
  std::string bytes(size, '\0');
  for (size_t done = 0; done < size;) {
    const long count = tls_ ? SSL_read(tls_.get(), &bytes[done], static_cast<int>(size - done))
                            : read(socket_, &bytes[done], size - done);
    if (count <= 0) throw ClientGone();
    done += count;
  }
  record_(bytes);
  return bytes;
}

// Takes one byte at a time so that nothing after the CR LF is consumed: what follows may be a body
// or the start of a TLS handshake.
std::string Peer::ReadLine() {
  std::string line;
  while (!line.ends_with("\r\n")) line += Read(1);
  return line.substr(0, line.size() - 2);
}

std::string Peer::ReadRequest() {
  std::string head;
  size_t length = 0;
  // The empty line ends the head. Without a Content-Length the length stays 0 and the body is
  // empty.
  for (std::string line = ReadLine(); !line.empty(); line = ReadLine()) {
    if (line.starts_with("Content-Length:")) length = std::stoul(line.substr(line.find(':') + 1));
    head += line + "\r\n";
  }
  return head + "\r\n" + Read(length);
}

void Peer::Write(std::string_view bytes) {
  const long count = tls_ ? SSL_write(tls_.get(), bytes.data(), static_cast<int>(bytes.size()))
                          : write(socket_, bytes.data(), bytes.size());
  if (count != static_cast<long>(bytes.size())) throw ClientGone();
}

void Peer::Answer(int status, std::string_view body, std::string_view headers) {
  // The CR LF after the headers forms the blank line before the body, so headers that are not
  // empty must bring their own line ends.
  Write(fmt::format("HTTP/1.1 {} Status\r\nConnection: close\r\nContent-Length: {}\r\n{}\r\n{}", status, body.size(),
                    headers, body));
}

SocketServer::SocketServer(std::function<void(Peer&)> handler)
    : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  // The port is left at 0, so the system picks a free one, which getsockname then reports.
  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  socklen_t size = sizeof address;
  if (bind(socket_, generic, size) != 0 || listen(socket_, 8) != 0 || getsockname(socket_, generic, &size) != 0) {
    throw std::runtime_error("Cannot listen on the loopback interface");
  }
  port_ = ntohs(address.sin_port);

  thread_ = std::thread([this, handler = std::move(handler)] {
    // Blocked for this thread alone: a SIGPIPE raised by the code under test must still kill the test.
    sigset_t broken_pipe;
    sigemptyset(&broken_pipe);
    sigaddset(&broken_pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &broken_pipe, nullptr);
    for (int client = 0; (client = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
      // Destroyed at the end of each turn, also after ClientGone, so the connection is closed
      // before the next accept.
      Peer peer(client, [this](std::string_view bytes) {
        const std::lock_guard lock(mutex_);
        received_ += bytes;
      });
      try {
        handler(peer);
      } catch (const ClientGone&) {
        continue;
      }
    }
  });
}

SocketServer::~SocketServer() {
  // Wakes the blocked accept, which then fails and ends the loop. The descriptor is closed only
  // after the join, as the thread uses it until then.
  shutdown(socket_, SHUT_RDWR);
  thread_.join();
  close(socket_);
}

std::string SocketServer::Received() const {
  const std::lock_guard lock(mutex_);
  return received_;
}

}  // namespace test
