#include "tests/journey/rows/row.h"

namespace test {
namespace {

// Each message has a schema and a namespace of its own, and is signed.
Operation Ginfes(const std::string& name) {
  return {.signatures = 1,
          .schema = "GINFES/servico_" + name + "_envio_v03.xsd",
          .answer_schema = "GINFES/servico_" + name + "_resposta_v03.xsd",
          .answer_namespace = "http://www.ginfes.com.br/servico_" + name + "_resposta_v03.xsd"};
}

const Row kGinfes{{
    .provider = "GINFES",
    .city = "ITU",
    .service = {.send = Ginfes("enviar_lote_rps"),
                .situation = Ginfes("consultar_situacao_lote_rps"),
                .batch = Ginfes("consultar_lote_rps"),
                .by_rps = Ginfes("consultar_nfse_rps"),
                .by_number = Ginfes("consultar_nfse"),
                .cancel = {.key = "NumeroNfse",
                           .signatures = 1,
                           .schema = "GINFES/servico_cancelar_nfse_envio_v02.xsd",
                           .answer_schema = "",
                           .answer = "<CancelarNfseResposta><Sucesso>true</Sucesso><DataHora>{{$cancelled}}</DataHora>"
                                     "</CancelarNfseResposta>",
                           .rejection = "<CancelarNfseResposta><Sucesso>false</Sucesso><MensagemRetorno>"
                                        "<Codigo>{{$error}}</Codigo><Mensagem>{{$reason}}</Mensagem></MensagemRetorno>"
                                        "</CancelarNfseResposta>"},
                .types_namespace = "http://www.ginfes.com.br/tipos_v03.xsd",
                .answer_edits = {{"T00:00:00</Competencia>", "</Competencia>"}},
                .form = Form::kEscaped},
}};

}  // namespace
}  // namespace test
