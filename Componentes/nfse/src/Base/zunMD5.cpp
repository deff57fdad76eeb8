#include "Base/zunMD5.h"

#include <algorithm>

#include "platform/crypto/digest.h"
#include "platform/text/charset.h"

namespace nfse {

MD5Digest MD5DeTexto(std::string_view texto) {
  MD5Digest digest{};
  std::ranges::copy(platform::crypto::Md5(platform::ToWindows1252(texto)), digest.begin());
  return digest;
}

std::string MD5Hexadecimal(const MD5Digest& digest) {
  return platform::crypto::ToHex(std::string(digest.begin(), digest.end()));
}

}  // namespace nfse
