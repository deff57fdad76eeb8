#include "tests/journey/rows/row.h"

namespace test {
namespace {

const Row kGovDigital{{
    .provider = "GovDigital",
    .name = "GovDigital",
    .synchronous = true,
    .service = {.model = Model::kAbrasf2,
                .schema = "GovDigital/nfse.xsd",
                .check_answers = false,  // Its notes repeat the RPS's signature, and the simulated ones do not.
                .send = {.root = "GerarNfseEnvio", .action = "http://nfse.abrasf.org.br/GerarNfse", .signatures = 1}},
    .refuses_consultation = "não é suportada",
    .refuses_cancellation = "não é suportada",
}};

}  // namespace
}  // namespace test
