/*
 * Computes digests and turns bytes into hexadecimal or Base64 and back from Base64. The functions
 * share no state.
 */
#include "platform/crypto/digest.h"

#include <fmt/core.h>
#include <openssl/evp.h>

#include "platform/crypto/openssl.h"

namespace platform::crypto {
namespace {

std::string Digest(std::string_view bytes, const EVP_MD* algorithm) {
  const ErrorScope errors;
  std::string digest(EVP_MD_get_size(algorithm), '\0');
  if (!EVP_Digest(bytes.data(), bytes.size(), Bytes(digest), nullptr, algorithm, nullptr)) {
    errors.Throw("Não foi possível calcular o resumo criptográfico");
  }
  return digest;
}

}  // namespace

std::string Sha1(std::string_view bytes) { return Digest(bytes, EVP_sha1()); }

std::string Md5(std::string_view bytes) { return Digest(bytes, EVP_md5()); }

std::string ToHex(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) text += fmt::format("{:02x}", static_cast<unsigned char>(byte));
  return text;
}

std::string ToBase64(std::string_view bytes) {
  // Every 3 bytes begun take 4 characters, and EVP_EncodeBlock adds a zero byte. For 5 bytes that
  // is 7 / 3 * 4 + 1 = 9; it returns 8, and resize drops the zero.
  std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
  text.resize(EVP_EncodeBlock(Bytes(text), ConstBytes(bytes), Size(bytes)));
  return text;
}

std::optional<std::string> FromBase64(std::string_view text) {
  const Owned<EVP_ENCODE_CTX, EVP_ENCODE_CTX_free> context(EVP_ENCODE_CTX_new());
  if (!context) throw std::bad_alloc();
  EVP_DecodeInit(context.get());
  // Decoding never gives more bytes than there are characters, so this is room enough.
  std::string bytes(text.size(), '\0');
  int size = 0;
  int rest = 0;
  // EVP_DecodeUpdate returns 0 when it has met the end of the data, so only a negative result is a
  // failure. EVP_DecodeFinal fails when the text stops inside a group of 4.
  if (EVP_DecodeUpdate(context.get(), Bytes(bytes), &size, ConstBytes(text), Size(text)) < 0 ||
      EVP_DecodeFinal(context.get(), Bytes(bytes) + size, &rest) < 0) {
    return std::nullopt;
  }
  bytes.resize(size + rest);
  return bytes;
}

}  // namespace platform::crypto
