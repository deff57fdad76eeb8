/*
 * Holds an X.509 certificate with its RSA key, signs with it and reports its dates. The
 * constructor takes over the credentials, encodes the certificate once as Base64 and turns away a
 * key that is not RSA, which SignSha1 then relies on. The dates are read from the certificate at
 * each call. SignSha1 does not look at them, so a caller that cares calls CheckValidity first.
 */
#include "platform/crypto/certificate.h"

#include <fmt/core.h>

#include <ctime>

#include "platform/crypto/digest.h"
#include "platform/crypto/openssl.h"

namespace platform::crypto {
namespace {

// ASN1_TIME_to_tm gives UTC, so timegm and not mktime makes the instant; localtime_r then
// overwrites the same parts. At UTC-3, 02:30 on 1 May becomes 23:30 on 30 April.
DateTime ToLocal(const ASN1_TIME* time) {
  std::tm parts{};
  ASN1_TIME_to_tm(time, &parts);
  const std::time_t instant = timegm(&parts);
  localtime_r(&instant, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

std::string Describe(const ASN1_TIME* time) {
  const DateTime local = ToLocal(time);
  return fmt::format("{:02}/{:02}/{} {:02}:{:02}", local.day, local.month, local.year, local.hour, local.minute);
}

}  // namespace

// base64_ is made from credentials_, so the header must go on declaring credentials_ before it.
Certificate::Certificate(std::string name, Credentials credentials)
    : name_(std::move(name)),
      credentials_(std::make_unique<Credentials>(std::move(credentials))),
      base64_(ToBase64(ToDer(credentials_->certificate.get(), i2d_X509))) {
  if (EVP_PKEY_get_base_id(credentials_->key.get()) != EVP_PKEY_RSA) {
    throw Error(fmt::format("A chave do certificado \"{}\" não é uma chave RSA.", name_));
  }
}

// Stands here because unique_ptr needs the whole of Credentials to delete it, and the header only
// declares that type.
Certificate::~Certificate() = default;

DateTime Certificate::NotAfter() const { return ToLocal(X509_get0_notAfter(credentials_->certificate.get())); }

void Certificate::CheckValidity() const {
  const ASN1_TIME* start = X509_get0_notBefore(credentials_->certificate.get());
  const ASN1_TIME* end = X509_get0_notAfter(credentials_->certificate.get());
  if (X509_cmp_current_time(end) < 0) {
    throw Error(fmt::format("O certificado \"{}\" está vencido desde {}.", name_, Describe(end)));
  }
  if (X509_cmp_current_time(start) > 0) {
    throw Error(fmt::format("O certificado \"{}\" só é válido a partir de {}. Confira a data do computador.", name_,
                            Describe(start)));
  }
}

std::string Certificate::SignSha1(std::string_view bytes) const {
  const ErrorScope errors;
  EVP_PKEY* key = credentials_->key.get();
  const Owned<EVP_MD_CTX, EVP_MD_CTX_free> context(EVP_MD_CTX_new());
  // The key's size is the most that a signature can take; EVP_DigestSign puts the real length in
  // `size`, to which the string is cut.
  std::string signature(EVP_PKEY_get_size(key), '\0');
  size_t size = signature.size();
  if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha1(), nullptr, key) <= 0 ||
      EVP_DigestSign(context.get(), Bytes(signature), &size, ConstBytes(bytes), bytes.size()) <= 0) {
    const std::string failure = fmt::format("Não foi possível assinar com o certificado \"{}\"", name_);
    if (credentials_->key_holder) throw Error(failure + ". Verifique se o cartão ou token continua conectado.");
    errors.Throw(failure);
  }
  signature.resize(size);
  return signature;
}

}  // namespace platform::crypto
