#include "tests/journey/rows/row.h"

namespace test {
namespace {

const Row kRioDeJaneiro{{
    .provider = "RioDeJaneiro",
    .service = {.schema = "RioDeJaneiro/tipos_nfse_v01.xsd",
                .send = {.action = "http://notacarioca.rio.gov.br/RecepcionarLoteRps", .signatures = 3},
                .cancel = {.action = "http://notacarioca.rio.gov.br/CancelarNfse", .signatures = 1}},
}};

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

std::string Betha(const std::string& name) { return "BETHA/servico_" + name + "_envio_v01.xsd"; }

const Row kBetha{{
    .provider = "BETHA",
    .city = "CRICIUMA",
    .service = {.check_answers = false,  // Its published answer schemas do not compile.
                .send = {.signatures = 3, .schema = Betha("enviar_lote_rps")},
                .situation = {.schema = Betha("consultar_situacao_lote_rps")},
                .batch = {.schema = Betha("consultar_lote_rps")},
                .by_rps = {.root = "ConsultarNfsePorRpsEnvio", .schema = Betha("consultar_nfse_rps")},
                .by_number = {.schema = Betha("consultar_nfse")},
                .cancel = {.signatures = 1, .schema = Betha("cancelar_nfse")},
                .types_namespace = "",
                .answer_edits = {{"CompNfse", "ComplNfse"}},
                .wrapper = "%s"},
}};

}  // namespace
}  // namespace test
