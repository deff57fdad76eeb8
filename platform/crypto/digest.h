// Digests, and bytes written as text. Every string here is plain bytes: no charset is converted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::crypto {

std::string Sha1(std::string_view bytes);  // 20 bytes.
std::string Md5(std::string_view bytes);   // 16 bytes.

// Two lower-case digits for each byte.
std::string ToHex(std::string_view bytes);

// The standard alphabet with padding, on one line.
std::string ToBase64(std::string_view bytes);
// White space is passed over; none when the text is not Base64.
std::optional<std::string> FromBase64(std::string_view text);

}  // namespace platform::crypto
