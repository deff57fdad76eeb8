#include "tests/journey/rows/row.h"

namespace test {
namespace {

Operation Intersol(const std::string& name) {
  return {.action = "",
          .schema = "INTERSOL/" + name + "_envio_v1.xsd",
          .answer_schema = "INTERSOL/" + name + "_resposta_v1.xsd",
          .answer_namespace = "http://ws.speedgov.com.br/" + name + "_resposta_v1.xsd"};
}

const Row kIntersol{{
    .provider = "INTERSOL",
    .city = "CRATOCE",
    .service = {.send = Intersol("enviar_lote_rps"),
                .situation = Intersol("consultar_situacao_lote_rps"),
                .batch = Intersol("consultar_lote_rps"),
                .by_rps = Intersol("consultar_nfse_rps"),
                .by_number = Intersol("consultar_nfse"),
                .cancel = Intersol("cancelar_nfse"),
                .types_namespace = "http://ws.speedgov.com.br/tipos_v1.xsd",
                .answer_edits = {{"T00:00:00</Competencia>", "</Competencia>"},
                                 {"<DataHoraCancelamento>",
                                  "<InfConfirmacaoCancelamento><Sucesso>true</Sucesso><DataHora>"},
                                 {"</DataHoraCancelamento>", "</DataHora></InfConfirmacaoCancelamento>"}},
                .form = Form::kEscaped},
}};

}  // namespace
}  // namespace test
