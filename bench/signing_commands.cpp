// Each signing command, from the batch's text to the signed text, with a signature for every RPS and one for the batch.
#include <fmt/core.h>

#include <stdexcept>

#include "Base/zunNFSeUtils.h"
#include "Componente/zunAssinadorKelvarn.h"
#include "Componente/zunNFSe.h"
#include "bench/bench.h"
#include "brunex/zunBrunex.h"
#include "tests/host/host.h"

namespace {

struct Command {
  std::string title;
  std::string provider;
  std::string alias;  // Empty: TzunAssinarXML, which only variants register.
  // Chooses the example TX2 and the mapping file, and may differ from the provider that the host
  // is set up for.
  std::string batch_model;
  std::string section;
};

void Measure(const Command& command) {
  const test::Host host({.provider = command.provider});
  nfse::TzunNFSe component;
  component.LoadConfig();
  const auto certificate = component.ObterBrunex().PrepararCertificado();
  nfse::TzunAssinarXML unregistered;

  const auto measure = [&](int count) {
    const std::string xml = bench::Tx2ToXml(
        command.batch_model, host.Write("lote.tx2", bench::Tx2Batch(command.batch_model, count)), command.section);
    // The XML is captured by copy because the returned work outlives this call of `measure`. The
    // rest is captured by reference and lives until Measure() ends.
    const auto sign = [&, xml] {
      nfse::TzunCollectionItem& item = command.alias.empty() ? unregistered : component.ObterComando(command.alias);
      // Batches converted by another section than ENVIAR are signed with a batch number as well.
      return command.section == "ENVIAR" ? item.Executar(component, {{"XML", xml}})
                                         : item.Executar(component, {{"XML", xml}, {"NumeroLote", "1"}});
    };
    // A trial run before any timing: 50 RPS must give 51 signatures. A command that skipped some
    // would otherwise pass as a fast one.
    if (nfse::ContarOcorrencias("</SignatureValue>", sign()) != count + 1) {
      throw std::runtime_error(command.title + " did not sign every RPS and the batch");
    }
    bench::Compare(fmt::format("{}, {} RPS / the bare RSA operations", command.title, count), 2, sign, [&] {
      for (int i = 0; i <= count; ++i) certificate->SignSha1("digest");
    });
    return bench::Work(sign);
  };
  const bench::Work small = measure(50);
  // measure(500) is an argument and so runs first, printing its own figure before this one. Ten
  // times the RPS may take up to 12 times as long, which allows linear growth but not quadratic.
  bench::Compare(command.title + ", 500 RPS / 50 RPS", 12, measure(500), small);
}

const bench::Subject subject("signing_commands", [] {
  Measure({"ABRASF AssinarXML", "ABRASF", "AssinarXML", "ABRASF", "XMLENVIO"});
  // This one signs the RPS of the 2.02 model only.
  Measure({"ABRASF proxy", "ABRASF", "AssinarXML_ViaProxy", "ABRASF22", "ENVIAR"});
  // The same alias as above, now with the provider matching the batch's model.
  Measure({"ABRASF22 proxy", "ABRASF22", "AssinarXML_ViaProxy", "ABRASF22", "ENVIAR"});
  Measure({"Kelvarn AssinarXML", "ABRASF", "", "ABRASF", "XMLENVIO"});
});

}  // namespace
