// The answers of ABRASF 1.0 and 2.x, as their schemas lay them out.
#pragma once

#include <string>

#include "tests/municipality/dialect.h"
#include "tests/municipality/ledger.h"
#include "tests/pki/signatures.h"

namespace test {

// The answer, in `root_namespace`, to a request whose root is named `request_root`. Its notes and cancellations are
// signed.
std::string AbrasfAnswer(Kind kind, const std::string& request_root, const Outcome& outcome, const Dialect& dialect,
                         const std::string& root_namespace, NoteSigner& signer);

}  // namespace test
