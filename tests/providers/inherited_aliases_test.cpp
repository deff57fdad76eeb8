// The aliases that a provider inherits and that the proxy never runs: each works with the installed files, or refuses.
#include <gmock/gmock.h>

#include "Componente/Comandos/zunCollectionItem.h"
#include "tests/journey/rows/set_up.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Gives the command the row's Extras, whole or as parameters of the same names.
void GiveCredentials(Rig& rig, const char* alias) {
  nfse::TzunParams& parameters = rig.nfse.ObterComando(alias).Parametros();
  if (parameters.Existe("Extras")) parameters.DefinirValor("Extras", rig.row.extras);
  for (const char* name : {"Login", "Senha", "FraseSecreta"}) {
    if (parameters.Existe(name)) parameters.DefinirValor(name, nfse::LerParametroExtra(rig.row.extras, name));
  }
}

TEST(InheritedAliases, SendWithoutTheProxyWhereNothingIsSigned) {
  for (const char* row : {"SISTEMAS4R_sync", "MAKERPLANET_sync", "Conam"}) {
    SCOPED_TRACE(row);
    Rig rig(row);
    GiveCredentials(rig, "EnviarLoteRPS");
    rig.Run("EnviarLoteRPS", {{"XML", rig.nfse.AssinarXML(rig.nfse.GerarXMLPorTX2(ExampleOf(rig.row)), "1")}});
    EXPECT_EQ(rig.Service().Notes().size(), 1);
    EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  }
}

TEST(InheritedAliases, ConsultWithTheServicesOwnActionAndNamespace) {
  const std::string actcon = "http://nfevaladares.portalfacil.com.br/nfseserv/webservice/servicos#";
  const std::string govbr = "http://tempuri.org/INFSEConsultas/";
  const struct {
    const char* row;
    const char* alias;
    const char* parameter;
    std::string action;
  } cases[] = {
      {"Actcon_sync", "ConsultarLoteRPS", "Protocolo", actcon + "ConsultarLoteRps"},
      {"Actcon_sync", "ConsultarNfseServicoTomado", "ConsulenteCPFCNPJ", actcon + "ConsultarNfseServicoTomado"},
      {"GovBR20", "ConsultarNFSeServicoPrestado", "NumeroNFSe", govbr + "ConsultarNfseServicoPrestado"},
      {"GovBR20", "ConsultarNfseServicoTomado", "ConsulenteCPFCNPJ", govbr + "ConsultarNfseServicoTomado"},
      {"ISSDIGITAL", "ConsultarNFSeServicoPrestado", "NumeroNFSe",
       "urn:uWebServiceIssDigitalIntf-IuWebServiceIssDigital#ConsultarNfseServicoPrestado"},
      {"TecnoSistemas", "ConsultarNfseServicoTomado", "ConsulenteCPFCNPJ",
       "http://tempuri.org/mConsultaNFSeServicosTomadosIntermediados"},
      {"Conam", "ConsultarSituacaoLoteRPS", "Protocolo", "NFeaction/AWS_NFE.CONSULTAPROTOCOLO"},
  };
  for (const auto& [name, alias, parameter, action] : cases) {
    SCOPED_TRACE(action);
    Journey row = JourneyNamed(name);
    row.service.by_number.action.reset();
    row.service.others = {{.root = "ws_nfe.CONSULTAPROTOCOLO", .answer_schema = "", .answer = "<R/>"}};
    Rig rig(row);
    GiveCredentials(rig, alias);
    rig.Run(alias, {{parameter, kCnpj}});
    EXPECT_EQ(rig.Service().Last().action, action);
    EXPECT_THAT(rig.Service().Last().http.body, Not(HasSubstr("homologacao")));
    EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  }
}

TEST(InheritedAliases, RefuseWhatTheServiceLacks) {
  for (const auto& [row, alias] : Edits{{"El", "ConsultarNfseServicoTomado"},
                                        {"ISSDIGITAL", "ConsultarNfseServicoTomado"},
                                        {"Consist", "ConsultarLoteRPS"},
                                        {"Conam", "ConsultarNFSe"}}) {
    Rig rig(row);
    EXPECT_THAT(([&rig, alias = alias] { rig.Run(alias); }), Raises<nfse::EzunNFSeOperacaoIndisponivelException>())
        << row;
  }
}

}  // namespace
}  // namespace test
