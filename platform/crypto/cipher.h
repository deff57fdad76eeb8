// Authenticated encryption of small secrets (AES-256-GCM). Every string here is plain bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::crypto {

// A new random key.
std::string NewKey();

// A different result each time. Throws Error for a key that NewKey() did not make.
std::string Encrypt(std::string_view key, std::string_view secret);
// None when the bytes were not encrypted under this key, or were changed since.
std::optional<std::string> Decrypt(std::string_view key, std::string_view encrypted);

}  // namespace platform::crypto
