/*
 * Defines one constant row: a send with three signatures, a cancellation with one, and answers
 * whose Id attributes the shared edits turn to lower case.
 */
#include "tests/journey/rows/common.h"

namespace test {
namespace {

const Row kAbaco{{
    .provider = "ABACO",
    .city = "CANOAS",
    .service = {.schema = "ABACO/nfse_v2010.xsd",
                .send = {.action = "http://www.e-nfs.com.braction/ARECEPCIONARLOTERPS.Execute", .signatures = 3},
                .cancel = {.action = "http://www.e-nfs.com.braction/ACANCELARNFSE.Execute", .signatures = 1},
                .answer_edits = kLowerCaseId},
}};

}  // namespace
}  // namespace test
