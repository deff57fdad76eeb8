// Digests as lower-case hexadecimal text: SHA-1 (40 digits) when `sha1` is set, else MD5 (32 digits).
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace nfse {

// Of the bytes left in the stream.
std::string DigestHex(std::istream& stream, bool sha1);
// Of the text's Windows-1252 bytes.
std::string DigestHexOfString(std::string_view texto, bool sha1);

}  // namespace nfse
