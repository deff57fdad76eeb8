#include "tests/journey/rows/row.h"

namespace test {
namespace {

const Row kIssIntel{{
    .provider = "ISSIntel",
    .service = {.schema = "ABRASF/nfse.xsd",
                .check_answers = false,
                .send = {.signatures = 1},
                .cancel = {.signatures = 1},
                // All notes of an answer share one parent.
                .answer_edits = {{"</CompNfse><CompNfse>", ""}, {"Codigo>", "codigo>"}, {"Mensagem>", "mensagem>"}}},
}};

}  // namespace
}  // namespace test
