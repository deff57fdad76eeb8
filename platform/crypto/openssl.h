// Small adapters over OpenSSL's C interface. For the platform layer only.
#pragma once

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <climits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/error.h"
#include "platform/text/owned.h"

namespace platform::crypto {

using X509Ptr = Owned<X509, X509_free>;
using KeyPtr = Owned<EVP_PKEY, EVP_PKEY_free>;

// What a Certificate consists of.
struct Credentials {
  std::shared_ptr<void> key_holder;  // What a token's key needs for as long as it lives.
  KeyPtr key;
  X509Ptr certificate;
  std::vector<X509Ptr> issuers;
  bool supports_pss = true;  // False for a token that pads only as PKCS #1 v1.5, which TLS 1.3 does not accept.
};

inline unsigned char* Bytes(std::string& bytes) { return reinterpret_cast<unsigned char*>(bytes.data()); }

inline const unsigned char* ConstBytes(std::string_view bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

inline int Size(std::string_view bytes) {
  if (bytes.size() > INT_MAX / 2) throw Error("Os dados são grandes demais.");
  return static_cast<int>(bytes.size());
}

// An object in DER, by its i2d function; empty when it cannot be written.
template <class T>
std::string ToDer(const T* object, int (*write)(const T*, unsigned char**)) {
  const int size = write(object, nullptr);
  std::string der(size > 0 ? size : 0, '\0');
  unsigned char* out = Bytes(der);
  if (size > 0) write(object, &out);
  return der;
}

// An object from DER, by its d2i function; null when the bytes are something else.
template <class Pointer, class T>
Pointer FromDer(std::string_view der, T* (*read)(T**, const unsigned char**, long)) {
  const unsigned char* in = ConstBytes(der);
  return Pointer(read(nullptr, &in, Size(der)));
}

// Takes the errors raised while it lives off the thread's queue, which the host may be using too.
class ErrorScope {
 public:
  ErrorScope() { ERR_set_mark(); }
  ~ErrorScope() { ERR_pop_to_mark(); }
  ErrorScope(const ErrorScope&) = delete;
  ErrorScope& operator=(const ErrorScope&) = delete;

  // Throws Error with OpenSSL's last reason after `what`.
  [[noreturn]] void Throw(const std::string& what) const {
    const char* reason = ERR_reason_error_string(ERR_peek_last_error());
    throw Error(what + (reason ? std::string(" (") + reason + ")." : "."));
  }
};

}  // namespace platform::crypto
