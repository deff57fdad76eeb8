#include "tests/journey/rows/common.h"

namespace test {
namespace {

const Row kGoiania{{
    .provider = "GOIANIA",
    .name = "GOIANIA",
    .synchronous = true,
    .service = Abrasf201({.root = "GerarNfseEnvio", .signatures = 1}),
    .refuses_printing = "impressa no portal da prefeitura",
    .refuses_cancellation = "Operação não suportada para esse município",
}};

}  // namespace
}  // namespace test
