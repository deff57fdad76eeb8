/*
 * Describes TECSYSTEM as a row on the ABRASF schema that refuses consultation.
 */
#include "tests/journey/rows/common.h"

namespace test {
namespace {

// Cancellation sets its own schema to empty instead of relying on the service's schema.
const Row kTecSystem{{
    .provider = "TECSYSTEM",
    .service = {.schema = "ABRASF/nfse.xsd", .send = {.signatures = 1}, .cancel = {.signatures = 1, .schema = ""}},
    .refuses_consultation = kUnsupported,
}};

}  // namespace
}  // namespace test
