// The two national models.
#include "tests/journey/rows/row.h"

namespace test {
namespace {

// The prefix already ends in a slash, so `operation` must come without one.
std::string Action(const char* operation) { return std::string("http://nfse.abrasf.org.br/") + operation; }

// Takes the model by value and replaces four of its operations whole, so whatever the model had
// set in them is dropped while its other fields stay. The caller chooses the signatures of the
// send; the single one of the cancellation is fixed here.
Dialect Service(Dialect model, Operation send) {
  model.send = std::move(send);
  model.batch = {.action = Action("ConsultarLoteRps")};
  model.by_rps = {.action = Action("ConsultarNfsePorRps")};
  model.cancel = {.action = Action("CancelarNfse"), .signatures = 1};
  return model;
}

// Through the proxy, version 1.0 signs the batch alone.
const Row kAbrasf{{
    .provider = "ABRASF",
    .service = Service(Abrasf1(), {.action = Action("RecepcionarLoteRps"), .signatures = 1}),
}};

const Row kAbrasf22{{
    .provider = "ABRASF22",
    .service = Service(Abrasf2(), {.action = Action("RecepcionarLoteRps"), .signatures = 3}),
}};

const Row kAbrasf22Sync{{
    .provider = "ABRASF22",
    .synchronous = true,
    .service = Service(Abrasf2(), {.root = "GerarNfseEnvio", .action = Action("GerarNfse"), .signatures = 1}),
}};

}  // namespace
}  // namespace test
