#include "tests/journey/rows/row.h"

namespace test {
namespace {

Operation Devel(const std::string& name, int signatures = 0) {
  return {.signatures = signatures,
          .schema = "DEVEL/servico_" + name + "_envio_v03.xsd",
          .answer_schema = "DEVEL/servico_" + name + "_resposta_v03.xsd",
          .answer_namespace = "http://nfe.sjp.pr.gov.br/servico_" + name + "_resposta_v03.xsd"};
}

const Row kDevel{{
    .provider = "DEVEL",
    .service = {.send = Devel("enviar_lote_rps", 1),
                .situation = Devel("consultar_situacao_lote_rps"),
                .batch = Devel("consultar_lote_rps"),
                .by_rps = Devel("consultar_nfse_rps"),
                .by_number = Devel("consultar_nfse"),
                // The published cancellation is of a later version than the one that is sent.
                .cancel = {.signatures = 1,
                           .answer = "<CancelarNfseResposta><Sucesso>true</Sucesso></CancelarNfseResposta>"},
                .types_namespace = "http://nfe.sjp.pr.gov.br/tipos_v03.xsd",
                .answer_edits = {{"T00:00:00</Competencia>", "</Competencia>"}},
                .form = Form::kEscaped},
}};

}  // namespace
}  // namespace test
