/*
 * Describes THEMA as one row with an action for sending, for two queries and for cancellation.
 */
#include "tests/journey/rows/common.h"

namespace test {
namespace {

// The cancellation answer repeats the content of the request's Pedido and adds the time, then a
// message list that says OK although the cancellation succeeded. A message in the answer is
// therefore no sign of failure here. The empty `answer_schema` applies to this operation alone;
// the others keep theirs.
const Row kThema{{
    .provider = "THEMA",
    .city = "PASSOFUNDORS",
    .service = {.schema = "THEMA/nfse.xsd",
                .send = {.action = "urn:recepcionarLoteRps", .signatures = 3},
                .batch = {.action = "urn:consultarLoteRps"},
                .by_rps = {.action = "urn:consultarNfsePorRps"},
                // The schema has no place for the message that confirms a cancellation.
                .cancel = {.action = "urn:cancelarNfse",
                           .signatures = 1,
                           .answer_schema = "",
                           .answer = R"(<CancelarNfseResposta><Cancelamento><Confirmacao><Pedido>{{*Pedido}}</Pedido>
                               <DataHoraCancelamento>{{$cancelled}}</DataHoraCancelamento></Confirmacao></Cancelamento>
                               <ListaMensagemRetorno><MensagemRetorno><Mensagem>OK</Mensagem></MensagemRetorno>
                               </ListaMensagemRetorno></CancelarNfseResposta>)"},
                .answer_edits = kLowerCaseId,
                .form = Form::kEscaped},
}};

}  // namespace
}  // namespace test
