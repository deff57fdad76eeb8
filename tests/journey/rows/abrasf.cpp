// The two national models.
#include "tests/journey/rows/row.h"

namespace test {
namespace {

const Row kAbrasf{{
    .provider = "ABRASF",
    .service = {.schema = "ABRASF/nfse.xsd", .send = {.signatures = 1}, .cancel = {.signatures = 1}},
}};

const Row kAbrasf22{{
    .provider = "ABRASF22",
    .service = {.model = Model::kAbrasf2,
                .schema = "ABRASF22/nfse_v2_02.xsd",
                .send = {.signatures = 3},
                .cancel = {.signatures = 1}},
}};

const Row kAbrasf22Sync{{
    .provider = "ABRASF22",
    .synchronous = true,
    .service = {.model = Model::kAbrasf2,
                .schema = "ABRASF22/nfse_v2_02.xsd",
                .send = {.root = "GerarNfseEnvio", .signatures = 1},
                .cancel = {.signatures = 1}},
}};

}  // namespace
}  // namespace test
