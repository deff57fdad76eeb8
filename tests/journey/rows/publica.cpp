#include "tests/journey/rows/row.h"

namespace test {
namespace {

// Its notes have numbers of fifteen digits, which the simulated ones do not.
Journey Publica(bool synchronous) {
  return {.provider = "PUBLICA",
          .synchronous = synchronous,
          .service = {.schema = "PUBLICA/schema_nfse_v03.xsd",
                      .check_answers = false,
                      .before_validation = {{">700", ">20240000000700"}},
                      .send = {.action = "", .signatures = synchronous ? 1 : 3},
                      .situation = {.signatures = 1},
                      .batch = {.signatures = 1},
                      .by_rps = {.signatures = 1},
                      .by_number = {.signatures = 1},
                      .cancel = {.signatures = 1},
                      .form = Form::kEscaped}};
}

const Row kPublica{Publica(false)};
const Row kPublicaSynchronous{Publica(true)};

}  // namespace
}  // namespace test
