#include "tests/journey/rows/common.h"

namespace test {
namespace {

const Row kMetropolis{{
    .provider = "METROPOLIS",
    .service = {.schema = "METROPOLIS/nfse.xsd",
                .send = {.action = "", .signatures = 1},
                .batch = {.action = ""},
                .answer_edits = kFirstEdition},
    .refuses_cancellation = kUnsupported,
}};

}  // namespace
}  // namespace test
