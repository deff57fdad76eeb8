#include "tests/journey/rows/common.h"

namespace test {
namespace {

Operation IssNet(const std::string& action, const std::string& message, int signatures = 0) {
  return {.action = "http://www.issnetonline.com.br/webservice/nfd/" + action,
          .signatures = signatures,
          .schema = "ISSNETONLINE/servico_" + message + "_envio.xsd"};
}

const Row kIssNetOnline{{
    .provider = "ISSNETONLINE",
    .city = "APARECIDADEGOIANIA",
    .service = {.send = IssNet("RecepcionarLoteRps", "enviar_lote_rps", 1),
                .situation = IssNet("ConsultarSituacaoLoteRPS", "consultar_situacao_lote_rps"),
                .batch = IssNet("ConsultarLoteRps", "consultar_lote_rps"),
                .by_rps = IssNet("ConsultarNFSePorRPS", "consultar_nfse_rps"),
                .by_number = IssNet("ConsultarNfse", "consultar_nfse"),
                .cancel = IssNet("CancelarNfse", "cancelar_nfse", 1),
                .types_namespace = "http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_complexos.xsd",
                .answer_edits = kFirstEdition,
                .form = Form::kEscaped},
    .cancel_key = "{{$number}}_5201405",
}};

}  // namespace
}  // namespace test
