/*
 * Builds two rows from the common Abrasf202 journey that differ only in the operation that sends
 * the batch.
 */
#include "tests/journey/rows/common.h"

namespace test {
namespace {

const Row kSim{Abrasf202("SIM", "RecepcionarLoteRps")};
const Row kSimSync{Abrasf202("SIM", "RecepcionarLoteRpsSincrono")};

}  // namespace
}  // namespace test
