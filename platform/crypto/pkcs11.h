// Smart cards and tokens, reached through their PKCS #11 module. For the platform layer only.
//
// The module is called directly. OpenSSL's engine for it registers itself for the whole process, the host included, and
// remembers a PIN and offers it again by itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/crypto/openssl.h"

namespace platform::crypto {

class Pkcs11Module;

class PinRefused : public Error {
 public:
  using Error::Error;
};

// A holder's certificate on a token. The module stays initialised while one of these, or its key, lives.
struct TokenCertificate {
  std::shared_ptr<Pkcs11Module> module;
  unsigned long slot = 0;
  std::string token;  // Its maker, model and serial number.
  std::string label;
  std::string id;
  std::string der;
  std::vector<std::string> issuers;  // In DER, the nearest first, as far as the token holds them.

  // Offers the PIN once, unless the token says that it is locked or that the next wrong PIN locks it. Throws PinRefused
  // when the token refuses the PIN, or Error.
  Credentials Login(const std::string& pin) const;
};

// Those of every token that is present. Throws Error when the module cannot be loaded.
std::vector<TokenCertificate> ListTokenCertificates(const std::string& module_path);

}  // namespace platform::crypto
