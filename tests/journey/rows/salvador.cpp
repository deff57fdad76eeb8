/*
 * Describes Salvador's service as one row: a schema, five operations whose actions go through
 * Tempuri, and the text of a refused cancellation. The row has internal linkage, so any effect it
 * has comes from its construction at program start.
 */
#include "tests/journey/rows/common.h"

namespace test {
namespace {

// Sending carries three signatures and the queries declare none. The edit includes the opening
// `<InfNfse`, so Id attributes on other elements stay as they are.
const Row kSalvador{{
    .provider = "Salvador",
    .service = {.schema = "Salvador/nfse_salvador.xsd",
                .send = {.action = Tempuri("IEnvioLoteRPS/EnviarLoteRPS"), .signatures = 3},
                .situation = {.action = Tempuri("IConsultaSituacaoLoteRPS/ConsultarSituacaoLoteRPS")},
                .batch = {.action = Tempuri("IConsultaLoteRPS/ConsultarLoteRPS")},
                .by_rps = {.action = Tempuri("IConsultaNfseRPS/ConsultarNfseRPS")},
                .by_number = {.action = Tempuri("IConsultaNfse/ConsultarNfse")},
                .answer_edits = {{"<InfNfse Id=", "<InfNfse id="}},
                .form = Form::kEscaped},
    .refuses_cancellation = "processo administrativo",
}};

}  // namespace
}  // namespace test
