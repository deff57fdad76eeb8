#include "platform/crypto/certificate_store.h"

#include <fmt/core.h>

#include <algorithm>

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

}  // namespace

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
  if (refused_.contains({found->token, pin})) {
    throw Error(fmt::format("O PIN do certificado \"{}\" foi recusado e não será tentado de novo.", name));
  }
  try {
    return std::make_shared<Certificate>(found->label, found->Login(pin));
  } catch (const PinRefused&) {
    refused_.emplace(found->token, pin);
    throw;
  }
}

}  // namespace platform::crypto
