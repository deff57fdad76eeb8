#include "tests/journey/rows/common.h"

namespace test {
namespace {

const Row kFissLex{{
    .provider = "FissLex",
    .service = {.schema = "FissLex/nfse.xsd",
                .send = {.signatures = 3},
                .cancel = {.signatures = 1},
                .answer_edits = kLowerCaseId,
                .form = Form::kEscaped,
                .inner_declaration = true},
}};

}  // namespace
}  // namespace test
