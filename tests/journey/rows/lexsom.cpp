#include "tests/journey/rows/common.h"

namespace test {
namespace {

const Row kLexsom{{
    .provider = "Lexsom",
    .city = "FOZDOIGUACU",
    .service = {.schema = "Lexsom/NFSE.xsd",
                .send = {.action = "http://tempuri.org/RecebeLoteRPS", .signatures = 3},
                .batch = {.action = "http://tempuri.org/ConsultarLoteRPS"},
                .by_rps = {.action = "http://tempuri.org/ConsultarNFSEPorRPS"},
                .cancel = {.action = "http://tempuri.org/CancelamentoNFSE", .signatures = 1},
                .answer_edits = kLowerCaseId},
}};

}  // namespace
}  // namespace test
