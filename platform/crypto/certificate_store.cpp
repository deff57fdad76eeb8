#include "platform/crypto/certificate_store.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/crypto/digest.h"
#include "platform/crypto/pkcs11.h"
#include "platform/crypto/pkcs12.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace platform::crypto {
namespace {

std::string StemOf(std::string_view path) {
  const std::string name = NameOf(path);
  return name.substr(0, name.size() - ExtensionOf(name).size());
}

std::vector<std::string> CertificateFiles(std::string_view folder) {
  std::vector<std::string> files = ListFiles(folder);
  std::erase_if(files, [](const std::string& file) {
    const std::string extension = ToLower(ExtensionOf(file));
    return extension != ".pfx" && extension != ".p12";
  });
  return files;
}

std::vector<TokenCertificate> OnTokens(const std::string& module) {
  return module.empty() ? std::vector<TokenCertificate>() : ListTokenCertificates(module);
}

// A renewed certificate often lies beside the old one under the same label: the one that lasts longest is meant.
const TokenCertificate* Newest(const std::vector<TokenCertificate>& certificates, std::string_view label) {
  const TokenCertificate* newest = nullptr;
  X509Ptr newest_parsed;
  for (const TokenCertificate& certificate : certificates) {
    if (!EqualsIgnoreCase(certificate.label, label)) continue;
    auto parsed = FromDer<X509Ptr>(certificate.der, d2i_X509);
    if (!newest || ASN1_TIME_compare(X509_get0_notAfter(parsed.get()), X509_get0_notAfter(newest_parsed.get())) > 0) {
      newest = &certificate;
      newest_parsed = std::move(parsed);
    }
  }
  return newest;
}

// A line of the refusal file: a salt, the digest of the token with it, and that of the PIN with both, in hexadecimal.
// The PIN's is slow to make, since a PIN has few digits.
struct Refusal {
  std::string salt;
  std::string token;
  std::string pin;
};

std::string TokenDigest(std::string_view salt, std::string_view token) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  const std::string bytes = std::string(salt) + std::string(token);
  if (!EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr)) throw Error("SHA-256 falhou.");
  return ToHex({reinterpret_cast<const char*>(digest), size});
}

std::string PinDigest(std::string_view salt, std::string_view token, std::string_view pin) {
  constexpr int kRounds = 200000;
  unsigned char digest[32];
  const std::string key = std::string(salt) + '\0' + std::string(token);
  if (!PKCS5_PBKDF2_HMAC(pin.data(), static_cast<int>(pin.size()), reinterpret_cast<const unsigned char*>(key.data()),
                         static_cast<int>(key.size()), kRounds, EVP_sha256(), sizeof digest, digest)) {
    throw Error("PBKDF2 falhou.");
  }
  return ToHex({reinterpret_cast<const char*>(digest), sizeof digest});
}

// A line that is not of this form is passed over. The file is only ever added to, one line in one write, so that
// processes that mark at once lose no mark, and a file that an administrator made writable works in a read-only folder.
std::vector<Refusal> ReadRefusals(const std::string& path) {
  std::vector<Refusal> refusals;
  if (path.empty() || !FileExists(path)) return refusals;
  for (const std::string& line : SplitLines(ReadBytes(path))) {
    const std::vector<std::string> fields = Split(Trim(line), ' ');
    if (fields.size() == 3) refusals.push_back({fields[0], fields[1], fields[2]});
  }
  return refusals;
}

// Adds `line` to the file. One that this user may read but not add to, in a folder where it may write (a copy left it
// read-only, another user made it), is first replaced by a copy of its own, as every mark once replaced the file.
void AddToRefusals(const std::string& path, std::string_view line) {
  try {
    AppendToFile(path, line, Access::kOwnerOnly);
    return;
  } catch (const FileError&) {
    if (!FileExists(path)) throw;
  }
  ReplaceFile(path, ReadBytes(path), Access::kOwnerOnly);
  AppendToFile(path, line, Access::kOwnerOnly);
}

// Held from the reading of the marks to the mark of a refusal, so that a process that offers a PIN marks its refusal
// before another reads the marks: hosts started at once with the same wrong PIN offer it once. The system releases
// it when a process dies.
class RefusalsLock {
 public:
  static constexpr std::chrono::seconds kLongestWait{30};
  // Another process has held it for kLongestWait.
  struct Busy {};

  explicit RefusalsLock(const std::string& path) : descriptor_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (descriptor_ < 0) {
      throw FileError(
          fmt::format("Não foi possível ler o arquivo \"{}\": {}", path, std::generic_category().message(errno)));
    }
    // A process that holds it longer than any login takes is stuck, as at a card reader that does not answer: the
    // call stops rather than wait with it.
    const auto until = std::chrono::steady_clock::now() + kLongestWait;
    while (flock(descriptor_, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR)) {
      if (std::chrono::steady_clock::now() >= until) {
        close(descriptor_);
        throw Busy();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~RefusalsLock() { close(descriptor_); }
  RefusalsLock(const RefusalsLock&) = delete;
  RefusalsLock& operator=(const RefusalsLock&) = delete;

 private:
  int descriptor_;
};

}  // namespace

bool CertificateStore::WasRefused(const std::string& token, const std::string& pin) const {
  if (refused_.contains({token, pin})) return true;
  return std::ranges::any_of(ReadRefusals(refusal_file_), [&](const Refusal& refusal) {
    return refusal.token == TokenDigest(refusal.salt, token) && refusal.pin == PinDigest(refusal.salt, token, pin);
  });
}

// This object remembers in any case; false when the file could not take the mark.
bool CertificateStore::MarkRefused(const std::string& token, const std::string& pin) {
  refused_.emplace(token, pin);
  if (refusal_file_.empty()) return true;
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return false;
  const std::string salt = ToHex({reinterpret_cast<const char*>(bytes), sizeof bytes});
  try {
    // A last line without its end (a cut copy, a full disk) would make the mark a part of it, which no reading takes.
    const std::string before = FileExists(refusal_file_) ? ReadBytes(refusal_file_) : "";
    const char* start = before.empty() || before.ends_with('\n') ? "" : "\n";
    AddToRefusals(refusal_file_,
                  fmt::format("{}{} {} {}\n", start, salt, TokenDigest(salt, token), PinDigest(salt, token, pin)));
    return true;
  } catch (const FileError&) {
    return false;
  }
}

std::vector<std::string> CertificateStore::Names() const {
  std::vector<std::string> names;
  std::set<std::string, LessIgnoreCase> seen;
  const auto add = [&](const std::string& name) {
    if (seen.insert(name).second) names.push_back(name);
  };
  for (const std::string& file : CertificateFiles(folder_)) add(StemOf(file));
  for (const TokenCertificate& certificate : OnTokens(module_)) add(certificate.label);
  return names;
}

bool CertificateStore::Contains(std::string_view name) const {
  return !FileOf(name).empty() || Newest(OnTokens(module_), name);
}

std::string CertificateStore::FileOf(std::string_view name) const {
  for (const std::string& file : CertificateFiles(folder_)) {
    if (EqualsIgnoreCase(Trim(StemOf(file)), name)) return JoinPath(folder_, file);
  }
  return {};
}

CertificatePtr CertificateStore::OpenFile(std::string_view path, const Secrets& secrets) {
  const std::string name = StemOf(path);
  return std::make_shared<Certificate>(
      name, ReadPkcs12(ReadBytes(path), secrets.password.empty() ? secrets.pin : secrets.password, name));
}

CertificatePtr CertificateStore::Open(std::string_view name, const Secrets& secrets) {
  if (const std::string file = FileOf(name); !file.empty()) return OpenFile(file, secrets);

  const std::vector<TokenCertificate> certificates = OnTokens(module_);
  const TokenCertificate* found = Newest(certificates, name);
  if (!found) {
    throw Error(fmt::format("O certificado \"{}\" não foi encontrado em {}{}.", name, ResolvePath(folder_),
                            module_.empty() ? "" : " nem em um cartão ou token conectado"));
  }
  const std::string& pin = secrets.pin.empty() ? secrets.password : secrets.pin;
  if (pin.empty()) throw Error(fmt::format("O PIN do certificado \"{}\" não foi informado.", name));
  // A refusal that could not be marked would let the next call offer the same PIN again: no PIN is offered then.
  const std::string file = refusal_file_.empty() ? "" : ResolvePath(refusal_file_);
  bool refused = false;
  std::optional<RefusalsLock> lock;
  try {
    if (!file.empty()) {
      AddToRefusals(file, "");
      lock.emplace(file);
    }
    refused = WasRefused(found->token, pin);
  } catch (const RefusalsLock::Busy&) {
    throw Error(fmt::format(
        "O PIN do certificado \"{}\" não foi oferecido ao cartão ou token, porque outro processo usa há mais de {} "
        "segundos o arquivo \"{}\", onde fica a marca de um PIN recusado: uma chamada que oferecia um PIN a um cartão "
        "ou "
        "token pode estar parada. Envie outra vez quando ela terminar, ou encerre-a.",
        name, RefusalsLock::kLongestWait.count(), file));
  } catch (const FileError& error) {
    throw Error(fmt::format(
        "O PIN do certificado \"{}\" não foi oferecido ao cartão ou token, porque o arquivo \"{}\", onde fica a marca "
        "de um PIN recusado, não pode ser lido e gravado ({}). Sem essa marca um PIN errado seria oferecido de novo a "
        "cada envio, até bloquear o cartão ou token. Dê ao usuário que executa o programa permissão de gravar nesse "
        "arquivo, ou crie-o com essa permissão, e envie outra vez.",
        name, file, error.what()));
  }
  if (refused) {
    throw Error(fmt::format(
        "O PIN do certificado \"{}\" já foi recusado por este cartão ou token e não será tentado de novo, para não "
        "bloqueá-lo. Grave o PIN certo no parâmetro PAR_NFSE_PINCONDE{}.",
        name, file.empty() ? "" : fmt::format("; se o gravado estiver certo, apague o arquivo \"{}\"", file)));
  }
  try {
    return std::make_shared<Certificate>(found->label, found->Login(pin));
  } catch (const PinRefused&) {
    if (MarkRefused(found->token, pin)) throw;
    throw PinRefused(fmt::format(
        "O PIN do certificado \"{}\" foi recusado pelo cartão ou token, e a marca que impede oferecê-lo de novo não "
        "pôde ser gravada em \"{}\": só este processo deixará de oferecê-lo. Grave o PIN certo no parâmetro "
        "PAR_NFSE_PINCONDE antes de enviar outra vez. Poucas tentativas erradas bloqueiam o cartão ou token.",
        name, file));
  }
}

}  // namespace platform::crypto
