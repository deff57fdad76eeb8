#include "tests/journey/rows/row.h"

namespace test {
namespace {

const Row kCuritiba{{
    .provider = "Curitiba",
    .service = {.schema = "Curitiba/nfse.xsd",
                .check_answers = false,  // They follow the WSDL.
                .before_validation = {{"https://www.e-governeapps2.com.br/",
                                       "http://isscuritiba.curitiba.pr.gov.br/iss/nfse.xsd"},
                                      {" Id=", " id="},
                                      {"#\" id=", "#\" Id="}},  // A Signature keeps its "Id".
                .send = {.action = "https://www.e-governeapps2.com.br/RecepcionarLoteRps", .signatures = 3},
                .cancel = {.signatures = 1},
                .answer_edits = {{"CompNfse", "tcCompNfse"}}},
}};

}  // namespace
}  // namespace test
