#include <gmock/gmock.h>

#include "platform/text/text.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using platform::ReplaceFirst;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

TEST(Cancellation, CarriesTheProvidersCodeAndMunicipality) {
  for (const auto& [provider, key, extras, code, municipality] : {
           std::tuple{"ABACO", "7", "", "MC01", "4304606"},
           {"ABACO", "7", "CodigoCancelamento=E01", "E01", "4304606"},
           {"TIPLAN", "7_1", "CodigoCancelamento=9", "1", "2611606"},
           {"BeloHorizonte", "7", "", "2", "3106200"},
           {"BeloHorizonte", "7_1", "", "1", "3106200"},
           {"TecnoSistemas", "7", "CodigoMunicipio=1", "1", "4308201"},
       }) {
    SCOPED_TRACE(provider);
    Rig rig(provider);
    rig.proxy.CancelarNota(key, extras);
    EXPECT_EQ(rig.Service().Last().Value("IdentificacaoNfse/Numero"), "7");
    EXPECT_EQ(rig.Service().Last().Value("CodigoCancelamento"), code);
    EXPECT_EQ(rig.Service().Last().Value("CodigoMunicipio"), municipality);
  }
}

TEST(Homologation, IsRefusedWhereThereIsNone) {
  Rig tiplan("TIPLAN");
  EXPECT_EQ(tiplan.Run("RetornaChave", {{"NumeroNFSe", "10"}, {"CodigoCancelamento", "2"}}), "10_2");
  EXPECT_THAT([&] { tiplan.proxy.CancelarNota("10", ""); }, Raises("código de cancelamento na chave"));
  tiplan.nfse.SetAmbiente(nfse::akHomologacao);
  EXPECT_THAT([&] { tiplan.Send(); }, Raises<nfse::EzunNFSeProxyException>("Não existem servidores de Homologação"));

  Rig govbr("GOVBR");
  govbr.nfse.SetAmbiente(nfse::akHomologacao);
  EXPECT_EQ(govbr.Send(), "900001");
  govbr.SetServer("NFSe", "");
  EXPECT_THAT([&] { govbr.Send(); }, Raises<nfse::EzunNFSeProxyException>("Não existem servidores de Homologação"));
}

TEST(BatchHeader, ReadsTheProvidersOwnSigns) {
  const auto header = [](const char* provider, const std::string& answer, const char* path) {
    Rig rig(provider);
    rig.Service().ReplyNext({.body = answer});
    return ValueAt(rig.proxy.ConsultarLote("1", "Cabecalho=true"), path);
  };
  EXPECT_EQ(header("GOVBR", "<R><ListaNfse/></R>", "SituacaoLote"), "2");
  EXPECT_EQ(header("EReceita", "<MensagemRetorno><Codigo>E92</Codigo></MensagemRetorno>", "SituacaoLote"), "2");
  EXPECT_EQ(header("ABACO",
                   "<CompNfse><InfNfse><Numero>5</Numero><OutrasInformacoes>NOTA CANCELADA EM: 01/02/2024"
                   "</OutrasInformacoes></InfNfse></CompNfse>",
                   "NotasCanceladas/NumeroNfse"),
            "5");
}

TEST(GovBr, RefusesValidationBeforeSending) {
  Rig rig("GOVBR");
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  EXPECT_THAT([&] { rig.Send(); }, Raises("validar esquema antes do envio não está disponível"));
}

TEST(BeloHorizonte, KeepsEachBatchToItsKindOfSend) {
  Rig rig("BeloHorizonte");
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  const std::string tx2 = SourcePath("examples/tx2/BeloHorizonte.tx2");
  const std::string synchronous = rig.Sign(rig.proxy.GerarXMLPorTX2(tx2, "NomeServico=gerarnfseenvio"));
  using Wrong = nfse::EzunNFSeXmlInvalidoServico;
  EXPECT_THAT([&] { rig.proxy.Enviar(synchronous, ""); }, Raises<Wrong>("utilizar o envio Síncrono."));
  EXPECT_THAT([&] { rig.proxy.EnviarSincrono(rig.Sign(), ""); }, Raises<Wrong>("utilizar o envio Assíncrono."));
  EXPECT_THAT([&] { rig.proxy.GerarXMLPorTX2(tx2, "NomeServico=Outro"); }, Raises("NomeServico \"Outro é inválido."));
  EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());

  rig.nfse.ConsultarNFSe("", "", "", "123.456.789-09");
  EXPECT_EQ(rig.Service().Last().Value("Tomador/Cpf"), "12345678909");
  EXPECT_THAT(rig.Service().Last().http.body, HasSubstr("<ws:ConsultarNfseRequest "));
}

TEST(Curitiba, ReadsFieldsFromItsOwnNoteElement) {
  Rig rig("Curitiba");
  const std::string notes = rig.proxy.ConsultarLote(rig.Send(), "");
  EXPECT_EQ(rig.Run("RetornaCampoComum", {{"XML", notes}, {"CampoComum", "3"}, {"Indice", "2"}}), "7002");
}

TEST(TecnoSistemas, BuildsItsOwnIdsAndNamesTheCompany) {
  Rig rig("TecnoSistemas");
  rig.Send(rig.Sign(ReplaceFirst(rig.Generate(), " Id=\"L1\"", "")));
  EXPECT_EQ(rig.Service().Last().Value("LoteRps/@Id"),
            "12024"
            "11222333000181"
            "0000000000000001");
  EXPECT_EQ(rig.Service().Last().Value("tcDeclaracaoPrestacaoServico/InfDeclaracaoPrestacaoServico/@Id"),
            "111222333000181"
            "0000000000000001");

  rig.proxy.ConsultarNota("7001", rig.row.extras);
  EXPECT_EQ(rig.Service().Last().Value("Prestador/RazaoSocial"), "A&B Ltda");
  EXPECT_EQ(rig.Service().Last().Value("NumeroNfseFinal"), "7001");
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1", ""); }, Raises<nfse::EzunNFSeCollectionException>("RazaoSocial="));
}

TEST(Substitution, OfAbrasf21SignsTheOrderAndOneRps) {
  Rig rig("Abrasf21");
  const auto substitute = [&](const std::string& xml) {
    rig.Run("SubstituirNFSe", {{"XML", xml}, {"NumeroNFSe", "12"}});
  };
  std::string batch = rig.Generate();
  using Wrong = nfse::EzunNFSeXmlInvalidoServico;
  EXPECT_THAT([&] { substitute(batch); }, Raises<Wrong>("mais de um RPS"));
  EXPECT_THAT([&] { substitute("<Rps/>"); }, Raises<Wrong>("Não foi encontrado RPS"));
  EXPECT_THAT([&] { substitute("<InfDeclaracaoPrestacaoServico/>"); }, Raises<Wrong>("está vazio"));

  substitute(nfse::ObterXmlElementoNFSe(batch, "Rps"));
  EXPECT_THAT(rig.Service().Last().signatures, ElementsAre("InfPedidoCancelamento", "InfDeclaracaoPrestacaoServico"));
  EXPECT_EQ(rig.Service().Last().Value("CodigoCancelamento"), "1");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(Substitution, OfEReceitaIsASynchronousSendThatNamesTheNote) {
  Rig rig("EReceita_sync");
  const std::string tx2 = ReplaceFirst(platform::ReadText(SourcePath("examples/tx2/EReceita-sincrono.tx2")),
                                       "Status=", "NumeroNfseSubstituida=12\nStatus=");
  const std::string rps = rig.Sign(rig.proxy.GerarXMLPorTX2(rig.Write("a.tx2", tx2), "EnvioSincrono=true"));
  EXPECT_THAT([&] { rig.proxy.Enviar(rps, ""); }, Raises("apenas pelo método de envio síncrono"));

  rig.Send(rps);
  const Exchange sent = rig.Service().Last();
  EXPECT_EQ(sent.action, "https://www.ereceita.net.br/SubstituirNfse");
  EXPECT_EQ(sent.Value("IdentificacaoNfse/Numero") + "/" + sent.Value("CodigoCancelamento"), "12/2");
  EXPECT_THAT(sent.signatures,
              ElementsAre("InfPedidoCancelamento", "InfDeclaracaoPrestacaoServico", "SubstituicaoNfse"));
  EXPECT_THAT(sent.faults, IsEmpty());
}

}  // namespace
}  // namespace test
