#include "tests/journey/rows/row.h"

namespace test {
namespace {

// Every answer's message begins with an escaped declaration.
Dialect GovBr20(const std::string& operation) {
  const std::string national = "Envio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><";
  const std::string declared = R"(<Result>?&lt;?xml version="1.0" encoding="utf-8"?&gt;&#xD;%s</Result>)";
  return {.model = Model::kAbrasf2,
          .schema = "ABRASF22/nfse_v2_02.xsd",
          .check_answers = false,
          .before_validation = {{"Envio><", national}},
          .send = {.action = "http://tempuri.org/INFSEGeracao/" + operation, .signatures = 3, .wrapper = declared},
          .batch = {.action = "http://tempuri.org/INFSEConsultas/ConsultarLoteRps", .wrapper = declared},
          .by_rps = {.action = "http://tempuri.org/INFSEConsultas/ConsultarNfsePorRps", .wrapper = declared},
          .by_number = {.action = "http://tempuri.org/INFSEConsultas/ConsultarNfsePorFaixa", .wrapper = declared},
          .cancel = {.action = "http://tempuri.org/INFSEGeracao/CancelarNfse", .wrapper = declared},
          .form = Form::kEscaped};
}

const Row kGovBr20{{.provider = "GovBR20", .service = GovBr20("RecepcionarLoteRps")}};
const Row kGovBr20Sync{{.provider = "GovBR20", .synchronous = true, .service = GovBr20("EnviarLoteRpsSincrono")}};

}  // namespace
}  // namespace test
