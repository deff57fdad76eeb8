/*
 * Describes TIPLAN as one row, set in Recife, with three signatures for sending and one for
 * cancellation.
 */
#include "tests/journey/rows/row.h"

namespace test {
namespace {

// For note 7001 the cancellation key is "7001_2".
const Row kTiplan{{
    .provider = "TIPLAN",
    .city = "RECIFE",
    .service = {.schema = "TIPLAN/Tipos_NFSe_v01.xsd",
                .send = {.action = "http://nfse.recife.pe.gov.br/RecepcionarLoteRps", .signatures = 3},
                .cancel = {.signatures = 1}},
    .cancel_key = "{{$number}}_2",
}};

}  // namespace
}  // namespace test
