/*
 * Describes TecnoSistemas as a row on the second ABRASF model, with an action of its own for
 * sending, two queries and cancellation.
 */
#include "tests/journey/rows/row.h"

namespace test {
namespace {

// The company name in `extras` is already escaped as `&amp;`, so escaping it again would change
// the name.
const Row kTecnoSistemas{{
    .provider = "TecnoSistemas",
    .extras = "RazaoSocial=A&amp;B Ltda",
    .service = {.model = Model::kAbrasf2,
                .send = {.action = "http://tempuri.org/mEnvioLoteRPSSincrono", .signatures = 2},
                .batch = {.action = "http://tempuri.org/mConsultaLoteRPS"},
                .by_rps = {.action = "http://tempuri.org/mConsultaNFSePorRPS"},
                .cancel = {.action = "http://tempuri.org/mCancelamentoNFSe", .signatures = 1}},
}};

}  // namespace
}  // namespace test
