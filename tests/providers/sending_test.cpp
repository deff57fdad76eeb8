// Generating, signing and sending, in tables across the providers.
#include <gmock/gmock.h>

#include "Base/zunNFSeUtils.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "tests/journey/rows/set_up.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using platform::ReplaceAll;
using platform::ReplaceFirst;
using testing::AllOf;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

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

TEST(FragmentProviders, DelimitOnlyTheOuterRps) {
  const auto delimited = [](const char* row) {
    Rig rig(row);
    return rig.proxy.GerarXMLPorTX2(ExampleOf(rig.row), "Delimitador=#");
  };
  const std::string batch = delimited("PontaGrossa");
  EXPECT_THAT(batch, AllOf(HasSubstr("<ListaRps>#<Rps>"), HasSubstr("</Rps>#<Rps>"), HasSubstr("</Rps>#</ListaRps>")));
  EXPECT_EQ(nfse::ContarOcorrencias("#", batch), 3);
  EXPECT_THAT(delimited("GOIANIA"), AllOf(HasSubstr("#<Rps><InfDeclaracao"), HasSubstr("</Rps>#</GerarNfseEnvio>")));
}

TEST(LineBreak, ReachesTheMunicipalityUnderAGoodSignature) {
  for (const auto& [provider, line_break] : {std::pair{"AUAD", "\r"},
                                             {"METROPOLIS", "\r"},
                                             {"TECSYSTEM", "<BR>"},
                                             {"ISSNETONLINE", "<br>"},
                                             {"Prodata", "&lt;br /&gt;"},
                                             {"GovBR20", "\r"}}) {
    SCOPED_TRACE(provider);
    Rig rig(provider);
    rig.nfse.SetValidarEsquemaAntesEnvio(provider != std::string_view("AUAD"));
    rig.nfse.ConfiguracoesImpressao().LineDelimiter = " de software ";
    EXPECT_EQ(rig.Send(), "900001");
    EXPECT_THAT(rig.Service().Last().Value("Discriminacao"), HasSubstr(line_break + std::string("de gest")));
  }
}

TEST(OneWayOfSending, ValidatesTheExampleAndRefusesTheOtherSend) {
  for (const auto& [provider, element, refusal] :
       {std::tuple{"EQUIPLANO", "nrLote", "Envio Síncrono de NFS-e não disponível"},
        {"Governa", "tsNumRps", "Envio Assíncrono de NFS-e não disponível"},
        {"El", "QuantidadeRps", "Envio Síncrono de NFS-e não disponível"},
        {"Consist", "", "Envio Assíncrono de NFS-e não disponível"},
        {"Conam", "SerRps", "Envio Síncrono não disponível.\rUse o serviço de Envio Assíncrono."}}) {
    SCOPED_TRACE(provider);
    Rig rig(provider);
    rig.nfse.SetValidarEsquemaAntesEnvio(true);
    const std::string batch = rig.Sign();
    // Consist alone validates nothing.
    if (const std::string invalid = ReplaceAll(batch, element, "Errado"); invalid != batch) {
      EXPECT_THAT([&] { rig.Send(invalid); }, Raises("Errado"));
    }
    rig.Send(batch);
    EXPECT_THAT(rig.Service().Notes(), Not(IsEmpty()));
    rig.row.synchronous = !rig.row.synchronous;
    EXPECT_THAT([&] { rig.Send(); }, Raises<nfse::EzunNFSeException>(refusal));
  }
}

TEST(OwnModels, TheDelimiterStandsOnceAroundEachRps) {
  for (const auto& [row, first, count] : {std::tuple{"SIL", "##<nfd>", 2},
                                          {"INFISC_by_key", "##<NFS-e>", 3},
                                          {"ISSONLINE", "<NOTAS>##<NOTA>", 3},
                                          {"SIGISS", "##<DescricaoRps>", 2}}) {
    Rig rig(row);
    const std::string xml = rig.proxy.GerarXMLPorTX2(ExampleOf(rig.row), "Delimitador=##");
    EXPECT_THAT(xml, HasSubstr(first));
    EXPECT_EQ(nfse::ContarOcorrencias("##", xml), count) << xml;
  }
}

TEST(OwnModels, TheExamplesFitTheInstalledSchemas) {
  for (const char* row : {"SIL", "INFISC", "INFISC_by_key"}) {
    Rig rig(row);
    rig.nfse.SetValidarEsquemaAntesEnvio(true);
    EXPECT_NO_THROW(rig.nfse.ValidarComEsquema(rig.Sign(), "nfse.xsd")) << row;
  }
}

TEST(PasswordProviders, SendTheirCredentialsAndValidateTheirExamples) {
  const struct {
    const char* row;
    Edits values;
  } cases[] = {
      {"SAATRI", {{"Header/Username", "empresa"}, {"Header/Password", "s3<gr&do"}}},
      {"SAATRI_sync", {{"Header/Password", "s3<gr&do"}, {"=count(//Envelope)", "1"}}},
      {"ISSSIMPLES_sync",
       {{"Header/login", "empresa"}, {"Header/senha", "s3<gr&do"}, {"=namespace-uri(//LoteRps)", ""}}},
      {"ISSDIGITAL", {{"=count(//Prestador[Senha = 's3<gr&do'][FraseSecreta = 'abre-te']/../Producao[. = 1])", "2"}}},
      {"ISSWEB_sync",
       {{"credenciais/usuario", "11222333000181-123456"},
        {"credenciais/senha", "s3<gr&do"},
        {"credenciais/chavePrivada", "pr1v&da"},
        {"=count(//@Id)", "0"}}},
      {"MAKERPLANET_sync", {{"=substring-before(//Nome, '|2024')", "empresa|s3<gr&do|1|NF"}}},
      {"Saturno_sync", {{"=//inscricao/following-sibling::*[1][self::chave]", "s3<gr&do"}, {"nota", ""}}},
      {"Actcon_sync", {}},
      {"SISTEMAS4R_sync", {{"Tomador/RazaoSocial", "Padaria Pao & Acai Ltda"}}},
  };
  for (const auto& [row, values] : cases) {
    SCOPED_TRACE(row);
    Rig rig(row);
    rig.nfse.SetValidarEsquemaAntesEnvio(true);
    // Signatures that the send would break must not reach the service.
    for (const char* setting : {"GerarAssinaturaXml", "GerarAssinaturaRps"}) rig.SetPlace(setting, "1");
    EXPECT_THAT(rig.Send(), Not(StartsWith("-1")));
    const Exchange sent = rig.Service().Last();
    EXPECT_THAT(sent.faults, IsEmpty());
    for (const auto& [path, value] : values) {
      const bool outer = path.starts_with("Header") || platform::Contains(path, "Envelope");
      EXPECT_EQ(outer ? sent.OuterValue(path) : sent.Value(path), value) << path;
    }
  }
}

TEST(PasswordProviders, ReportARejectedSynchronousSend) {
  for (const char* row : {"ISSSIMPLES_sync", "ISSDIGITAL_sync", "MAKERPLANET_sync"}) {
    Rig rig(row);
    rig.Service().RejectNext("E1", "Recusado");
    EXPECT_THAT(rig.Send(), StartsWith("-1;")) << row;
  }
}

TEST(WebIssAndNatal, SendNoInvalidBatch) {
  for (const auto& [provider, message] : {std::pair{"WebIss", "de esquema "}, {"NATAL", "de esquema:\r\n"}}) {
    Rig rig(provider);
    rig.nfse.SetValidarEsquemaAntesEnvio(true);
    const std::string batch = ReplaceAll(rig.Generate(), "Status>", "Estado>");
    EXPECT_THAT([&] { rig.Send(batch); }, Raises<nfse::EzunException>(message));
    EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());
    EXPECT_EQ(rig.ErrorLog(), "");
  }
}

}  // namespace
}  // namespace test
