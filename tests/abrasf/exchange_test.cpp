// One exchange: where it goes, what it leaves behind, and how it fails.
#include <chrono>

#include "tests/abrasf/common.h"
#include "tests/pki/signatures.h"

namespace test {
namespace {

using nfse::EzunNFSeComunicationServerErrorException;

TEST(Exchange, GoesToTheOperationsOwnAddressWithItsAction) {
  Rig rig("ABRASF");
  rig.SetServer("NFSeConsultarLoteRps", rig.Service().Url() + "/lote");
  rig.SetServer("SoapURI", "urn:cidade");
  rig.nfse.ConsultarLoteRPS("1");
  EXPECT_EQ(rig.Service().Last().http.path, "/lote");
  EXPECT_EQ(rig.Service().Last().action, "urn:cidade/ConsultarLoteRps");

  rig.SetPlace("TargetNamespace", "");
  rig.SetPlace("SoapActionConsultarNfse", "ns#Consulta");
  rig.nfse.ConsultarNFSe("1");
  EXPECT_EQ(rig.Service().Last().http.path, "/nfse");
  EXPECT_EQ(rig.Service().Last().action, "ns#Consulta");
}

TEST(Exchange, FailsClearlyAndIsNeverRepeated) {
  Rig rig("ABRASF");
  rig.nfse.SetTimeOut(1500);
  const std::string batch = rig.Sign();
  const Reply kFailures[] = {{.drop = true},
                             {.stall = std::chrono::minutes(10)},
                             {.body = "<html>Fora do ar</html>", .status = 503, .content_type = "text/html"}};
  for (const Reply& failure : kFailures) {
    rig.Service().ReplyNext(failure);
    EXPECT_THAT([&] { rig.Send(batch); }, Raises<EzunNFSeComunicationServerErrorException>(
                                              "Ocorreu um erro durante a comunicação com o servidor: "));
  }
  EXPECT_THAT(rig.Service().Exchanges(), SizeIs(std::size(kFailures)));
  EXPECT_THAT(rig.Logs("_envio"), SizeIs(std::size(kFailures)));
  EXPECT_THAT(rig.Logs("_resposta"), IsEmpty());

  rig.SetServer("NFSe", "");
  EXPECT_THAT([&] { rig.Send(batch); },
              Raises<EzunNFSeComunicationServerErrorException>("Servidor para NFSe não definido"));
}

TEST(Exchange, AnAnswerThatIsNotXmlGivesNoProtocol) {
  Rig rig("ABRASF");
  const std::string batch = rig.Sign();
  for (const char* garbage : {"Em manutenção", "<html><body>Erro<br></body>", "<R><Protocolo>12"}) {
    rig.Service().ReplyNext({.body = garbage});
    EXPECT_THAT(rig.Send(batch), testing::StartsWith("-1;")) << garbage;
  }
  EXPECT_THAT(platform::ListFiles("XmlImpressao"), IsEmpty());
}

TEST(Exchange, AnAcceptedBatchLeavesAPointerToItsRequestForEachRps) {
  for (const char* row : {"ABRASF", "ABRASF22"}) {
    SCOPED_TRACE(row);
    Rig rig(row);
    std::vector<std::string> reported;
    rig.nfse.OnLog = [&](const std::string&, const std::string&, const std::string& file) { reported.push_back(file); };
    rig.Send();
    ASSERT_THAT(reported, ElementsAre(testing::EndsWith("_1_enviar_lote_rps_envio.xml"),
                                      testing::EndsWith("_1_enviar_lote_rps_resposta.xml")));
    ASSERT_THAT(platform::ListFiles("XmlImpressao"), SizeIs(2));
    for (const Note& note : rig.Service().Notes()) {
      const std::string key = fmt::format("{}_{}_{}_1", kCnpj, note.rps_number, note.rps_series);
      EXPECT_EQ(platform::ReadText("XmlImpressao/" + key + ".txt"), reported[0] + "\r\n");
    }
  }
}

TEST(Exchange, TheProtocolSurvivesAFailureToWriteThePointers) {
  for (const char* row : {"ABRASF", "ABRASF22"}) {
    Rig rig(row);
    rig.Write("XmlImpressao", "a file in the folder's place");
    EXPECT_EQ(rig.Send(), "900001");
    EXPECT_THAT(rig.ErrorLog(), HasSubstr("Diretório de XMLs de Impressão não pode ser criado"));
  }
}

TEST(Exchange, OutsideTextCannotMoveALogOrAPointerOutOfItsFolder) {
  Rig rig("ABRASF");
  rig.proxy.ConsultarLote("/../..\\..\\fuga", "");
  EXPECT_THAT(rig.Logs("fuga"), SizeIs(2));

  EXPECT_EQ(rig.Send(rig.Sign(With(rig.Generate(), "IdentificacaoRps/Serie", "/../x"))), "900001");
  EXPECT_THAT(platform::ListFiles("XmlImpressao"), SizeIs(2));
  EXPECT_EQ(rig.ErrorLog(), "");
}

TEST(Exchange, LogsOfOneMillisecondDoNotShareAFile) {
  Rig rig("ABRASF");
  for (int i = 0; i < 200; ++i) rig.nfse.GravarLog("<a/>", "envio", "1");
  EXPECT_THAT(rig.Logs(), SizeIs(200));
}

// The time of the writing stands first, and its digits may hold what a test looks for.
TEST(Exchange, TestsPickLogsByWhatFollowsTheirTimeStamp) {
  Rig rig("ABRASF");
  rig.Write("Log/2024-03-09-18-24-25-999-consultar_resposta.xml", "<a/>");
  rig.Write("Log/2024-03-09-18-24-26-5_5-99_consultar_envio.xml", "<a/>");
  EXPECT_THAT(rig.Logs("5-99"), testing::ElementsAre(testing::EndsWith("_5-99_consultar_envio.xml")));
  EXPECT_THAT(rig.Logs("-18-"), IsEmpty());
  EXPECT_THAT(rig.Logs("consultar"), SizeIs(2));
}

TEST(Exchange, APasswordIsPostedButNotLogged) {
  Rig rig("ABRASF");
  const std::string login = "<Login><Senha>s3gredo</Senha></Login>";
  rig.Write("Templates/ABRASF/envelope_soap.xml",
            "<Envelope xmlns=\"http://schemas.xmlsoap.org/soap/envelope/\"><Header>" + login + "<Copia>" +
                platform::xml::Escape(login) + "</Copia></Header><Body>%s</Body></Envelope>");
  rig.proxy.ConsultarLote("1", "");
  EXPECT_THAT(rig.Service().Last().http.body, HasSubstr(login));
  EXPECT_THAT(platform::ReadText(rig.Logs("_envio").at(0)),
              testing::AllOf(HasSubstr("Senha"), Not(HasSubstr("s3gredo"))));
}

TEST(Exchange, AValueCannotChangeTheRequestsStructure) {
  Rig rig("ABRASF");
  const std::string value = "1</Protocolo><X>&%s%d]]>";
  rig.proxy.ConsultarLote(value, "");
  EXPECT_EQ(rig.Service().Last().Value("Protocolo"), value);
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());

  rig.Write("Templates/ABRASF/ConsultarLoteRPS.xml", "<A>%s</A>");
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1", ""); }, Raises<nfse::EzunNFSeException>("ConsultarLoteRPS.xml"));
  EXPECT_THAT(rig.Service().Exchanges(), SizeIs(1));
}

TEST(Exchange, AnIdWithQuotesStaysTextWhenItsElementIsSought) {
  Rig rig("ABRASF");
  const std::string id = R"(x"or"1"="1)";
  const std::string batch = rig.Sign(With(rig.Generate(), "LoteRps/@Id", id));
  EXPECT_EQ(ValueAt(batch, "Reference/@URI"), "#" + id);
  EXPECT_THAT(CheckSignatures(batch, Municipality::Authority().Authority()).covered, ElementsAre("LoteRps"));
}

TEST(Exchange, ValidationBeforeSendingStopsOnlyAnInvalidBatch) {
  for (const char* row : {"ABRASF", "ABRASF22", "ABRASF22_sync"}) {
    SCOPED_TRACE(row);
    Rig rig(row);
    rig.nfse.SetValidarEsquemaAntesEnvio(true);
    const std::string batch = rig.Generate();
    EXPECT_THAT([&] { rig.Send(rig.Sign(With(batch, "ValorServicos", "muito"))); },
                Raises<nfse::EzunException>("ValorServicos"));
    EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());
    EXPECT_FALSE(rig.Send(rig.Sign(batch)).starts_with("-1"));
  }
}

// The other tests mean something only as long as the municipality refuses what a real one would.
TEST(SimulatedMunicipality, RefusesBrokenSignaturesInvalidBatchesAndStrangers) {
  Rig rig("ABRASF22");
  const std::string batch = rig.Generate();
  const auto faults_of = [&](const std::string& sent) {
    EXPECT_THAT(rig.Send(sent), testing::StartsWith("-1;"));
    return platform::Join(rig.Service().Last().faults, "\n");
  };
  EXPECT_THAT(faults_of(With(rig.Sign(batch), "ValorServicos", "0.01")), HasSubstr("changed after signing"));
  EXPECT_THAT(faults_of(batch), HasSubstr("0 good signatures"));
  if (ReferencePath("")) {
    EXPECT_THAT(faults_of(rig.Sign(With(batch, "ValorServicos", "muito"))), HasSubstr("ValorServicos"));
  }

  Pki().Install(rig.Path("Outro"));
  nfse::TzunNFSe stranger;
  stranger.LoadConfig();
  stranger.SetCaminhoCertificado(rig.Path("Outro/Certificados/Empresa.pfx"));
  nfse::TzunProxyNFSe strangers_proxy(&stranger);
  EXPECT_THAT(faults_of(strangers_proxy.AssinarXML(batch, "")), HasSubstr("trusted authority"));
  EXPECT_THROW(strangers_proxy.ConsultarLote("1", ""), EzunNFSeComunicationServerErrorException);

  rig.nfse.NomeCertificado().Clear();
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1", ""); }, Raises<EzunNFSeComunicationServerErrorException>("403"));
  EXPECT_THAT(rig.Service().Notes(), IsEmpty());
}

}  // namespace
}  // namespace test
