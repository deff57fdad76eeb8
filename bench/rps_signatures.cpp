// The providers whose RPS each carry the digest or signature of a text: from the batch's text to the signed text.
#include "Componente/zunNFSe.h"
#include "Componente/zunProxyNFSe.h"
#include "bench/bench.h"
#include "tests/host/host.h"

namespace {

void Measure(const std::string& provider) {
  const test::Host host({.provider = provider});
  nfse::TzunNFSe component;
  component.LoadConfig();
  nfse::TzunProxyNFSe proxy(&component);
  const auto signing = [&](int count) -> bench::Work {
    const std::string xml = proxy.GerarXMLPorTX2(host.Write("lote.tx2", bench::Tx2Batch(provider, count)), "");
    return [&proxy, xml] { proxy.AssinarXML(xml, ""); };
  };
  bench::Compare(provider + ", signing 500 RPS / 50 RPS", 12, signing(500), signing(50));
}

const bench::Subject subject("rps_signatures", [] {
  Measure("DSF");
  Measure("SaoPaulo");
});

}  // namespace
