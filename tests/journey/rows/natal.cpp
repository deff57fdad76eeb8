#include "tests/journey/rows/row.h"

namespace test {
namespace {

const Row kNatal{{
    .provider = "NATAL",
    .service = {.schema = "NATAL/nfse.xsd",
                .send = {.action = "https://wsnfsev1.natal.rn.gov.br:8444/axis2/services/RecepcionarLoteRps",
                         .signatures = 3},
                .cancel = {.signatures = 1}},
}};

}  // namespace
}  // namespace test
