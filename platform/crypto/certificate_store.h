// Where certificates are found: the PKCS #12 files (.pfx, .p12) of a folder, named by their file name without its
// extension, and the certificates on the tokens of a PKCS #11 module, named by their label.
//
// Failures throw Error. A missing certificate, a wrong password, a refused PIN and a missing key each have their own
// message.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/crypto/certificate.h"

namespace platform::crypto {

// A file opens with the password and a token with the PIN; either stands in for the other when that is empty.
struct Secrets {
  std::string password;
  std::string pin;

  bool operator==(const Secrets&) const = default;
};

class CertificateStore {
 public:
  explicit CertificateStore(std::string folder) : folder_(std::move(folder)) {}

  // The PKCS #11 module's file; empty for none.
  void SetModule(std::string module) { module_ = std::move(module); }
  // The file that keeps the PINs that tokens have refused, so that no later call, in this process or another, offers
  // one again to the same token. It holds a salted digest of each PIN with its token, never the PIN. While it cannot
  // be read and added to, no PIN is offered to a token. Empty: they are kept by this object alone.
  void SetRefusalFile(std::string path) { refusal_file_ = std::move(path); }

  // The files, then the tokens' certificates. Needs no secret.
  std::vector<std::string> Names() const;
  // Names ignore case.
  bool Contains(std::string_view name) const;

  // A few wrong PINs lock a card, so a token is never offered a PIN that it has refused, nor an empty one, nor any
  // PIN once it says that the next wrong one locks it. Neither function looks at the certificate's dates.
  CertificatePtr Open(std::string_view name, const Secrets& secrets);
  static CertificatePtr OpenFile(std::string_view path, const Secrets& secrets);

 private:
  std::string FileOf(std::string_view name) const;
  bool WasRefused(const std::string& token, const std::string& pin) const;
  bool MarkRefused(const std::string& token, const std::string& pin);

  std::string folder_;
  std::string module_;
  std::string refusal_file_;
  std::set<std::pair<std::string, std::string>> refused_;  // A token's identity and a PIN.
};

}  // namespace platform::crypto
