// An opened certificate: the holder's X.509 certificate with its RSA key, in memory or on a token. One object serves
// every signer and TLS. A CertificateStore opens it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/crypto/error.h"
#include "platform/text/date_time.h"

namespace platform::crypto {

struct Credentials;

class Certificate {
 public:
  // Throws Error when the key is not an RSA key.
  Certificate(std::string name, Credentials credentials);
  ~Certificate();

  // The name under which a store lists it.
  const std::string& Name() const { return name_; }
  // The X.509 certificate in DER, as Base64 on one line.
  const std::string& Base64() const { return base64_; }

  // The end of its validity, in local time.
  DateTime NotAfter() const;
  // Throws Error when it has expired or is not valid yet.
  void CheckValidity() const;

  // The RSA signature (PKCS #1 v1.5) of the bytes' SHA-1 digest. Throws Error.
  std::string SignSha1(std::string_view bytes) const;

  // For the other parts of the platform layer.
  const Credentials& Native() const { return *credentials_; }

 private:
  std::string name_;
  std::unique_ptr<const Credentials> credentials_;
  std::string base64_;
};

using CertificatePtr = std::shared_ptr<const Certificate>;

}  // namespace platform::crypto
