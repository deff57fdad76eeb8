/*
 * Turns the bytes of a PKCS #12 file into Credentials in two passes. Decrypt() opens the file
 * under a temporary OpenSSL context and keeps only the DER of what it finds. Once that context is
 * gone, ReadPkcs12() parses the DER again, so the key and certificates it returns do not depend on
 * a freed context.
 */
#include "platform/crypto/pkcs12.h"

#include <fmt/core.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>

namespace platform::crypto {
namespace {

// Many real files are encrypted with RC2, which only OpenSSL's legacy provider knows. Loading it into the default
// context would change the host's OpenSSL too, so this thread gets a context of its own while the object lives.
class LegacyAlgorithms {
 public:
  // Members are initialised in the order of their declaration, so both providers are loaded before
  // the thread switches to the context.
  LegacyAlgorithms() : outer_(OSSL_LIB_CTX_set0_default(context_.get())) {}
  // This body runs before the members are destroyed: the thread leaves the context first, then the
  // providers unload, and the context is freed last.
  ~LegacyAlgorithms() { OSSL_LIB_CTX_set0_default(outer_); }
  LegacyAlgorithms(const LegacyAlgorithms&) = delete;
  LegacyAlgorithms& operator=(const LegacyAlgorithms&) = delete;

 private:
  Owned<OSSL_LIB_CTX, OSSL_LIB_CTX_free> context_{OSSL_LIB_CTX_new()};
  // Loaded by name, because a context that loads a provider explicitly no longer falls back to the
  // default one by itself.
  Owned<OSSL_PROVIDER, OSSL_PROVIDER_unload> default_{OSSL_PROVIDER_load(context_.get(), "default")};
  Owned<OSSL_PROVIDER, OSSL_PROVIDER_unload> legacy_{OSSL_PROVIDER_load(context_.get(), "legacy")};
  OSSL_LIB_CTX* outer_;
};

// A file's content in DER, which belongs to no context.
struct Content {
  // The private key lies here unencrypted, so it is wiped even when an exception ends
  // ReadPkcs12().
  ~Content() { OPENSSL_cleanse(key.data(), key.size()); }

  std::string key;
  std::string certificate;
  std::vector<std::string> issuers;
};

void FreeCertificates(STACK_OF(X509) * list) { sk_X509_pop_free(list, X509_free); }

void Decrypt(std::string_view bytes, const std::string& password, const std::string& name, Content& content) {
  const ErrorScope errors;
  // Declared before the OpenSSL objects below, so that they are freed while their context still
  // exists.
  const LegacyAlgorithms legacy;
  const auto file = FromDer<Owned<PKCS12, PKCS12_free>>(bytes, d2i_PKCS12);
  if (!file) throw Error(fmt::format("O arquivo do certificado \"{}\" não é um PKCS#12 (.pfx ou .p12) válido.", name));

  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  STACK_OF(X509)* issuers = nullptr;
  const bool parsed = PKCS12_parse(file.get(), password.c_str(), &key, &certificate, &issuers);
  const KeyPtr key_owner(key);
  const X509Ptr certificate_owner(certificate);
  const Owned<STACK_OF(X509), FreeCertificates> issuers_owner(issuers);
  if (!parsed && ERR_GET_REASON(ERR_peek_last_error()) == PKCS12_R_MAC_VERIFY_FAILURE) {
    throw Error(fmt::format("A senha do certificado \"{}\" {}.", name,
                            password.empty() ? "não foi informada" : "está incorreta"));
  }
  if (!parsed) errors.Throw(fmt::format("Não foi possível ler o certificado \"{}\"", name));
  if (!key || !certificate)
    throw Error(fmt::format("O arquivo do certificado \"{}\" não contém a sua chave privada.", name));

  content.key = ToDer(key, i2d_PrivateKey);
  content.certificate = ToDer(certificate, i2d_X509);
  // Without further certificates the list is null and sk_X509_num() gives -1, so the loop does not
  // run.
  for (int i = 0; i < sk_X509_num(issuers); ++i) content.issuers.push_back(ToDer(sk_X509_value(issuers, i), i2d_X509));
}

}  // namespace

Credentials ReadPkcs12(std::string_view bytes, const std::string& password, const std::string& name) {
  Content content;
  Decrypt(bytes, password, name, content);

  const ErrorScope errors;
  Credentials credentials{.key = FromDer<KeyPtr>(content.key, d2i_AutoPrivateKey),
                          .certificate = FromDer<X509Ptr>(content.certificate, d2i_X509)};
  if (!credentials.key || !credentials.certificate) {
    errors.Throw(fmt::format("Não foi possível usar o certificado \"{}\"", name));
  }
  for (const std::string& der : content.issuers) {
    // An issuer that cannot be parsed is left out, whereas the key and the certificate are
    // required.
    if (auto issuer = FromDer<X509Ptr>(der, d2i_X509)) credentials.issuers.push_back(std::move(issuer));
  }
  return credentials;
}

}  // namespace platform::crypto
