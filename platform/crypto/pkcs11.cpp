// RSA_METHOD is the one way, short of a whole provider, to give OpenSSL a key that signs elsewhere.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "platform/crypto/pkcs11.h"

#include <dlfcn.h>
#include <fmt/core.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>
#include <p11-kit/pkcs11.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/files/files.h"
#include "platform/text/charset.h"
#include "platform/text/text.h"

namespace platform::crypto {
namespace {

void Check(CK_RV result) {
  if (result != CKR_OK) throw Error(fmt::format("O cartão ou token falhou (erro PKCS#11 0x{:X}).", result));
}

// The numbers that a listing function gives: it is asked first for their count.
template <class Argument>
std::vector<CK_ULONG> ListOf(CK_RV (*list)(Argument, CK_ULONG*, CK_ULONG*), Argument argument) {
  CK_ULONG count = 0;
  // With no buffer the module only counts. The second call sets the count again, and the vector is
  // cut to it in case there are fewer numbers by then.
  Check(list(argument, nullptr, &count));
  std::vector<CK_ULONG> numbers(count);
  if (count > 0) Check(list(argument, numbers.data(), &count));
  numbers.resize(count);
  return numbers;
}

// A module has one initialisation for the whole process, so only its last user may end it, and not even that one when
// the host began it.
struct ModuleUse {
  int users = 0;
  // True when C_Initialize succeeded here, false when the module was already initialised by
  // others.
  bool ours = false;
};
// Guards module_uses together with C_Initialize and C_Finalize, so that a count and the module's
// state change as one.
std::mutex module_mutex;
std::map<CK_FUNCTION_LIST*, ModuleUse> module_uses;

}  // namespace

// Loads a PKCS #11 library and keeps it initialised while an object of it lives. Each Session
// shares ownership of its module, so C_Finalize cannot come before that session is closed.
class Pkcs11Module {
 public:
  explicit Pkcs11Module(const std::string& path) {
    // A bare name that is not beside the host is left to the system's search. Modules seldom survive being unmapped.
    const std::string file = NameOf(path) == path && !FileExists(path) ? path : ResolvePath(path);
    // RTLD_NOW makes an unresolved symbol fail here and not in a later call. RTLD_LOCAL keeps the
    // module's symbols from serving other libraries.
    library_.reset(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    const auto list =
        reinterpret_cast<CK_C_GetFunctionList>(library_ ? dlsym(library_.get(), "C_GetFunctionList") : nullptr);
    // dlerror gives null when the function was found but its call failed; the message then ends
    // without a reason.
    if (!list || list(&functions_) != CKR_OK) {
      const char* reason = dlerror();
      throw Error(fmt::format("Não foi possível carregar o módulo PKCS#11 \"{}\". {}", path, reason ? reason : ""));
    }

    const std::lock_guard lock(module_mutex);
    // The first user initialises and later ones are only counted. If Check throws, no entry has
    // been made yet, and the destructor of this unfinished object does not run, so the counts stay
    // right.
    if (!module_uses.contains(functions_)) {
      CK_C_INITIALIZE_ARGS arguments{.flags = CKF_OS_LOCKING_OK};
      const CK_RV result = functions_->C_Initialize(&arguments);
      if (result != CKR_CRYPTOKI_ALREADY_INITIALIZED) Check(result);
      module_uses[functions_].ours = result == CKR_OK;
    }
    ++module_uses[functions_].users;
  }

  ~Pkcs11Module() {
    const std::lock_guard lock(module_mutex);
    const auto use = module_uses.find(functions_);
    // With two users the count goes 2, 1, 0, and only the second destructor goes on. Erasing the
    // entry makes the next Pkcs11Module initialise again.
    if (--use->second.users > 0) return;
    if (use->second.ours) functions_->C_Finalize(nullptr);
    module_uses.erase(use);
  }

  const CK_FUNCTION_LIST& Api() const { return *functions_; }

 private:
  Owned<void, dlclose> library_;
  CK_FUNCTION_LIST* functions_ = nullptr;
};

namespace {

// Closing a token's last session logs out of it.
class Session {
 public:
  // api_ is taken from module_, since the parameter is empty once moved; module_ must therefore
  // stay declared before api_.
  Session(std::shared_ptr<Pkcs11Module> module, CK_SLOT_ID slot) : module_(std::move(module)), api_(module_->Api()) {
    Check(api_.C_OpenSession(slot, CKF_SERIAL_SESSION, nullptr, nullptr, &handle_));
  }
  ~Session() { api_.C_CloseSession(handle_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The PIN is a copy because C_Login wants bytes that are not const. The raw result goes back so
  // that the caller can tell a refused PIN from other failures.
  CK_RV Login(std::string pin) const { return api_.C_Login(handle_, CKU_USER, Bytes(pin), pin.size()); }

  std::vector<CK_OBJECT_HANDLE> Find(CK_OBJECT_CLASS kind) const {
    CK_ATTRIBUTE filter{CKA_CLASS, &kind, sizeof kind};
    Check(api_.C_FindObjectsInit(handle_, &filter, 1));
    std::vector<CK_OBJECT_HANDLE> objects;
    CK_OBJECT_HANDLE object = 0;
    CK_ULONG count = 0;
    while (api_.C_FindObjects(handle_, &object, 1, &count) == CKR_OK && count == 1) objects.push_back(object);
    // A session has one search at a time: left open, it would make the next C_FindObjectsInit
    // fail.
    api_.C_FindObjectsFinal(handle_);
    return objects;
  }

  // Empty when the object has no such attribute.
  std::string Read(CK_OBJECT_HANDLE object, CK_ATTRIBUTE_TYPE type) const {
    // Without a buffer the first call gives only the value's length; the second fills the bytes.
    CK_ATTRIBUTE attribute{type, nullptr, 0};
    if (api_.C_GetAttributeValue(handle_, object, &attribute, 1) != CKR_OK) return {};
    std::string bytes(attribute.ulValueLen, '\0');
    attribute.pValue = bytes.data();
    return api_.C_GetAttributeValue(handle_, object, &attribute, 1) == CKR_OK ? bytes : "";
  }

  // The signature's size, or -1.
  int Sign(CK_OBJECT_HANDLE key, CK_MECHANISM_TYPE type, const CK_BYTE* data, CK_ULONG size, CK_BYTE* out,
           CK_ULONG room) const {
    // C_SignInit and C_Sign form one operation of the session, and a Certificate may serve several
    // threads, so the lock keeps another signature from coming between them. `room` goes in as the
    // space in `out` and comes back as the signature's length.
    const std::lock_guard lock(mutex_);
    CK_MECHANISM mechanism{type, nullptr, 0};
    const bool signed_it = api_.C_SignInit(handle_, &mechanism, key) == CKR_OK &&
                           api_.C_Sign(handle_, const_cast<CK_BYTE*>(data), size, out, &room) == CKR_OK;
    return signed_it ? static_cast<int>(room) : -1;
  }

 private:
  std::shared_ptr<Pkcs11Module> module_;
  const CK_FUNCTION_LIST& api_;
  CK_SESSION_HANDLE handle_ = 0;
  mutable std::mutex mutex_;
};

// What SignOnToken needs to reach the token. The OpenSSL key points to `method`, and `method` back
// to this object, so it must not move and must outlive the key. Credentials declares key_holder
// before key for that reason: members are destroyed in reverse order.
struct TokenKey {
  TokenKey(std::shared_ptr<Pkcs11Module> module, CK_SLOT_ID slot) : session(std::move(module), slot) {}

  Session session;
  CK_OBJECT_HANDLE handle = 0;
  // A copy of OpenSSL's software method, in which WrapKey replaces the private operation; public
  // operations stay in software.
  Owned<RSA_METHOD, RSA_meth_free> method{RSA_meth_dup(RSA_PKCS1_OpenSSL())};
};

// OpenSSL pads for PSS itself and then asks for the bare operation.
int SignOnToken(int size, const unsigned char* data, unsigned char* out, RSA* rsa, int padding) {
  // With PKCS #1 padding `data` is the digest with its algorithm header, 35 bytes for SHA-1, and
  // the token pads it. With no padding it is a block already as long as the modulus, 256 bytes for
  // a 2048-bit key.
  if (padding != RSA_PKCS1_PADDING && padding != RSA_NO_PADDING) return -1;
  const auto& key = *static_cast<const TokenKey*>(RSA_meth_get0_app_data(RSA_get_method(rsa)));
  return key.session.Sign(key.handle, padding == RSA_NO_PADDING ? CKM_RSA_X_509 : CKM_RSA_PKCS, data, size, out,
                          RSA_size(rsa));
}

// The certificate's public key with the token's private operation; a key that is not RSA stays merely public.
KeyPtr WrapKey(TokenKey& token_key, X509* certificate) {
  KeyPtr public_key(X509_get_pubkey(certificate));
  const RSA* public_rsa = public_key ? EVP_PKEY_get0_RSA(public_key.get()) : nullptr;
  // Certificate's constructor turns away a key that is not RSA. A null one, from a certificate
  // whose key cannot be read, makes Login throw.
  if (!public_rsa) return public_key;

  RSA_METHOD* method = token_key.method.get();
  // A separate RSA object, so that setting the method leaves the certificate's own key alone.
  // EVP_PKEY_set1_RSA takes its own reference, so this one may be released on return.
  const Owned<RSA, RSA_free> rsa(RSAPublicKey_dup(public_rsa));
  KeyPtr key(EVP_PKEY_new());
  const bool wrapped = method && rsa && key && RSA_meth_set_priv_enc(method, SignOnToken) &&
                       RSA_meth_set0_app_data(method, &token_key) && RSA_set_method(rsa.get(), method) &&
                       EVP_PKEY_set1_RSA(key.get(), rsa.get());
  return wrapped ? std::move(key) : nullptr;
}

std::string Locked(const std::string& label) {
  return fmt::format(
      "O PIN do certificado \"{}\" está bloqueado por excesso de tentativas. Desbloqueie o cartão ou token com o PUK, "
      "no programa do seu fabricante.",
      label);
}

template <size_t kSize>
std::string Field(const unsigned char (&padded)[kSize]) {
  // The text fields of CK_TOKEN_INFO are padded with blanks and have no closing zero, so the
  // length comes from the array's type.
  return Trim({reinterpret_cast<const char*>(padded), kSize});
}

// A token also holds the authorities above its holder's certificate. They become its issuers and are not listed.
void AddCertificates(const TokenCertificate& token, std::vector<TokenCertificate>& list) {
  struct Entry {
    TokenCertificate certificate;
    X509Ptr parsed;
  };
  std::vector<Entry> entries;
  const Session session(token.module, token.slot);
  for (const CK_OBJECT_HANDLE object : session.Find(CKO_CERTIFICATE)) {
    // The copy brings the module, the slot and the token's identity; its label, the token's own,
    // stays only when the certificate has none.
    TokenCertificate certificate = token;
    certificate.label = Trim(Decode(session.Read(object, CKA_LABEL)));
    certificate.id = session.Read(object, CKA_ID);
    certificate.der = session.Read(object, CKA_VALUE);
    if (certificate.label.empty()) certificate.label = token.label;
    auto parsed = FromDer<X509Ptr>(certificate.der, d2i_X509);
    // What does not parse as X.509 is left out, so `parsed` is never null in an entry.
    if (parsed) entries.push_back({std::move(certificate), std::move(parsed)});
  }

  // Comparing the DER keeps a self-signed certificate from counting as its own issuer, which would
  // drop it from the list as an authority.
  const auto issued = [](const Entry& issuer, const Entry& subject) {
    return issuer.certificate.der != subject.certificate.der &&
           X509_check_issued(issuer.parsed.get(), subject.parsed.get()) == X509_V_OK;
  };
  for (const Entry& entry : entries) {
    // With a root, an intermediate and a holder's certificate, the first two each issued another
    // and are skipped. The holder's is listed, with the intermediate and then the root as issuers.
    if (std::ranges::any_of(entries, [&](const Entry& other) { return issued(entry, other); })) continue;
    std::vector<std::string>& issuers = list.emplace_back(entry.certificate).issuers;
    // The bound ends the walk when certificates name each other as issuers in a circle. Usually it
    // ends when no issuer is found.
    for (const Entry* subject = &entry; issuers.size() < entries.size();) {
      const auto issuer = std::ranges::find_if(entries, [&](const Entry& other) { return issued(other, *subject); });
      if (issuer == entries.end()) break;
      issuers.push_back(issuer->certificate.der);
      subject = &*issuer;
    }
  }
}

}  // namespace

std::vector<TokenCertificate> ListTokenCertificates(const std::string& module_path) {
  const ErrorScope errors;
  const auto module = std::make_shared<Pkcs11Module>(module_path);
  const CK_BBOOL with_token = CK_TRUE;
  std::vector<TokenCertificate> list;
  for (const CK_SLOT_ID slot : ListOf(module->Api().C_GetSlotList, with_token)) {
    CK_TOKEN_INFO info{};
    // A slot that fails or holds a token not yet initialised is passed over, so the other tokens
    // are still listed.
    if (module->Api().C_GetTokenInfo(slot, &info) != CKR_OK || !(info.flags & CKF_TOKEN_INITIALIZED)) continue;
    // CertificateStore marks refused PINs under this `token` text, also in its file. If its form
    // changed, earlier marks would no longer match.
    AddCertificates({.module = module,
                     .slot = slot,
                     .token = Join({Field(info.manufacturerID), Field(info.model), Field(info.serialNumber)}, "/"),
                     .label = Decode(Field(info.label))},
                    list);
  }
  return list;
}

Credentials TokenCertificate::Login(const std::string& pin) const {
  const ErrorScope errors;
  // The session opened here carries the login and later the signatures. It lives as long as the
  // credentials, through key_holder.
  const auto key = std::make_shared<TokenKey>(module, slot);
  // What the token says of its tries comes before any PIN is offered: the last one is left to its holder.
  CK_TOKEN_INFO info{};
  Check(module->Api().C_GetTokenInfo(slot, &info));
  // No PIN has been offered yet, so this is a plain Error; CertificateStore marks a PIN as refused
  // only on PinRefused.
  if (info.flags & CKF_USER_PIN_LOCKED) throw Error(Locked(label));
  if (info.flags & CKF_USER_PIN_FINAL_TRY) {
    throw Error(fmt::format(
        "O cartão ou token do certificado \"{}\" avisa que a próxima tentativa errada de PIN o bloqueia, por isso "
        "nenhum PIN lhe foi oferecido. Confira o PIN no programa do fabricante do cartão ou token: um acerto ali "
        "desfaz "
        "o aviso.",
        label));
  }
  const CK_RV login = key->session.Login(pin);
  if (login == CKR_PIN_LOCKED) throw PinRefused(Locked(label));
  if (login == CKR_PIN_INCORRECT || login == CKR_PIN_INVALID || login == CKR_PIN_LEN_RANGE) {
    throw PinRefused(fmt::format(
        "O PIN do certificado \"{}\" foi recusado, e não será oferecido de novo a este cartão ou token: grave o PIN "
        "certo no parâmetro PAR_NFSE_PINCONDE antes de enviar outra vez. Poucas tentativas erradas bloqueiam o cartão "
        "ou token.",
        label));
  }
  // A login holds for all of the process's sessions with the token, so another open certificate
  // may have logged in already; that counts as success.
  if (login != CKR_USER_ALREADY_LOGGED_IN) Check(login);

  // Tokens normally show private keys only after the login. The certificate's key is the one with
  // the same CKA_ID.
  const std::vector<CK_OBJECT_HANDLE> keys = key->session.Find(CKO_PRIVATE_KEY);
  const auto own = std::ranges::find(keys, id, [&](CK_OBJECT_HANDLE each) { return key->session.Read(each, CKA_ID); });
  if (own == keys.end()) {
    throw Error(fmt::format("O cartão ou token não contém a chave privada do certificado \"{}\".", label));
  }
  key->handle = *own;

  const auto mechanisms = ListOf(module->Api().C_GetMechanismList, slot);
  // For PSS, OpenSSL pads the block itself and needs the bare operation, so a token without
  // CKM_RSA_X_509 cannot serve it.
  Credentials credentials{.key_holder = key,
                          .certificate = FromDer<X509Ptr>(der, d2i_X509),
                          .supports_pss = std::ranges::count(mechanisms, CKM_RSA_X_509) > 0};
  credentials.key = WrapKey(*key, credentials.certificate.get());
  if (!credentials.key) errors.Throw(fmt::format("Não foi possível usar o certificado \"{}\"", label));
  // Kept in the order that AddCertificates found them, from the nearest issuer upwards.
  for (const std::string& issuer : issuers) credentials.issuers.push_back(FromDer<X509Ptr>(issuer, d2i_X509));
  return credentials;
}

}  // namespace platform::crypto
