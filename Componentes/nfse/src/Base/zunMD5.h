// The MD5 form in which some services want a password.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace nfse {

using MD5Digest = std::array<unsigned char, 16>;

// The digest of the text's Windows-1252 bytes.
MD5Digest MD5DeTexto(std::string_view texto);
// 32 lower-case digits.
std::string MD5Hexadecimal(const MD5Digest& digest);

}  // namespace nfse
