#include "tests/journey/rows/common.h"

namespace test {
namespace {

const Row kProdata{Abrasf202("Prodata", "RecepcionarLoteRps")};
const Row kProdataSync{Abrasf202("Prodata", "GerarNfse", 1)};

}  // namespace
}  // namespace test
