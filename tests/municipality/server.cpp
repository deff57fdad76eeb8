/*
 * Wraps httplib in a small server that hands each GET or POST to one handler and writes back its
 * Reply. The constructor returns only once the server is running, and the destructor ends pending
 * stalls before it joins the thread. Client certificates are checked in the TLS handshake, and
 * whether one was shown is passed on with the request.
 */
#include "tests/municipality/server.h"

#include <fmt/core.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/crypto/openssl.h"

namespace test {
namespace {

using platform::crypto::KeyPtr;
using platform::crypto::X509Ptr;

// Requests handled at once; a stalled reply occupies one of these threads.
constexpr int kThreads = 4;

template <class Pointer, class Read>
Pointer FromPem(const std::string& pem, Read read) {
  const platform::Owned<BIO, BIO_free> bytes(BIO_new_mem_buf(pem.c_str(), -1));
  return Pointer(read(bytes.get(), nullptr, nullptr, nullptr));
}

// SSL_VERIFY_PEER alone asks for a certificate but lets a client without one through, to be seen
// as has_certificate false. A false result here makes the server invalid, and the constructor
// throws.
bool Configure(SSL_CTX& context, const Pki& pki) {
  SSL_CTX_set_verify(&context, SSL_VERIFY_PEER, nullptr);
  // Every connection shows its certificate anew.
  SSL_CTX_set_session_cache_mode(&context, SSL_SESS_CACHE_OFF);
  // A resumed session would skip the certificate exchange, so tickets are turned off along with
  // the cache.
  SSL_CTX_set_options(&context, SSL_OP_NO_TICKET);
  SSL_CTX_set_num_tickets(&context, 0);
  const Identity identity = pki.Server();
  return SSL_CTX_use_certificate(&context, FromPem<X509Ptr>(identity.certificate, PEM_read_bio_X509).get()) == 1 &&
         SSL_CTX_use_PrivateKey(&context, FromPem<KeyPtr>(identity.key, PEM_read_bio_PrivateKey).get()) == 1 &&
         X509_STORE_add_cert(SSL_CTX_get_cert_store(&context),
                             FromPem<X509Ptr>(pki.Authority(), PEM_read_bio_X509).get()) == 1;
}

HttpRequest Read(const httplib::Request& in) {
  HttpRequest request{.method = in.method,
                      .path = in.target,
                      .headers = {in.headers.begin(), in.headers.end()},
                      .body = in.body,
                      .fields = {in.params.begin(), in.params.end()},
                      .has_certificate = in.ssl && SSL_get0_peer_certificate(in.ssl) != nullptr};
  // A file part replaces a form field of the same name.
  for (const auto& [name, part] : in.files) request.fields[name] = part.content;
  return request;
}

}  // namespace

std::string HttpRequest::Header(const std::string& name) const {
  const auto found = headers.find(name);
  return found == headers.end() ? "" : found->second;
}

struct Server::Listener {
  Listener(const Pki& pki, bool plain_http)
      : server(plain_http
                   ? std::make_unique<httplib::Server>()
                   : std::make_unique<httplib::SSLServer>([&](SSL_CTX& context) { return Configure(context, pki); })) {}

  void Write(const Reply& reply, const httplib::Request& in, httplib::Response& out) {
    std::unique_lock lock(mutex);
    // Waiting releases the mutex, so several replies can stall at the same time, and stopping
    // wakes them all.
    stop_signal.wait_for(lock, reply.stall, [&] { return stopping; });
    // Cuts the socket beneath TLS, so the reply set below does not reach the client.
    if (reply.drop && in.ssl) shutdown(SSL_get_fd(in.ssl), SHUT_RDWR);
    out.status = reply.status;
    out.set_content(reply.body, reply.content_type);
  }

  std::unique_ptr<httplib::Server> server;
  std::string url;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable stop_signal;
  bool stopping = false;
};

Server::Server(const Pki& pki, std::function<Reply(const HttpRequest&)> handler, bool plain_http)
    : listener_(std::make_unique<Listener>(pki, plain_http)) {
  httplib::Server& server = *listener_->server;
  if (!server.is_valid()) throw std::runtime_error("Cannot load the server's certificate, key or client authority");
  const auto serve = [this, handler = std::move(handler)](const httplib::Request& in, httplib::Response& out) {
    listener_->Write(handler(Read(in)), in, out);
  };
  server.Get(".*", serve).Post(".*", serve).set_keep_alive_max_count(1).set_tcp_nodelay(true);
  // The default, SO_REUSEPORT, would let two test programs share a port.
  server.set_socket_options([](socket_t) {});
  // httplib takes ownership of the raw pointer, hence the release.
  server.new_task_queue = [] { return std::make_unique<httplib::ThreadPool>(kThreads).release(); };

  // Bound before the thread starts, so that the port is known for the address.
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port < 0) throw std::runtime_error("Cannot listen on the loopback interface");
  listener_->url = fmt::format("{}://127.0.0.1:{}", plain_http ? "http" : "https", port);
  listener_->thread = std::thread([&server] { server.listen_after_bind(); });
  // stop() does nothing until the server runs.
  while (!server.is_running()) std::this_thread::yield();
}

Server::~Server() {
  {
    // Set under the mutex so that no stall misses it between its test and its wait; otherwise join
    // could last as long as the stall.
    const std::lock_guard lock(listener_->mutex);
    listener_->stopping = true;
  }
  listener_->stop_signal.notify_all();
  listener_->server->stop();
  listener_->thread.join();
}

const std::string& Server::Url() const { return listener_->url; }

}  // namespace test
