/*
 * Defines an asynchronous and a synchronous row for one provider, both built by the shared helper
 * for services without a schema of their own.
 */
#include "tests/journey/rows/common.h"

namespace test {
namespace {

// Must stay above the rows, which read it during initialization in order of definition.
const std::string kAbrasf21 = "http://www.abrasf.org.br/nfse.xsd/";
const Row kAbrasf21Async{{
    .provider = "Abrasf21",
    .service = Abrasf2WithoutSchema("EnviarLoteRpsEnvio", kAbrasf21 + "RecepcionarLoteRps", 3),
}};
const Row kAbrasf21Sync{{
    .provider = "Abrasf21",
    .synchronous = true,
    .service = Abrasf2WithoutSchema("EnviarLoteRpsSincronoEnvio", kAbrasf21 + "RecepcionarLoteRpsSincrono", 3),
}};

}  // namespace
}  // namespace test
