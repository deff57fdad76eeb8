// Fiorilli and DEVEL, and the four providers that build their requests from fragments.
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
using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

Reply InEnvelope(const std::string& message) {
  return {.body = Envelope("http://schemas.xmlsoap.org/soap/envelope/", "%s", Form::kInline, message)};
}

TEST(FragmentProviders, ValidateTheirBatchConsultByNumberAndCancelWithTheirOwnCodes) {
  const struct {
    const char* row;
    const char* consultation;
    const char* code;
    const char* municipality;
  } cases[] = {{"PontaGrossa", "ConsultarNfseFaixaEnvio", "2", "4119905"},
               {"Maringa", "ConsultarNfseFaixaEnvio", "1", "4115200"},
               {"MaisISS", "ConsultarNfseFaixaEnvio", "2", ""},
               {"Fiorilli", "ConsultarNfseServicoPrestadoEnvio", "2", "3504008"}};
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.row);
    Rig rig(expected.row);
    rig.nfse.SetValidarEsquemaAntesEnvio(true);
    rig.Send();
    EXPECT_EQ(ValueAt(nfse::ObterConteudoEscapado(rig.proxy.ConsultarNota("7002", rig.row.extras)), "InfNfse/Numero"),
              "7002");
    EXPECT_EQ(rig.Service().Last().root, expected.consultation);
    EXPECT_THAT(rig.Logs("7002"), Not(IsEmpty()));

    EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7001_9", rig.row.extras + ";Cabecalho=true"), "Cancelada"), "true");
    EXPECT_EQ(rig.Service().Last().Value("CodigoCancelamento"), expected.code);
    EXPECT_EQ(rig.Service().Last().Value("CodigoMunicipio"), expected.municipality);
    rig.proxy.CancelarNota("7002", rig.row.extras + ";CodigoCancelamento=4");
    EXPECT_EQ(rig.Service().Last().Value("CodigoCancelamento"), "4");
    EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  }
}

TEST(FragmentProviders, TheSituationOfABatchIsItsConsultation) {
  for (const char* row : {"PontaGrossa", "Maringa"}) {
    Rig rig(row);
    rig.Run("ConsultarSituacaoLoteRPS", {{"Protocolo", "900001"}});
    EXPECT_EQ(rig.Service().Last().root, "ConsultarLoteRpsEnvio") << row;
    EXPECT_THAT(rig.Service().Faults(), IsEmpty()) << row;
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

TEST(FiorilliAndPontaGrossa, SignEachRpsThatHasAnIdAndAlwaysTheBatch) {
  for (const auto& [row, element] : {std::pair{"Fiorilli", "InfDeclaracaoPrestacaoServico"}, {"PontaGrossa", "Rps"}}) {
    SCOPED_TRACE(row);
    Rig rig(row);
    rig.SetPlace("GerarAssinaturaXml", "0");
    // Neither indentation nor an earlier signing may keep a signed RPS from its place.
    const std::string batch = rig.Sign(rig.Sign(ReplaceAll(rig.Generate(), "><", ">\n  <")));
    rig.Send(batch);
    EXPECT_THAT(rig.Service().Last().signatures, ElementsAre(element, element, "LoteRps"));
    EXPECT_THAT(batch, HasSubstr(std::string("<") + element + R"( Id="2_NF_1">)"));

    rig.SetPlace("IdRpsAutomatico", "0");
    const std::string without_ids = ReplaceAll(ReplaceAll(rig.Generate(), R"("R1")", R"("")"), R"("R2")", R"(" ")");
    EXPECT_EQ(nfse::ContarOcorrencias("<SignatureValue>", rig.Sign(without_ids)), 1);
  }
}

TEST(PontaGrossa, SendsItsHeaderBesideEitherSend) {
  for (const auto& [row, action] :
       {std::pair{"PontaGrossa", "/RecepcionarLoteRps"}, {"PontaGrossa_sync", "/GerarNfse"}}) {
    Rig rig(row);
    rig.Send();
    EXPECT_THAT(rig.Service().Last().action, EndsWith(action));
    EXPECT_EQ(ValueAt(ValueAt(rig.Service().Last().http.body, "cabecalho"), "versaoDados"), "0100");
  }
}

TEST(Maringa, DeclaresTheSchemaOnceAndTakesTheEnvironmentsEnvelope) {
  Rig rig("Maringa");
  rig.SetPlace("GerarAssinaturaRps", "1");
  const std::string batch = rig.Sign();
  EXPECT_EQ(nfse::ContarOcorrencias("nfse.xsd nfse_v2.01.xsd ", batch), 1);
  EXPECT_EQ(nfse::ContarOcorrencias("<SignatureValue>", batch), 3);
  EXPECT_THAT([&] { rig.proxy.Enviar(batch, ""); }, Raises<nfse::EzunNFSeEnvioAssincronoInexistente>());

  const std::string envelope = platform::ReadText(rig.Path("Templates/Maringa/envelope_soap.xml"));
  rig.Write("Templates/Maringa/envelope_soap_prod.xml", envelope + "<!--production-->");
  rig.proxy.ConsultarLote("900001", "");
  EXPECT_THAT(rig.Service().Last().http.body, AllOf(HasSubstr("&lt;ConsultarLoteRpsEnvio"), EndsWith("production-->")));
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  rig.proxy.ConsultarLote("900001", "");
  EXPECT_THAT(rig.Service().Last().http.body, EndsWith("Envelope>"));
}

TEST(Goiania, RefusesBeforeAnyExchange) {
  Rig rig("GOIANIA");
  const std::string rps = rig.Sign();
  EXPECT_EQ(rig.Sign(rps + "\n"), rps + "\n");
  EXPECT_THAT([&] { rig.Sign("<Rps>"); }, Raises<nfse::EzunNFSeException>("XML inválido"));
  EXPECT_THAT([&] { rig.Sign(ReplaceAll(rig.Generate(), R"( Id="R1")", "")); },
              Raises<nfse::EzunNFSeSignatureException>("Id do RPS (parâmetro IdRps) não foi localizado"));

  const auto unsupported = Raises<nfse::EzunNFSeCollectionException>("Operação não suportada para esse município");
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1", ""); }, unsupported);
  EXPECT_THAT([&] { rig.proxy.ConsultarNota("1", ""); }, unsupported);

  rig.nfse.SetAmbiente(nfse::akHomologacao);
  const auto production_only = Raises<nfse::EzunNFSeProxyException>("habilite junto à prefeitura o modo TESTE");
  EXPECT_THAT([&] { rig.proxy.Enviar(rps, ""); }, production_only);
  EXPECT_THAT([&] { rig.proxy.ConsultarNFSePorRPS("1", "NF", "1", ""); }, production_only);
  EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());
}

TEST(Goiania, EitherSendGivesTheNoteWhoseLinkStandsInForPrinting) {
  Rig rig("GOIANIA");
  const std::string rps = rig.Sign();
  const std::string note = rig.proxy.Enviar(rps, "");
  EXPECT_EQ(ValueAt(note, "InfNfse/Numero"), "7001");
  EXPECT_THAT(rig.proxy.Enviar(rps, ""), StartsWith("-1;"));
  const std::string message =
      "<ListaMensagemRetorno><MensagemRetorno><Codigo>L000</Codigo></MensagemRetorno></ListaMensagemRetorno>";
  rig.Service().ReplyNext(InEnvelope(ReplaceAll(note, "</ListaNfse>", "</ListaNfse>" + message)));
  EXPECT_EQ(ValueAt(rig.proxy.EnviarSincrono(rps, ""), "InfNfse/Numero"), "7001");

  rig.SetPlace("HostImpressao", "portal.example");
  const std::string code = rig.Service().Notes().at(0).verification_code;
  const std::string link =
      "https://portal.example/sistemas/snfse/asp/snfse00200w0.asp?inscricao=123456&nota=7001&verificador=";
  EXPECT_EQ(rig.Run("GerarLinkImpressaoNfse", {{"XML", ReplaceAll(note, code, "A&amp;B 1")}}), link + "A%26B%201");
  rig.nfse.ConfiguracoesImpressao().ModoImpressao = nfse::printNFSe;
  EXPECT_THAT(
      [&] {
        rig.Run("GerarRegisterXml", {{"XML", note}});
      },
      Raises<nfse::EzunNFSeProxyException>("só é permitida através deste link: \r" + link + code + "\r"));
  EXPECT_THAT(
      [&] {
        rig.Run("GerarLinkImpressaoNfse", {{"XML", rps}});
      },
      Raises<nfse::EzunNFSeImpressaoException>("Não foi possível encontrar NFS-e no XML"));
}

TEST(MaisIss, SignsTheBatchWithThePasswordAndTheEnvironment) {
  Rig rig("MaisISS");
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  EXPECT_EQ(rig.Send(rig.Sign(rig.Sign())), "900001");
  const Exchange send = rig.Service().Last();
  EXPECT_THAT(send.message,
              HasSubstr("<Senha>s3gr&amp;do&lt;</Senha><Homologa>true</Homologa></IdentificacaoRequerente>"));
  EXPECT_THAT(send.signatures, ElementsAre("Body"));
  EXPECT_EQ(send.action, "EnviarLoteRpsEnvio");
  EXPECT_TRUE(platform::FileExists(rig.nfse.ArquivoPonteiro("11222333000181_2_NF_1")));

  const auto no_password = Raises<nfse::EzunNFSeProxyException>("incluir no parâmetro Extras a Senha");
  EXPECT_THAT([&] { rig.proxy.AssinarXML(rig.Generate(), "Senha= "); }, no_password);
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1", ""); }, no_password);
  EXPECT_THAT([&] { rig.proxy.CancelarNota("7001", "Senha=123456"); },
              Raises<nfse::EzunNFSeProxyException>("a Chave de Acesso e a Senha"));
  rig.SetPlace("GerarAssinaturaRps", "1");
  EXPECT_THAT([&] { rig.Sign(); }, Raises<nfse::EzunNFSeSignatureException>("assinar somente o lote"));
}

TEST(MaisIss, ResultsLoseTheNotesCopiesAndTellARejectedRps) {
  Rig rig("MaisISS_sync");
  const std::string& extras = rig.row.extras;
  for (const std::string& result :
       {rig.Send(), rig.proxy.ConsultarLote("900001", extras), rig.proxy.ConsultarNFSePorRPS("1", "NF", "1", extras)}) {
    EXPECT_EQ(ValueAt(result, "InfNfse/Numero"), "7001");
    EXPECT_THAT(result, AllOf(HasSubstr("<Xml"), Not(HasSubstr("&lt;Nfse")), Not(HasSubstr("Envelope"))));
  }
  rig.Service().ReplyNext(InEnvelope("<R><MensagemRetornoLote><Codigo>E10</Codigo></MensagemRetornoLote></R>"));
  EXPECT_THAT(rig.Send(), StartsWith("-1;"));
}

TEST(Fiorilli, RefusesMissingCredentialsTheOtherSendsBatchAndAnInvalidOne) {
  Rig rig("Fiorilli");
  const std::string batch = rig.Sign();
  const std::string blank = "Login=empresa;Senha=  ";
  const auto refusal = Raises<nfse::EzunNFSeCollectionException>;
  EXPECT_THAT([&] { rig.proxy.Enviar(batch, blank); }, refusal("Parâmetros Extras para Envio: Login="));
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1", blank); }, refusal("Parâmetros Extras para Consulta: "));
  EXPECT_THAT([&] { rig.proxy.CancelarNota("1", "Senha=1"); }, refusal("Parâmetros Extras para Cancelamento: "));
  EXPECT_THAT([&] { rig.proxy.EnviarSincrono(batch, rig.row.extras); }, refusal("ao Envio Síncrono."));
  EXPECT_THAT([&] { rig.Send(ReplaceAll(batch, "RpsEnvio", "RpsSincronoEnvio")); }, refusal("ao Envio Assíncrono."));
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  EXPECT_THAT([&] { rig.Send(ReplaceAll(batch, "1500.00", "muito")); }, Raises("erros na validação de esquema "));
  EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());
}

TEST(Fiorilli, SendsCredentialsAndOnlyTheFiltersGiven) {
  Rig rig("Fiorilli");
  rig.Run("ConsultarNFSe", {{"Extras", "Login= empresa ;Senha=s3gr&do<"}, {"TomadorCPFCNPJ", "12345678909"}});
  const Exchange consultation = rig.Service().Last();
  EXPECT_THAT(consultation.message, HasSubstr("</Prestador><Tomador><CpfCnpj><Cpf>12345678909</Cpf></CpfCnpj></Tomador>"
                                              "<Pagina>1</Pagina>"));
  EXPECT_THAT(consultation.http.body, HasSubstr("<username>empresa</username><password>s3gr&amp;do&lt;</password>"));
}

TEST(Fiorilli, AProtocolBesideAMessageIsARejection) {
  Rig rig("Fiorilli");
  rig.Service().ReplyNext(
      InEnvelope("<EnviarLoteRpsResposta><Protocolo>5</Protocolo><ListaMensagemRetorno><MensagemRetorno>"
                 "<Mensagem>Recusado</Mensagem></MensagemRetorno></ListaMensagemRetorno>"
                 "</EnviarLoteRpsResposta>"));
  EXPECT_THAT(rig.Send(), StartsWith("-1;"));
}

TEST(Devel, LeavesEveryConsultationUnsignedAndNamesItsLogs) {
  Rig rig("DEVEL");
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  rig.Run("ConsultarSituacaoLoteRPS", {{"Protocolo", rig.Send()}});
  rig.proxy.ConsultarNota("7002", "");
  rig.proxy.ConsultarNFSePorRPS("2", "NF", "1", "");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  for (const char* identifier : {"900001", "7002", "2-NF-1"})
    EXPECT_THAT(rig.Logs(identifier), Not(IsEmpty())) << identifier;
}

}  // namespace
}  // namespace test
