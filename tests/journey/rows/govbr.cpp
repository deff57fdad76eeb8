#include "tests/journey/rows/common.h"

namespace test {
namespace {

const Row kGovBr{{
    .provider = "GOVBR",
    .city = "CONTAGEM",
    .service = {.schema = "GOVBR/Schema.xsd",
                .send = {.action = "http://tempuri.org/INFSEGeracao/RecepcionarLoteRps", .signatures = 3},
                .batch = {.action = "http://tempuri.org/INFSEConsultas/ConsultarLoteRps"},
                .cancel = {.action = "http://tempuri.org/INFSEGeracao/CancelarNfse", .signatures = 1},
                .answer_edits = kLowerCaseId},
}};

}  // namespace
}  // namespace test
