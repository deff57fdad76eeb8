#include <fmt/core.h>

#include "tests/journey/rows/row.h"

namespace test {
namespace {

Journey IssDigital(bool synchronous) {
  const std::string credentials = "<Senha>s3&lt;gr&amp;do</Senha><FraseSecreta>abre-te</FraseSecreta>";
  return {.provider = "ISSDIGITAL",
          .synchronous = synchronous,
          .extras = "Senha=s3<gr&do;FraseSecreta=abre-te",
          .secrets = {"abre-te"},
          .service = {.model = Model::kAbrasf2,
                      .schema = Abrasf2().schema,
                      .check_answers = false,
                      .before_validation = {{credentials, ""}, {"<Producao>1</Producao>", ""}},
                      .send = {.action = fmt::format("urn:uWebServiceIssDigitalIntf-IuWebServiceIssDigital#{}",
                                                     synchronous ? "GerarNfse" : "RecepcionarLoteRps")},
                      .answer_edits = {{"<MensagemRetorno>", ""}, {"</MensagemRetorno>", ""}}}};
}

const Row kIssDigital{IssDigital(false)};
const Row kIssDigitalSync{IssDigital(true)};

}  // namespace
}  // namespace test
