// Reading PKCS #12 files. For the platform layer only.
#pragma once

#include <string>
#include <string_view>

#include "platform/crypto/openssl.h"

namespace platform::crypto {

// Throws Error, naming the certificate `name`.
Credentials ReadPkcs12(std::string_view bytes, const std::string& password, const std::string& name);

}  // namespace platform::crypto
