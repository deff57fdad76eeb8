#include <gmock/gmock.h>

#include "platform/text/text.h"
#include "tests/providers/rig/rig.h"

namespace test {
namespace {

using platform::ReplaceAll;
using testing::HasSubstr;
using testing::IsEmpty;

TEST(DirectOperations, ServeTheirMunicipalities) {
  for (const char* provider : {"RioDeJaneiro", "GINFES", "BETHA", "ABACO", "Curitiba", "BeloHorizonte", "GOVBR"}) {
    SCOPED_TRACE(provider);
    Rig rig(provider);
    rig.nfse.SetValidarEsquemaAntesEnvio(true);
    const std::string batch = rig.nfse.GerarXMLPorTX2(SourcePath("examples/tx2/") + provider + ".tx2");
    const auto message = nfse::ObterConteudoEscapado;
    const std::string protocol = ValueAt(message(rig.nfse.EnviarLoteRPS(rig.nfse.AssinarXML(batch, "1"))), "Protocolo");
    EXPECT_EQ(ValueAt(message(rig.nfse.ConsultarSituacaoLoteRPS(protocol)), "Situacao"), "4");
    EXPECT_EQ(ValueAt(message(rig.nfse.ConsultarNFSe("7002", "", "", "12345678909")), "InfNfse/Numero"), "7002");
    EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  }
}

TEST(BatchInProcessing, IsToldFromARejectionByTheProvidersCode) {
  for (const auto& [provider, code] : {std::pair{"GINFES", "A02"}, {"BETHA", "E92"}}) {
    SCOPED_TRACE(provider);
    Rig rig(provider);
    rig.nfse.SetValidarEsquemaAntesEnvio(true);
    const std::string protocol = rig.Send();
    for (const auto& [answered, situation] : {std::pair{code, "2"}, {"E10", "3"}}) {
      rig.Service().RejectNext(answered, "Lote");
      EXPECT_EQ(ValueAt(rig.proxy.ConsultarLote(protocol, "Cabecalho=true"), "SituacaoLote"), situation);
    }
  }
}

TEST(Ginfes, WrapsEachRequestForItsEnvironment) {
  Rig rig("GINFES");
  for (const auto& [environment, mark] :
       {std::pair{nfse::akProducao, "producao"}, {nfse::akHomologacao, "homologacao"}}) {
    rig.nfse.SetAmbiente(environment);
    rig.proxy.ConsultarLote("1", "");
    EXPECT_THAT(rig.Service().Last().http.body, HasSubstr(mark));
  }
}

TEST(Ginfes, WritesAnIssuersCpfIntoTheCnpj) {
  Rig rig("GINFES");
  std::string tx2 = platform::ReadText(SourcePath("examples/tx2/GINFES.tx2"));
  tx2 = ReplaceAll(ReplaceAll(tx2, "Cnpj=11222333000181", "Cpf=12345678909"), "CnpjPrestador=11222333000181",
                   "CpfPrestador=12345678909");
  const std::string batch = rig.proxy.GerarXMLPorTX2(rig.Write("cpf.tx2", tx2), "");
  EXPECT_EQ(nfse::ContarOcorrencias("Cnpj>CPF12345678909<", ReplaceAll(batch, "tipos_v03.xsd\">", "Cnpj>")), 3);
}

TEST(Ginfes, ReportsACancellationByItsSucesso) {
  Rig rig("GINFES");
  rig.Send();
  EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7001_2", "Cabecalho=true"), "Cancelada"), "true");
  EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7001", "Cabecalho=true"), "Cancelada"), "false");
}

TEST(Betha, SendsInstalmentsWithoutAccentsAndCancelsInItsOwnMunicipality) {
  Rig rig("BETHA");
  rig.nfse.SetRemoverAcentos(false);
  rig.Send();
  EXPECT_EQ(rig.Service().Last().Value("Parcelas/Valor"), "750.00");
  EXPECT_EQ(rig.Service().Last().Value("Tomador/RazaoSocial"), "Padaria Pao & Acai Ltda");

  rig.proxy.CancelarNota("7001", "CodigoMunicipioIBGE=1;CodigoCancelamento=1");
  EXPECT_EQ(rig.Service().Last().Value("CodigoMunicipio"), "4204608");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());

  rig.nfse.ConfiguracoesImpressao().ModoImpressao = nfse::printNFSe;
  const std::string note = "<ComplNfse><InfNfse><OutrasInformacoes>A &amp; B</OutrasInformacoes></InfNfse></ComplNfse>";
  EXPECT_THAT(rig.Run("GerarRegisterXml", {{"XML", note}}), HasSubstr("<![CDATA[A & B]]>"));
}

}  // namespace
}  // namespace test
