/*
 * Encrypts and decrypts small secrets with AES-256-GCM, both ways through Apply. Encrypt draws a
 * fresh nonce and joins nonce, tag and cipher text; Decrypt cuts at the same places and gives a
 * result only if the tag matches. A key of the wrong length fails in Apply: Encrypt throws,
 * Decrypt returns none.
 */
#include "platform/crypto/cipher.h"

#include <openssl/rand.h>

#include "platform/crypto/openssl.h"

namespace platform::crypto {
namespace {

// An encrypted secret is the nonce, the tag and the cipher text.
constexpr int kKeySize = 32;
// The length that OpenSSL takes for GCM by default, so Apply sets none.
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

using Context = Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>;

std::string RandomBytes(int size) {
  const ErrorScope errors;
  std::string bytes(size, '\0');
  if (RAND_bytes(Bytes(bytes), size) != 1) errors.Throw("Não foi possível gerar números aleatórios");
  return bytes;
}

// Encrypts `text` in place and fills `tag`, or decrypts it and checks `tag`.
bool Apply(bool encrypt, std::string_view key, std::string_view nonce, std::string& tag, std::string& text) {
  const ErrorScope errors;
  const Context owner(EVP_CIPHER_CTX_new());
  EVP_CIPHER_CTX* context = owner.get();
  int size = 0;
  // The key's length is checked before OpenSSL reads 32 bytes from it. Decrypting needs the tag
  // before EVP_CipherFinal, which checks it; encrypting has one only afterwards.
  return context && key.size() == kKeySize &&
         EVP_CipherInit(context, EVP_aes_256_gcm(), ConstBytes(key), ConstBytes(nonce), encrypt) &&
         EVP_CipherUpdate(context, Bytes(text), &size, Bytes(text), Size(text)) &&
         (encrypt || EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_AEAD_SET_TAG, kTagSize, tag.data()) > 0) &&
         EVP_CipherFinal(context, Bytes(text) + size, &size) &&
         (!encrypt || EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_AEAD_GET_TAG, kTagSize, tag.data()) > 0);
}

}  // namespace

std::string NewKey() { return RandomBytes(kKeySize); }

std::string Encrypt(std::string_view key, std::string_view secret) {
  const std::string nonce = RandomBytes(kNonceSize);
  std::string tag(kTagSize, '\0');
  std::string text(secret);
  if (!Apply(true, key, nonce, tag, text)) throw Error("A chave de criptografia é inválida.");
  return nonce + tag + text;
}

std::optional<std::string> Decrypt(std::string_view key, std::string_view encrypted) {
  // An empty secret still takes 12 + 16 = 28 bytes. With fewer, the second substr would throw.
  if (encrypted.size() < kNonceSize + kTagSize) return std::nullopt;
  std::string tag(encrypted.substr(kNonceSize, kTagSize));
  std::string text(encrypted.substr(kNonceSize + kTagSize));
  if (!Apply(false, key, encrypted.substr(0, kNonceSize), tag, text)) return std::nullopt;
  return text;
}

}  // namespace platform::crypto
