#include "platform/net/transfer.h"

#include <fmt/core.h>
#include <openssl/ssl.h>

#include "platform/crypto/openssl.h"
#include "platform/files/files.h"
#include "platform/text/charset.h"
#include "platform/text/text.h"

namespace platform::net {
namespace {

using namespace std::chrono_literals;

constexpr auto kDefaultTimeout = 120'000ms;
constexpr auto kWaitInterval = 25ms;

// Empty when the address is malformed.
std::string PartOf(const std::string& url, CURLUPart part) {
  const Owned<CURLU, curl_url_cleanup> parsed(curl_url());
  char* text = nullptr;
  if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    curl_url_get(parsed.get(), part, &text, 0);
  }
  const Owned<char, curl_free> owner(text);
  return text ? text : "";
}

void OfferCertificate(SSL_CTX* context, const crypto::Credentials& credentials) {
  bool offered = SSL_CTX_use_cert_and_key(context, credentials.certificate.get(), credentials.key.get(), nullptr, 1);
  for (const crypto::X509Ptr& issuer : credentials.issuers) {
    // A server does not need the root, and an old one's SHA-1 signature would have the whole chain turned down here.
    if (X509_NAME_cmp(X509_get_subject_name(issuer.get()), X509_get_issuer_name(issuer.get())) == 0) continue;
    offered = offered && SSL_CTX_add1_chain_cert(context, issuer.get());
  }
  if (!credentials.supports_pss) {
    offered = offered && SSL_CTX_set_max_proto_version(context, TLS1_2_VERSION) &&
              SSL_CTX_set1_client_sigalgs_list(context, "RSA+SHA256:RSA+SHA384:RSA+SHA512");
  }
  if (!offered) {
    const char* reason = ERR_reason_error_string(ERR_peek_last_error());
    throw Error(
        fmt::format("O certificado digital não pode ser usado em uma conexão segura ({}).", reason ? reason : "?"));
  }
}

// An easy handle's time inside a multi handle. The multi handle is new, so no connection is reused: on a reused one
// that dies, libcurl would send the request again.
class Running {
 public:
  explicit Running(CURL* easy) : easy_(easy) {
    if (!multi_ || curl_multi_add_handle(multi_.get(), easy_) != CURLM_OK) throw std::bad_alloc();
  }
  ~Running() { curl_multi_remove_handle(multi_.get(), easy_); }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  // Does what can be done, then waits a little for more. False once the transfer has ended.
  bool Advance() {
    int running = 0;
    return curl_multi_perform(multi_.get(), &running) == CURLM_OK && running > 0 &&
           curl_multi_poll(multi_.get(), nullptr, 0, kWaitInterval.count(), nullptr) == CURLM_OK;
  }

  CURLcode Result() {
    int left = 0;
    const CURLMsg* message = curl_multi_info_read(multi_.get(), &left);
    return message ? message->data.result : CURLE_RECV_ERROR;
  }

 private:
  Owned<CURLM, curl_multi_cleanup> multi_{curl_multi_init()};
  CURL* easy_;
};

}  // namespace

Transfer::Library::Library() {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw Error("Não foi possível iniciar o acesso à rede.");
}

Transfer::Library::~Library() { curl_global_cleanup(); }

template <class Body>
bool Transfer::Guarded(Body body) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    failure_ = std::current_exception();
    return false;
  }
}

Transfer::Transfer(const std::string& url, const char* protocols, const Connection& connection)
    : connection_(connection),
      timeout_(connection.timeout > 0ms ? connection.timeout : kDefaultTimeout),
      server_(PartOf(url, CURLUPART_HOST)),
      easy_(curl_easy_init()) {
  if (!easy_) throw std::bad_alloc();
  if (server_.empty()) Check(CURLE_URL_MALFORMAT);
  Set(CURLOPT_URL, url.c_str());
  Set(CURLOPT_PROTOCOLS_STR, protocols);
  Set(CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  Set(CURLOPT_ERRORBUFFER, detail_);
  Set(CURLOPT_NOSIGNAL, 1L);
  Set(CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
  // HTTP/2 repeats a request whose stream is refused, and cannot ask for a client certificate midway.
  Set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});
  Set(CURLOPT_WRITEDATA, this);
  Set(
      CURLOPT_WRITEFUNCTION, +[](char* bytes, size_t, size_t size, void* self) -> size_t {
        auto& transfer = *static_cast<Transfer*>(self);
        return !transfer.receive_ || transfer.Guarded([&] { transfer.receive_({bytes, size}); }) ? size : 0;
      });
  UseProxy(/*tunnel=*/PartOf(url, CURLUPART_SCHEME) != "http");
  UseTls();
}

void Transfer::UseProxy(bool tunnel) {
  const Proxy& proxy = connection_.proxy;
  // Set even when empty, which is what keeps the environment's variables out.
  Set(CURLOPT_PROXY, Trim(proxy.address).c_str());
  Set(CURLOPT_NOPROXY, "");
  if (proxy.user.empty()) return;
  Set(CURLOPT_PROXYUSERNAME, proxy.user.c_str());
  Set(CURLOPT_PROXYPASSWORD, proxy.password.c_str());
  // Negotiating the method repeats the request. Through a tunnel that is only the CONNECT; without one it is the POST.
  Set(CURLOPT_PROXYAUTH, tunnel ? CURLAUTH_ANY : CURLAUTH_BASIC);
}

void Transfer::UseTls() {
  Set(CURLOPT_SSL_VERIFYPEER, connection_.verify_server ? 1L : 0L);
  Set(CURLOPT_SSL_VERIFYHOST, connection_.verify_server ? 2L : 0L);
  // Where the system keeps its roots one to a file, only the one needed is read; the bundle takes tens of ms to parse.
  if (const char* roots = Get<char*>(CURLINFO_CAPATH); roots && FolderExists(roots)) {
    Set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
  }
  Set(CURLOPT_SSL_CTX_DATA, this);
  Set(
      CURLOPT_SSL_CTX_FUNCTION, +[](CURL*, void* context, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        return transfer.Guarded([&] { transfer.PrepareTls(context); }) ? CURLE_OK : CURLE_SSL_CERTPROBLEM;
      });
}

void Transfer::PrepareTls(void* ssl_context) const {
  auto* context = static_cast<SSL_CTX*>(ssl_context);
  const crypto::ErrorScope errors;
  // A file that is not PEM adds nothing.
  for (const std::string& file : ListFiles(connection_.authorities_folder)) {
    SSL_CTX_load_verify_file(context, ResolvePath(JoinPath(connection_.authorities_folder, file)).c_str());
  }
  if (connection_.client_certificate) OfferCertificate(context, connection_.client_certificate->Native());
}

void Transfer::SetList(CURLoption option, const std::vector<std::string>& lines) {
  auto& list = lists_.emplace_back();
  for (const std::string& line : lines) {
    if (line.find_first_of("\r\n") != std::string::npos)
      throw Error("Um cabeçalho da mensagem contém quebra de linha.");
    curl_slist* head = curl_slist_append(list.get(), line.c_str());
    if (!head) throw std::bad_alloc();
    if (!list) list.reset(head);
  }
  Set(option, list.get());
}

void Transfer::AddPart(std::string_view bytes, const std::string& name, const std::string& file_name,
                       const std::string& content_type, const char* encoding) {
  if (!mime_) mime_.reset(curl_mime_init(easy_.get()));
  curl_mimepart* part = curl_mime_addpart(mime_.get());
  Check(curl_mime_data(part, bytes.empty() ? "" : bytes.data(), bytes.size()));
  if (!name.empty()) Check(curl_mime_name(part, name.c_str()));
  if (!file_name.empty()) Check(curl_mime_filename(part, file_name.c_str()));
  if (!content_type.empty()) Check(curl_mime_type(part, content_type.c_str()));
  Check(curl_mime_encoder(part, encoding));
}

void Transfer::LimitSilenceOnly() {
  Set(CURLOPT_TIMEOUT_MS, 0L);
  Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout_.count()));
  Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  Set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::chrono::ceil<std::chrono::seconds>(timeout_).count()));
}

void Transfer::Run(std::function<void(std::string_view)> receive, const std::function<void()>& waiting) {
  receive_ = std::move(receive);
  if (mime_) Set(CURLOPT_MIMEPOST, mime_.get());
  Running running(easy_.get());
  auto next_call = std::chrono::steady_clock::now() + kWaitInterval;
  while (running.Advance()) {
    if (std::chrono::steady_clock::now() < next_call) continue;
    NotifyWaiting();
    if (waiting) waiting();
    next_call = std::chrono::steady_clock::now() + kWaitInterval;
  }
  const CURLcode result = running.Result();
  if (failure_ || MayHaveSent(result)) CountDelivery();
  if (failure_) std::rethrow_exception(failure_);
  Check(result);
}

bool Transfer::MayHaveSent(CURLcode code) const {
  // libcurl counts the bytes of a request once they have been handed to the connection.
  return code == CURLE_OK || (Get<long>(CURLINFO_REQUEST_SIZE) > 0 && !Refused());
}

bool Transfer::Refused() const {
  // Under TLS 1.3 a refused client certificate is told after the handshake, when the request may be on its way; the
  // server drops it unread.
  const bool certificate_alert =
      Contains(detail_, " alert ") && (Contains(detail_, "certificate") || Contains(detail_, "unknown ca"));
  return certificate_alert || Get<long>(CURLINFO_HTTP_CONNECTCODE) >= 300;
}

void Transfer::Check(CURLcode code) const {
  if (code == CURLE_OK) return;
  // libcurl's words on a malformed address may quote it, and with it a password.
  const bool quotes_address = code == CURLE_URL_MALFORMAT || code == CURLE_COULDNT_RESOLVE_PROXY;
  throw Error(fmt::format("{} ({}).", Describe(code),
                          *detail_ && !quotes_address ? Trim(Decode(detail_)) : curl_easy_strerror(code)));
}

std::string Transfer::Describe(CURLcode code) const {
  const bool proxied = !IsBlank(connection_.proxy.address);
  const long tunnel_status = Get<long>(CURLINFO_HTTP_CONNECTCODE);
  if (tunnel_status == 407) return "O proxy recusou o usuário ou a senha";
  if (tunnel_status >= 300) return "O proxy recusou a conexão com o servidor " + server_;
  if (Refused()) {
    return fmt::format(fmt::runtime(connection_.client_certificate ? "O servidor {} recusou o certificado digital"
                                                                   : "O servidor {} exige um certificado digital"),
                       server_);
  }
  switch (code) {
    case CURLE_URL_MALFORMAT:
      return "O endereço do servidor é inválido";
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "O endereço ou a resposta do servidor usa um protocolo que não é aceito";
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "O proxy não foi encontrado";
    case CURLE_COULDNT_RESOLVE_HOST:
      return fmt::format("O servidor {} não foi encontrado", server_);
    case CURLE_COULDNT_CONNECT:
      return proxied ? "Não foi possível conectar ao proxy" : "Não foi possível conectar ao servidor " + server_;
    case CURLE_OPERATION_TIMEDOUT:
      return fmt::format("Tempo esgotado: o servidor {} não respondeu em {} ms", server_, timeout_.count());
    case CURLE_PEER_FAILED_VERIFICATION:
      return fmt::format("O certificado do servidor {} não é confiável", server_);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
      return "Não foi possível estabelecer uma conexão segura com o servidor " + server_;
    case CURLE_LOGIN_DENIED:
      return fmt::format("O servidor {} recusou o usuário ou a senha", server_);
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
      return fmt::format("A conexão com o servidor {} caiu antes do fim da resposta", server_);
    default:
      return "Falha na comunicação com o servidor " + server_;
  }
}

}  // namespace platform::net
