#include "Base/hashes.h"

#include <iterator>
#include <sstream>

#include "platform/crypto/digest.h"
#include "platform/text/charset.h"

namespace nfse {

std::string DigestHex(std::istream& stream, bool sha1) {
  const std::string bytes(std::istreambuf_iterator<char>(stream), {});
  return platform::crypto::ToHex(sha1 ? platform::crypto::Sha1(bytes) : platform::crypto::Md5(bytes));
}

std::string DigestHexOfString(std::string_view texto, bool sha1) {
  std::istringstream stream(platform::ToWindows1252(texto));
  return DigestHex(stream, sha1);
}

}  // namespace nfse
