#include <fmt/core.h>
#include <gmock/gmock.h>

#include "platform/text/date_time.h"
#include "platform/text/text.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using nfse::EzunNFSeCheckParams;
using platform::DateTime;
using testing::AllOf;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// Has the next request answered with this SOAP body.
void Answer(Rig& rig, const std::string& body) {
  rig.Service().ReplyNext({.body = Envelope("http://schemas.xmlsoap.org/soap/envelope/", "%s", Form::kInline, body)});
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

TEST(PasswordProviders, SendNothingWithoutTheirCredentials) {
  const struct {
    const char* row;
    const char* extras;
    const char* message;
  } cases[] = {
      {"SAATRI", "login=a", R"(Extra "senha")"},
      {"ISSSIMPLES_sync", "senha=a", R"(Extra "login")"},
      {"ISSDIGITAL", "Login=a", R"(Extra "Senha")"},
      {"ISSDIGITAL_sync", "Senha=a", R"(Extra "Login")"},
      {"MAKERPLANET_sync", "login=a", R"(Extra "senha")"},
      {"MAKERPLANET_sync", "login=a;senha=b|c", R"("senha" não pode conter "|")"},
      {"Saturno_sync", "", R"(Extra "senha")"},
  };
  for (const auto& [row, extras, message] : cases) {
    Rig rig(row);
    rig.row.extras = extras;
    EXPECT_THAT([&] { rig.Send(); }, Raises<EzunNFSeCheckParams>(message)) << row;
    EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());
  }
}

TEST(PasswordProviders, ReportARejectedSynchronousSend) {
  for (const char* row : {"ISSSIMPLES_sync", "ISSDIGITAL_sync", "MAKERPLANET_sync"}) {
    Rig rig(row);
    rig.Service().RejectNext("E1", "Recusado");
    EXPECT_THAT(rig.Send(), StartsWith("-1;")) << row;
  }
}

TEST(PasswordProviders, RefuseTheAsynchronousRoad) {
  for (const auto& [row, message] : Edits{{"ISSSIMPLES_sync", "Use o serviço de Envio Síncrono."},
                                          {"MAKERPLANET_sync", "Use o serviço de Envio Síncrono."},
                                          {"Actcon_sync", "Envio Assíncrono de NFS-e não disponível"},
                                          {"SISTEMAS4R_sync", "Envio Assíncrono de NFS-e não disponível"},
                                          {"Saturno_sync", "Envio Assíncrono de NFS-e não disponível"},
                                          {"ISSWEB_sync", "não é suportada"}}) {
    Rig rig(row);
    EXPECT_THAT([&] { rig.proxy.Enviar("<a/>", ""); }, Raises<nfse::EzunException>(message)) << row;
  }
  Rig rig("SISTEMAS4R_sync");
  const std::string tx2 = SourcePath("examples/tx2/SISTEMAS4R.tx2");
  EXPECT_THAT(rig.proxy.GerarXMLPorTX2(tx2, "a=b;enviosincrono=TRUE"), HasSubstr("<LoteRps"));
  EXPECT_THAT([&] { rig.proxy.GerarXMLPorTX2(tx2, "EnvioSincrono=false"); },
              Raises<nfse::EzunNFSeEnvioAssincronoInexistente>("pelo padrão Sistemas4R."));
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1", ""); },
              Raises<nfse::EzunNFSeOperacaoIndisponivelException>("homologação"));
}

TEST(PasswordProviders, FillACancellationsDefaults) {
  const DateTime now = DateTime::Now();
  const struct {
    const char* row;
    Edits values;
  } cases[] = {
      {"SAATRI", {{"CodigoCancelamento", "2"}, {"CodigoMunicipio", "2903201"}}},
      {"ISSDIGITAL", {{"CodigoCancelamento", "1"}, {"Numero", "123"}}},
      {"Actcon_sync", {{"CodigoCancelamento", "1"}}},
      {"SISTEMAS4R_sync", {{"CodigoCancelamento", "1"}, {"CodigoMunicipio", "3522307"}}},
      {"ISSWEB_sync",
       {{"CodigoCancelamento", "EE"},
        {"DescricaoCancelamento", "ERRO NA EMISSAO."},
        {"CodigoVerificacao", "VERI7001"}}},
      {"MAKERPLANET_sync",
       {{"Numero", "123"},
        {"NumeroControle", "45"},
        {"DataCancelamento", fmt::format("{:02}/{:02}/{}", now.day, now.month, now.year)}}},
  };
  for (const auto& [row, values] : cases) {
    Rig rig(row);
    rig.proxy.CancelarNota("123_45", rig.row.extras);
    for (const auto& [path, value] : values) EXPECT_EQ(rig.Service().Last().Value(path), value) << row << ' ' << path;
  }
}

TEST(PasswordProviders, ClassifyABatchWithoutNotes) {
  const struct {
    const char* row;
    const char* messages;
    const char* header;
  } cases[] = {
      {"SAATRI", "<MensagemRetorno><Codigo>E178</Codigo></MensagemRetorno>", "ListaErros2"},
      {"SAATRI", "<MensagemRetorno><Codigo>E4</Codigo></MensagemRetorno>", "ListaErros3"},
      {"ISSDIGITAL", "<Codigo>999</Codigo>", "ListaErros2"},
      {"ISSDIGITAL", "<Codigo>888</Codigo>", "undefined1"},
      {"ISSDIGITAL", "<Codigo>12</Codigo>", "ListaErros3"},
      {"ISSDIGITAL", "", "undefined3"},
  };
  for (const auto& [row, messages, header] : cases) {
    Rig rig(row);
    Answer(rig, fmt::format("<ListaMensagemRetorno>{}</ListaMensagemRetorno>", messages));
    EXPECT_EQ(ValueAt(rig.proxy.ConsultarLote("1", rig.row.extras + ";Cabecalho=true"), "Header"), header) << messages;
  }
}

TEST(Saatri, ConsultsFrom2014ToTodayByDefault) {
  Rig rig("SAATRI");
  rig.Send();
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("7002", rig.row.extras), "InfNfse/Numero"), "7002");
  EXPECT_EQ(rig.Service().Last().Value("PeriodoEmissao"), "2014-01-01" + DateTime::Now().IsoDate());
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(IssSimples, RefusesWhatItInheritsButDoesNotOffer) {
  Rig rig("ISSSIMPLES_sync");
  for (const char* alias : {"ConsultarLoteRPS", "ConsultarNFSePorRPS", "ConsultarNFSeServicoPrestado",
                            "ConsultarNfseServicoTomado", "CancelarNFSe"}) {
    EXPECT_THAT([&] { rig.Run(alias); }, Raises<nfse::EzunNFSeOperacaoIndisponivelException>()) << alias;
  }
  EXPECT_THAT(rig.nfse.GerarXMLPorTX2(SourcePath("examples/tx2/ISSSIMPLES.tx2")), StartsWith("<EnviarLoteRpsEnvio"));
}

TEST(IssDigital, MarksWhatIsATest) {
  Rig rig("ISSDIGITAL");
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  rig.row.extras = "Senha=a;Login=empresa";
  rig.Send();
  EXPECT_EQ(rig.Service().Last().Value("=count(//*[Prestador/FraseSecreta = 'empresa'][Producao = 2])"), "2");
  for (const char* number : {"123", "T123"}) {
    rig.proxy.CancelarNota(number, "");
    EXPECT_EQ(rig.Service().Last().Value("Numero"), "T123");
  }
}

TEST(IssDigital, HandsOnNoCredentialThatANoteRepeats) {
  Rig rig("ISSDIGITAL");
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarLote(rig.Send(), rig.row.extras), "=concat(//Senha, //FraseSecreta)"), "******");
}

TEST(IssDigital, RepairsCapitalsThatWereEncodedTwice) {
  Rig rig("ISSDIGITAL");
  Answer(rig, "<Mensagem>MANUTENÃ‡ÃƒO CRISTÃ“VÃƒO Ã\xC2\x81GUA</Mensagem>");
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarLote("1", rig.row.extras), "Mensagem"), "MANUTENÇÃO CRISTÓVÃO AGUA");
}

TEST(Actcon, NamesTheMunicipalitysInstallationEverywhere) {
  Rig rig({.provider = "Actcon", .city = "LEOPOLDINAMG", .synchronous = true, .service = {.model = Model::kAbrasf2}});
  const auto expect_only = [&](const std::string& label, const std::string& environment) {
    const Exchange last = rig.Service().Last();
    const std::string base = fmt::format("http://{}.portalfacil.com.br/{}/", label, environment);
    EXPECT_THAT(last.action, StartsWith(base));
    EXPECT_EQ(nfse::ContarOcorrencias(base, last.http.body), 3) << last.http.body;
  };
  rig.Send();
  expect_only("nfeleopoldina", "nfseserv");

  rig.nfse.SetAmbiente(nfse::akHomologacao);
  platform::IniFile places(rig.Path("nfseLocais.ini"));
  platform::ReplaceFile(places.Path(), platform::ReplaceAll(places.Text(), "NameSpaceCidade=", ";"));
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("7001", ""), "InfNfse/Numero"), "7001");
  expect_only("nfeleopoldina", "homologacao");
  rig.proxy.ConsultarNFSePorRPS("1", "NF", "1", "");
  expect_only("leopoldina", "homologacao");
  rig.proxy.CancelarNota("7001", "");
  expect_only("leopoldina", "homologacao");
}

TEST(Actcon, PrintsACancellationUnderItsAbrasfNames) {
  Rig rig("Actcon_sync");
  rig.nfse.ConfiguracoesImpressao().ModoImpressao = nfse::printNFSe;
  const std::string note =
      R"(<CompNfse><Nfse><InfNfse/></Nfse><NfseCancelamento><ConfirmacaoCancelamento Id="X"><PedidoCancelamento>)"
      "<InfPedidoCancelamento>1</InfPedidoCancelamento></PedidoCancelamento></ConfirmacaoCancelamento></"
      "NfseCancelamento></CompNfse>";
  EXPECT_EQ(ValueAt(rig.Run("GerarRegisterXml", {{"XML", note}}), "Confirmacao/Pedido/InfPedidoCancelamento"), "1");
}

TEST(IssWeb, ConsultsAndCancelsOnlyWithCredentials) {
  Rig rig("ISSWEB_sync");
  EXPECT_THAT([&] { rig.proxy.ConsultarNFSePorRPS("1", "NF", "1", "Senha=a"); },
              Raises<nfse::EzunNFSeException>("Senha e ChavePrivada são necessários"));
  EXPECT_THAT([&] { rig.proxy.CancelarNota("1", "Senha=a;ChavePrivada=b"); },
              Raises<nfse::EzunNFSeException>("e CodigoVerificacao são necessários"));
  rig.row.extras = "Senha=a";
  rig.Send();
  EXPECT_THAT(rig.Service().Last().message, AllOf(HasSubstr("<Rps>"), Not(HasSubstr("credenciais"))));
}

TEST(MakerPlanet, RefusesWhatWouldShiftOrLoseValues) {
  Rig rig("MAKERPLANET_sync");
  const auto generate = [&](const std::string& tx2) {
    platform::ReplaceFile(rig.Path("a.tx2"), tx2);
    rig.proxy.GerarXMLPorTX2(rig.Path("a.tx2"), "");
  };
  EXPECT_THAT([&] { generate("INCLUIRRPS\nDiscriminacao=a|b\nSALVARRPS\n"); },
              Raises<EzunNFSeCheckParams>(R"("Discriminacao" não pode conter "|")"));
  EXPECT_THAT([&] { generate("INCLUIRRPS\nNumeroRps=1\nSALVARRPS\nINCLUIRRPS\nNumeroRps=2\nSALVARRPS\n"); },
              Raises("tem 2 RPS"));
}

TEST(MakerPlanet, GivesTheLinkOfANote) {
  Rig rig("MAKERPLANET_sync");
  rig.Send();
  const std::string answer = rig.Run("ImprimirNFSe", {{"ChaveNota", "7001_45"}});
  EXPECT_EQ(rig.Service().Last().Value("Wsimpnota"), std::string(kCnpj) + "457001");
  EXPECT_THAT(
      [&] {
        rig.Run("ImprimirNFSe", {{"ChaveNota", "7001"}});
      },
      Raises<nfse::EzunNFSeException>("chave de impressão"));

  const auto link = [&](const std::string& text) { return rig.Run("ObterLinkImpressaoNfse", {{"XML", text}}); };
  EXPECT_THAT([&] { link(answer); }, Raises<nfse::EzunNFSeLocaisIniException>("HostImpressao"));
  const std::string url = rig.Service().Url();
  rig.SetPlace("HostImpressao", url);
  EXPECT_EQ(link(answer), url + "/notas/7001.PDF");
  EXPECT_EQ(link("veja " + url + "/a.PDF."), url + "/a.PDF");
  EXPECT_THAT([&] { link(url + "/a.pdf"); }, Raises<EzunNFSeCheckParams>("Erro ao obter o link"));
}

TEST(Saturno, CutsANoteOutOfItsMonth) {
  Rig rig("Saturno_sync");
  rig.Send();
  rig.Send(platform::ReplaceAll(rig.Sign(), "<numeroRps>1<", "<numeroRps>2<"));
  const auto consult = [&](const char* number) { return rig.proxy.ConsultarNota(number, rig.row.extras); };
  const std::string note = consult("7002");
  const Exchange last = rig.Service().Last();
  EXPECT_EQ(last.Value("ano") + "-" + last.Value("mes"), DateTime::Now().IsoDate().substr(0, 7));
  EXPECT_EQ(rig.Run("ObterLinkImpressaoNfse", {{"XML", note}}), rig.Service().Url() + "/nota?n=7002&v=VERI7002");
  EXPECT_THAT(platform::ReadText(rig.Logs("consultar_nfse_envio").at(0)), HasSubstr("<chave>***</chave>"));

  EXPECT_EQ(ValueAt(consult("\"'"), "nota"), "-1Nao foi possivel localizar a nota \"', verifique os dados.");
  rig.Service().RejectNext("12", "Chave inválida");
  EXPECT_EQ(ValueAt(consult("7002"), "codigo"), "12");
  rig.Service().FaultNext("Fora do ar");
  EXPECT_THAT(consult("7002"), HasSubstr("Fora do ar"));
  Answer(rig, "<r><![CDATA[<notas><nota><numero>5</numero><url>n?a=1&b=2&amp;c=3</url></nota></notas>]]></r>");
  EXPECT_EQ(ValueAt(consult("5"), "url"), "n?a=1&b=2&c=3");
}

TEST(Saturno, PutsTheDelimiterAroundTheNote) {
  Rig rig("Saturno_sync");
  EXPECT_THAT(rig.proxy.GerarXMLPorTX2(SourcePath("examples/tx2/Saturno.tx2"), "Delimitador=##"),
              AllOf(StartsWith("##<nota>"), testing::EndsWith("</nota>##")));
}

}  // namespace
}  // namespace test
