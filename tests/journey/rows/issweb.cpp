#include "tests/journey/rows/row.h"

namespace test {
namespace {

const Row kIssWeb{{
    .provider = "ISSWEB",
    .synchronous = true,
    .extras = "Senha=s3<gr&do;ChavePrivada=pr1v&da;CodigoVerificacao=VERI7001",
    .service = {.model = Model::kAbrasf2,
                .send = {.root = "GerarNfseEnvio", .action = "http://nfse.abrasf.org.br/GerarNfse"}},
}};

}  // namespace
}  // namespace test
