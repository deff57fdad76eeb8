#include "tests/journey/rows/common.h"

namespace test {
namespace {

const Row kPontaGrossa{{.provider = "PontaGrossa", .service = Abrasf201({.signatures = 3})}};

const Row kPontaGrossaSync{{
    .provider = "PontaGrossa",
    .synchronous = true,
    .service = Abrasf201({.root = "GerarNfseEnvio", .signatures = 1}),
}};

}  // namespace
}  // namespace test
