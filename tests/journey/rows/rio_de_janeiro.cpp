#include "tests/journey/rows/row.h"

namespace test {
namespace {

const Row kRioDeJaneiro{{
    .provider = "RioDeJaneiro",
    .service = {.schema = "RioDeJaneiro/tipos_nfse_v01.xsd",
                .send = {.action = "http://notacarioca.rio.gov.br/RecepcionarLoteRps", .signatures = 3},
                .cancel = {.action = "http://notacarioca.rio.gov.br/CancelarNfse", .signatures = 1}},
}};

}  // namespace
}  // namespace test
