#include "tests/journey/rows/common.h"

namespace test {
namespace {

Journey Fiorilli(bool synchronous, const char* root) {
  return {.provider = "Fiorilli",
          .synchronous = synchronous,
          .extras = "Login=empresa;Senha=s3gr&do<",
          .service = Abrasf201({.root = root, .signatures = 3}, "Fiorilli/nfse_v201.xsd")};
}

const Row kFiorilli{Fiorilli(false, "EnviarLoteRpsEnvio")};
const Row kFiorilliSync{Fiorilli(true, "EnviarLoteRpsSincronoEnvio")};

}  // namespace
}  // namespace test
