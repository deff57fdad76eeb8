// XML signatures as a municipality checks and makes them: with xmlsec, which shares no code with our signer.
// Every attribute named "Id", in any case, is an Id. Any thread may call these.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/pki/pki.h"

struct _xmlSecKey;  // NOLINT(bugprone-reserved-identifier): xmlsec's own name.

namespace test {

struct SignatureCheck {
  // The local name of the element that each good signature covers, in document order.
  std::vector<std::string> covered;
  // One line for every other signature.
  std::vector<std::string> faults;
};

// Verifies every Signature element of the UTF-8 text (or every one below the first element named `within`), and that
// its certificate comes from the authority (in PEM).
SignatureCheck CheckSignatures(std::string_view xml, const std::string& authority, std::string_view within = "");

// The same, returning how many there are; throws std::runtime_error, naming the reference, for the first that fails.
int VerifySignatures(std::string_view xml, const std::string& authority);

// Signs a municipality's own notes.
class NoteSigner {
 public:
  explicit NoteSigner(Identity identity) : identity_(std::move(identity)) {}

  // The text with a last child of its root that signs the element of that Id.
  std::string Sign(const std::string& xml, const std::string& id);

 private:
  Identity identity_;
  std::shared_ptr<_xmlSecKey> key_;
};

}  // namespace test
