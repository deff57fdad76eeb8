#include "tests/journey/rows/common.h"

namespace test {
namespace {

Journey Saatri(bool synchronous) {
  return {.provider = "SAATRI",
          .synchronous = synchronous,
          .extras = kLogin,
          .service = {.model = Model::kAbrasf2,
                      .schema = Abrasf2().schema,
                      .send = {.root = synchronous ? "GerarNfseEnvio" : "EnviarLoteRpsEnvio",
                               .action = synchronous ? "http://nfse.abrasf.org.br/GerarNfse"
                                                     : "http://nfse.abrasf.org.br/RecepcionarLoteRps"},
                      .by_number = {.action = "http://nfse.abrasf.org.br/ConsultarNfseServicoPrestado"}}};
}

const Row kSaatri{Saatri(false)};
const Row kSaatriSync{Saatri(true)};

}  // namespace
}  // namespace test
