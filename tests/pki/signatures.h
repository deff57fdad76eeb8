// Checks XML signatures as a municipality would, with xmlsec, which shares no code with our signer.
#pragma once

#include <string>
#include <string_view>

namespace test {

// Verifies every Signature element of the UTF-8 text, and that its certificate comes from the authority (in PEM).
// Every attribute named "Id", in any case, is an Id. Returns how many there are; throws std::runtime_error, naming the
// reference, for the first that fails. Any thread may call it.
int VerifySignatures(std::string_view xml, const std::string& authority);

}  // namespace test
