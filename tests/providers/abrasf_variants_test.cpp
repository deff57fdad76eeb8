#include <gmock/gmock.h>

#include "platform/text/text.h"
#include "tests/journey/rows/set_up.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using platform::ReplaceAll;
using platform::ReplaceFirst;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The fields that the example batches leave out.
std::string OptionalFields(Model model) {
  const std::string fields =
      "RegimeEspecialTributacao=1 NumeroRpsSubstituido=9 SerieRpsSubstituido=NF TipoRpsSubstituido=1 ValorDeducoes=1 "
      "ValorInss=1 ValorIr=1 ValorCsll=1 OutrasRetencoes=1 DescontoIncondicionado=1 DescontoCondicionado=2 "
      "InscricaoMunicipalTomador=77 RazaoSocialIntermediario=Elo CnpjIntermediario=11444777000161 "
      "InscricaoMunicipalIntermediario=5 CodigoObra=OB1 Art=A1 ";
  const char* own = model == Model::kAbrasf1
                        ? "ValorIssRetido=1 "
                        : "ResponsavelRetencao=1 CodigoPaisServico=1058 NumeroProcesso=12 CodigoPaisTomador=1058 ";
  return ReplaceAll(fields + own, " ", "\n");
}

TEST(AnRpsWithEveryField, FitsThePublishedSchemaAndKeepsItsTextAndLines) {
  for (const auto& [provider, line_break] : {std::pair{"ABRASF", " "},
                                             {"ABRASF22", "\n"},
                                             {"ABACO", "#BR#"},
                                             {"Curitiba", "\n"},
                                             {"RioDeJaneiro", "\n"},
                                             {"TIPLAN", "\n"},
                                             {"BeloHorizonte", "|"},
                                             {"GINFES", "\n"},
                                             {"DEVEL", "\n"},
                                             {"BETHA", "\n"},
                                             {"GOVBR", "\n"},
                                             {"Abrasf21", "&lt;br /&gt;"},
                                             {"GovDigital", "#$D#$A"},
                                             {"TecnoSistemas", "\n"}}) {
    SCOPED_TRACE(provider);
    Journey row = JourneyNamed(provider);
    row.service.check_answers = false;  // A simulated note repeats its RPS, where some schemas give it other elements.
    Rig rig(row);
    rig.nfse.SetValidarEsquemaAntesEnvio(rig.row.provider != "GOVBR");
    const Model model = rig.row.service.model;
    const std::string text = "P&D|<a id=\"1\"> ]]> 100%s||";
    const std::string tx2 = ReplaceFirst(platform::ReadText(ExampleOf(rig.row)),
                                         "Discriminacao=", OptionalFields(model) + "Discriminacao=" + text);
    rig.Send(
        rig.Sign(rig.proxy.GerarXMLPorTX2(rig.Write("a.tx2", tx2), rig.row.synchronous ? "EnvioSincrono=true" : "")));
    EXPECT_THAT(rig.Service().Last().Value("Discriminacao"), testing::StartsWith(ReplaceAll(text, "|", line_break)));
    EXPECT_EQ(rig.Service().Last().Value("IntermediarioServico/Cnpj|Intermediario/Cnpj"), "11444777000161");

    rig.proxy.ConsultarNota("7001", rig.row.extras);
    rig.Run(model == Model::kAbrasf1 ? "ConsultarNFSe" : "ConsultarNFSeServicoPrestado",
            {{"DataInicial", "2024-01-01"},
             {"DataFinal", "2024-12-31"},
             {"TomadorCPFCNPJ", "12345678909"},
             {"IntermediarioRazaoSocial", "Elo -- ?> Cia"},
             {"IntermediarioCPFCNPJ", "12345678909"}});
    EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  }
}

TEST(SynchronousSend, IsRefusedWhereThereIsNone) {
  for (const char* provider :
       {"ABACO", "Curitiba", "RioDeJaneiro", "TIPLAN", "GINFES", "DEVEL", "BETHA", "GOVBR", "TecnoSistemas"}) {
    Rig rig(provider);
    EXPECT_THAT([&] { rig.proxy.EnviarSincrono("<a/>", ""); },
                Raises<nfse::EzunNFSeEnvioSincronoInexistente>("não disponível para este padrão"))
        << provider;
  }
}

TEST(Cancellation, ThatIsRefusedMayRepeatTheOrder) {
  Rig rig("BETHA");
  rig.Service().ReplyNext({.body = "<Confirmacao><InfPedidoCancelamento/><Sucesso>false</Sucesso></Confirmacao>"});
  EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7", "Cabecalho=true"), "Cancelada"), "false");
}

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
  EXPECT_EQ(header("Curitiba",
                   "<NfseCancelamento><IdentificacaoNfse><Numero>0</Numero></IdentificacaoNfse></NfseCancelamento>",
                   "NotasCanceladas"),
            "");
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

TEST(CommonFields, AreReadFromTheProvidersOwnNoteElement) {
  for (const char* provider : {"Curitiba", "BETHA"}) {
    Rig rig(provider);
    const std::string notes = rig.proxy.ConsultarLote(rig.Send(), "");
    EXPECT_EQ(rig.Run("RetornaCampoComum", {{"XML", notes}, {"CampoComum", "3"}, {"Indice", "2"}}), "7002") << provider;
  }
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
