/*
 * Defines one synchronous row on the second national model. Its actions come from ActconAction,
 * which is called while the row is initialized. Since the schema is that of another environment
 * than the service, the row rewrites the path in the requests before validation and gives the
 * answers the namespace of the schema's environment.
 */
#include <fmt/core.h>

#include "tests/journey/rows/row.h"

namespace test {
namespace {

// The # is part of the format, so `operation` is the bare name: CancelarNfse gives an action
// ending in servicos#CancelarNfse.
std::string ActconAction(const char* operation) {
  return fmt::format("http://nfevaladares.portalfacil.com.br/nfseserv/webservice/servicos#{}", operation);
}

// The published schema is that of the homologation environment.
const Row kActcon{{
    .provider = "Actcon",
    .city = "GOVERNADORVALADARESMG",
    .synchronous = true,
    .service = {.model = Model::kAbrasf2,
                .schema = "Actcon/nfse_v201.xsd",
                .before_validation = {{"/nfseserv/", "/homologacao/"}},
                .send = {.root = "EnviarLoteRpsSincronoEnvio", .action = ActconAction("RecepcionarLoteRpsSincrono")},
                .by_rps = {.action = ActconAction("ConsultarNfsePorRps")},
                .by_number = {.action = ActconAction("ConsultarNfsePorFaixa")},
                .cancel = {.action = ActconAction("CancelarNfse"), .signatures = 1},
                .answer_namespace = "http://nfevaladares.portalfacil.com.br/homologacao/schema/nfse_v201.xsd"},
}};

}  // namespace
}  // namespace test
