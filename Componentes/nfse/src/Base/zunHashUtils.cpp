#include "Base/zunHashUtils.h"

#include "platform/crypto/digest.h"
#include "platform/text/charset.h"

namespace nfse {

std::string Sha1Base64(std::string_view texto) {
  return platform::crypto::ToBase64(platform::crypto::Sha1(platform::ToWindows1252(texto)));
}

}  // namespace nfse
