#include "tests/journey/rows/common.h"

namespace test {
namespace {

const Row kEReceita{{
    .provider = "EReceita",
    .service = Abrasf2WithoutSchema("EnviarLoteRpsEnvio", "https://www.ereceita.net.br/RecepcionarLoteRps", 3),
}};
const Row kEReceitaSync{{
    .provider = "EReceita",
    .synchronous = true,
    .service = Abrasf2WithoutSchema("GerarNfseEnvio", "https://www.ereceita.net.br/GerarNfse", 1),
}};

}  // namespace
}  // namespace test
