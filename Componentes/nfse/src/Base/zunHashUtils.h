// The SHA-1 form in which some services want a password.
#pragma once

#include <string>
#include <string_view>

namespace nfse {

// The SHA-1 digest of the text's Windows-1252 bytes, as 28 characters of Base64.
std::string Sha1Base64(std::string_view texto);

}  // namespace nfse
