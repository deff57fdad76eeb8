#include "tests/journey/rows/common.h"

namespace test {
namespace {

const Row kMaringa{{
    .provider = "Maringa",
    .name = "Maringa",
    .synchronous = true,
    .service = Abrasf201({.root = "EnviarLoteRpsSincronoEnvio", .signatures = 1}),
}};

}  // namespace
}  // namespace test
