/*
 * Builds two rows from the common Abrasf202 journey, one for each way of sending a batch, and
 * adjusts both in the same way.
 */
#include "tests/journey/rows/common.h"

namespace test {
namespace {

Journey SemfazOnline(const char* operation) {
  Journey journey = Abrasf202("SEMFAZONLINE", operation);
  // This assigns a whole operation, so whatever else Abrasf202 had set in `situation` returns to
  // its default.
  journey.service.situation = {.schema = "", .answer_schema = ""};  // The national 2.02 has no such operation.
  journey.refuses_cancellation = "disponível no portal";
  return journey;
}

const Row kSemfazOnline{SemfazOnline("RecepcionarLoteRps")};
const Row kSemfazOnlineSync{SemfazOnline("RecepcionarLoteRpsSincrono")};

}  // namespace
}  // namespace test
