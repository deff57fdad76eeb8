/*
 * Builds the Tinus row by describing six operations in turn, where each call also adds the edits
 * that fit its request to the schema.
 */
#include "tests/journey/rows/common.h"

namespace test {
namespace {

// The published schema has the content of each Arg under the model's root, and "id" where the service has "Id".
Journey Tinus() {
  Journey journey{.provider = "Tinus",
                  .service = {.schema = "Tinus/nfsetempuri.xsd",
                              .before_validation = {{"<Arg>", ""}, {"</Arg>", ""}, kLowerCaseId.front()},
                              .answer_edits = kLowerCaseId,
                              .wrapper = "%s"}};
  Dialect& service = journey.service;
  // Replaces the operation and records how its root is renamed for validation. `service` refers to
  // the local journey, so the changes are in what Tinus returns.
  const auto describe = [&](Operation& operation, const std::string& name, const std::string& root, int signatures) {
    operation = {
        .root = name, .action = "http://www.tinus.com.br/WSNFSE." + name + "." + name, .signatures = signatures};
    // The pattern has no opening bracket, so it matches start and end tags alike. Its last
    // character marks the end of the name: "ConsultarNfse>" does not match inside
    // "ConsultarNfsePorRps>", which needs a different root.
    for (const char* end : {" ", ">"}) service.before_validation.emplace_back(name + end, root + end);
  };
  describe(service.send, "RecepcionarLoteRps", "EnviarLoteRpsEnvio", 3);
  describe(service.situation, "ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsEnvio", 0);
  describe(service.batch, "ConsultarLoteRps", "ConsultarLoteRpsEnvio", 0);
  describe(service.by_rps, "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio", 0);
  describe(service.by_number, "ConsultarNfse", "ConsultarNfseEnvio", 0);
  describe(service.cancel, "CancelarNfse", "CancelarNfseEnvio", 1);
  return journey;
}

const Row kTinus{Tinus()};

}  // namespace
}  // namespace test
