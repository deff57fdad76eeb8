/*
 * Defines an asynchronous and a synchronous row that share one dialect and differ in the root of
 * the send and the synchronous flag.
 */
#include "tests/journey/rows/row.h"

namespace test {
namespace {

// DataHoraCancelamento is matched without brackets, so one pair renames both its tags;
// Cancelamento gains a parent and needs a pair for each tag.
Dialect BeloHorizonte(const char* root) {
  return {.schema = "BeloHorizonte/nfse.xsd",
          .send = {.root = root, .signatures = 3},
          .cancel = {.signatures = 1},
          .answer_edits = {{"<Nfse>", "<Nfse versao=\"1.00\">"},
                           {"<Cancelamento>", "<RetCancelamento><NfseCancelamento versao=\"1.00\">"},
                           {"</Cancelamento>", "</NfseCancelamento></RetCancelamento>"},
                           {"DataHoraCancelamento", "DataHora"}}};
}

const Row kBeloHorizonte{{.provider = "BeloHorizonte", .service = BeloHorizonte("EnviarLoteRpsEnvio")}};
const Row kBeloHorizonteSync{
    {.provider = "BeloHorizonte", .synchronous = true, .service = BeloHorizonte("GerarNfseEnvio")}};

}  // namespace
}  // namespace test
