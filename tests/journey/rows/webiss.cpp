/*
 * Describes WebIss as one row whose six operations come from a helper that derives their actions
 * and schema paths.
 */
#include "tests/journey/rows/row.h"

namespace test {
namespace {

// `name` forms the file names and `action` the end of the action. "cancelar_nfse" gives
// "WebIss/servico_cancelar_nfse_envio.xsd" for the request and
// "WebIss/servico_cancelar_nfse_resposta.xsd" for the answer. Without a third argument the
// operation has no signatures.
Operation WebIss(const std::string& name, const std::string& action, int signatures = 0) {
  return {.action = "http://tempuri.org/INfseServices/" + action,
          .signatures = signatures,
          .schema = "WebIss/servico_" + name + "_envio.xsd",
          .answer_schema = "WebIss/servico_" + name + "_resposta.xsd"};
}

// The first two edits replace one element with two nested ones and must stay together to keep the
// tags balanced. The third has no brackets, so it renames both the start and the end tag.
const Row kWebIss{{
    .provider = "WebIss",
    .city = "NITEROI",
    .service = {.send = WebIss("enviar_lote_rps", "RecepcionarLoteRps", 3),
                .situation = WebIss("consultar_situacao_lote_rps", "ConsultarSituacaoLoteRps"),
                .batch = WebIss("consultar_lote_rps", "ConsultarLoteRps"),
                .by_rps = WebIss("consultar_nfse_rps", "ConsultarNfsePorRps"),
                .by_number = WebIss("consultar_nfse", "ConsultarNfse"),
                .cancel = WebIss("cancelar_nfse", "CancelarNfse"),
                .answer_edits = {{"<Cancelamento>", "<RetCancelamento><NfseCancelamento>"},
                                 {"</Cancelamento>", "</NfseCancelamento></RetCancelamento>"},
                                 {"DataHoraCancelamento", "DataHora"}},
                .form = Form::kEscaped},
}};

}  // namespace
}  // namespace test
