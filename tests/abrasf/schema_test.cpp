// The installed schemas must accept whatever the commands send, or validation before sending would stop good requests.
#include "platform/xml/schema.h"

#include "Componente/Comandos/zunCollectionItem.h"
#include "tests/abrasf/common.h"

namespace test {
namespace {

// Sends the requests of both models through one rig each, then checks the recorded messages
// against the schema installed for that provider.
TEST(OwnSchema, AcceptsEveryRequest) {
  for (const std::string provider : {"ABRASF", "ABRASF22"}) {
    Rig rig(provider);
    const std::string protocol = rig.Send();
    rig.proxy.ConsultarLote(protocol, "");
    rig.proxy.ConsultarNFSePorRPS("1", "NF", "1", "");
    rig.proxy.ConsultarNota("7001",
                            "DataInicial=2024-03-01;DataFinal=2024-03-31;TomadorCPFCNPJ=11444777000161;TomadorIM=1");
    rig.proxy.CancelarNota("7001_1", "");
    // The sixth request differs: each model has a consultation of its own here.
    if (provider == "ABRASF") {
      rig.nfse.ConsultarSituacaoLoteRPS(protocol);
    } else {
      rig.nfse.ObterComando("ConsultarNfseServicoTomado")
          .Executar(rig.nfse, {{"ConsulenteCPFCNPJ", "12345678909"}, {"ConsulenteIM", "1"}});
    }

    const platform::xml::Schema schema(rig.Path("Esquemas/" + provider + "/nfse.xsd"));
    // Six calls were made above. Fewer exchanges would mean that the loop below checks less than
    // it seems to, or nothing at all.
    ASSERT_GE(rig.Service().Exchanges().size(), 6U);
    for (const Exchange& exchange : rig.Service().Exchanges()) {
      EXPECT_THAT(schema.Validate(platform::xml::Document::Parse(exchange.message)), IsEmpty()) << exchange.root;
    }
  }
}

}  // namespace
}  // namespace test
