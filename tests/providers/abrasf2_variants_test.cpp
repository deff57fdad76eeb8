// The variants of ABRASF 2.x, provider by provider.
#include <fmt/core.h>
#include <gmock/gmock.h>

#include "Base/zunNFSeUtils.h"
#include "platform/files/files.h"
#include "platform/text/date_time.h"
#include "platform/text/text.h"
#include "tests/providers/common.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using platform::DateTime;
using platform::ReplaceAll;
using platform::ReplaceFirst;
using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

TEST(Actcon, NamesTheMunicipalitysInstallationEverywhere) {
  Rig rig({.provider = "Actcon", .city = "LEOPOLDINAMG", .synchronous = true, .service = {.model = Model::kAbrasf2}});
  // Checks the last exchange alone. The base address must open the action and occur exactly three
  // times in the body, so an occurrence left with another label or environment makes the count
  // fail.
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
  // Putting a semicolon in place of the key turns each such line of the INI file into a comment,
  // so the city no longer has a configured namespace.
  platform::ReplaceFile(places.Path(), platform::ReplaceAll(places.Text(), "NameSpaceCidade=", ";"));
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("7001", ""), "InfNfse/Numero"), "7001");
  // Without the configured name the operations differ: the note consultation still goes out under
  // nfeleopoldina, while the consultation by RPS and the cancellation use plain leopoldina.
  expect_only("nfeleopoldina", "homologacao");
  rig.proxy.ConsultarNFSePorRPS("1", "NF", "1", "");
  expect_only("leopoldina", "homologacao");
  rig.proxy.CancelarNota("7001", "");
  expect_only("leopoldina", "homologacao");
}

TEST(Actcon, PrintsACancellationUnderItsAbrasfNames) {
  Rig rig("Actcon_sync");
  const std::string note =
      R"(<CompNfse><Nfse><InfNfse/></Nfse><NfseCancelamento><ConfirmacaoCancelamento Id="X"><PedidoCancelamento>)"
      "<InfPedidoCancelamento>1</InfPedidoCancelamento></PedidoCancelamento></ConfirmacaoCancelamento></"
      "NfseCancelamento></CompNfse>";
  // ConfirmacaoCancelamento is stored as Confirmacao and PedidoCancelamento as Pedido.
  // InfPedidoCancelamento contains the second name and must still keep its own, so the renaming
  // has to match whole element names. The Id attribute must not hinder it.
  EXPECT_EQ(ValueAt(rig.RegisterXml(note), "Confirmacao/Pedido/InfPedidoCancelamento"), "1");
}

TEST(Fiorilli, RefusesMissingCredentialsTheOtherSendsBatchAndAnInvalidOne) {
  Rig rig("Fiorilli");
  const std::string batch = rig.Sign();
  // A password made of blanks counts as missing, although the key is there.
  const std::string blank = "Login=empresa;Senha=  ";
  // This holds the function that builds the matcher, not a matcher, so each line below can pass
  // its own text. The messages differ by operation: send, consultation and cancellation each name
  // themselves.
  const auto refusal = Raises<nfse::EzunNFSeCollectionException>;
  EXPECT_THAT([&] { rig.proxy.Enviar(batch, blank); }, refusal("Parâmetros Extras para Envio: Login="));
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1", blank); }, refusal("Parâmetros Extras para Consulta: "));
  EXPECT_THAT([&] { rig.proxy.CancelarNota("1", "Senha=1"); }, refusal("Parâmetros Extras para Cancelamento: "));
  EXPECT_THAT([&] { rig.proxy.EnviarSincrono(batch, rig.row.extras); }, refusal("ao Envio Síncrono."));
  // The replacement turns EnviarLoteRpsEnvio into EnviarLoteRpsSincronoEnvio, which makes an
  // asynchronous batch look like one for the other send.
  EXPECT_THAT([&] { rig.Send(ReplaceAll(batch, "RpsEnvio", "RpsSincronoEnvio")); }, refusal("ao Envio Assíncrono."));
  // Validation is switched on last so that the earlier refusals are reached without it. The word
  // muito in place of the amount 1500.00 then breaks the schema.
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  EXPECT_THAT([&] { rig.Send(ReplaceAll(batch, "1500.00", "muito")); }, Raises("erros na validação de esquema "));
  // All the refusals above, the schema error included, must come before the service is contacted.
  EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());
}

TEST(Fiorilli, SendsCredentialsAndOnlyTheFiltersGiven) {
  Rig rig("Fiorilli");
  // The login has blanks to be trimmed and the password has characters that XML reserves. Just one
  // filter, the taker's document, is given.
  rig.Run("ConsultarNFSe", {{"Extras", "Login= empresa ;Senha=s3gr&do<"}, {"TomadorCPFCNPJ", "12345678909"}});
  const Exchange consultation = rig.Service().Last();
  // The expected text is contiguous: the taker follows the issuer directly and the page follows
  // the taker. An empty element for a filter that was not given would break the match.
  EXPECT_THAT(consultation.message, HasSubstr("</Prestador><Tomador><CpfCnpj><Cpf>12345678909</Cpf></CpfCnpj></Tomador>"
                                              "<Pagina>1</Pagina>"));
  // The password is escaped once in the envelope: s3gr&do< goes out as s3gr&amp;do&lt;.
  EXPECT_THAT(consultation.http.body, HasSubstr("<username>empresa</username><password>s3gr&amp;do&lt;</password>"));
}

TEST(Fiorilli, AProtocolBesideAMessageIsARejection) {
  Rig rig("Fiorilli");
  // The answer holds a protocol and a message without any code. The message alone must outweigh
  // the protocol.
  rig.AnswerNext(
      "<EnviarLoteRpsResposta><Protocolo>5</Protocolo><ListaMensagemRetorno><MensagemRetorno>"
      "<Mensagem>Recusado</Mensagem></MensagemRetorno></ListaMensagemRetorno>"
      "</EnviarLoteRpsResposta>");
  EXPECT_THAT(rig.Send(), StartsWith("-1;"));
}

TEST(FiorilliAndPontaGrossa, SignEachRpsThatHasAnIdAndAlwaysTheBatch) {
  // The two providers sign different elements of an RPS, so the element name is part of the case.
  for (const auto& [row, element] : {std::pair{"Fiorilli", "InfDeclaracaoPrestacaoServico"}, {"PontaGrossa", "Rps"}}) {
    SCOPED_TRACE(row);
    Rig rig(row);
    // The setting is turned off, and the signatures are still expected below.
    rig.SetPlace("GerarAssinaturaXml", "0");
    // Neither indentation nor an earlier signing may keep a signed RPS from its place.
    const std::string batch = rig.Sign(rig.Sign(ReplaceAll(rig.Generate(), "><", ">\n  <")));
    rig.Send(batch);
    // The batch was signed twice and still has one signature per RPS, followed by that of the
    // batch. A second signing must therefore not add to the first.
    EXPECT_THAT(rig.Service().Last().signatures, ElementsAre(element, element, "LoteRps"));
    // The Id is made of number, series and type: RPS 2 of series NF and type 1 becomes 2_NF_1.
    EXPECT_THAT(batch, HasSubstr(std::string("<") + element + R"( Id="2_NF_1">)"));

    // With automatic Ids off, the Ids written in the XML stay. R1 is then emptied and R2 replaced
    // by a blank, and both count as no Id, so just the batch's signature remains.
    rig.SetPlace("IdRpsAutomatico", "0");
    const std::string without_ids = ReplaceAll(ReplaceAll(rig.Generate(), R"("R1")", R"("")"), R"("R2")", R"(" ")");
    EXPECT_EQ(nfse::ContarOcorrencias("<SignatureValue>", rig.Sign(without_ids)), 1);
  }
}

TEST(Goiania, RefusesBeforeAnyExchange) {
  Rig rig("GOIANIA");
  const std::string rps = rig.Sign();
  // XML that is already signed comes back unchanged, down to the trailing line break.
  EXPECT_EQ(rig.Sign(rps + "\n"), rps + "\n");
  EXPECT_THAT([&] { rig.Sign("<Rps>"); }, Raises<nfse::EzunNFSeException>("XML inválido"));
  // The signature refers to the RPS by its Id, so an RPS that has lost it cannot be signed.
  EXPECT_THAT([&] { rig.Sign(ReplaceAll(rig.Generate(), R"( Id="R1")", "")); },
              Raises<nfse::EzunNFSeSignatureException>("Id do RPS (parâmetro IdRps) não foi localizado"));

  // The matcher is kept in a constant because both consultations must fail with the same message.
  const auto unsupported = Raises<nfse::EzunNFSeCollectionException>("Operação não suportada para esse município");
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1", ""); }, unsupported);
  EXPECT_THAT([&] { rig.proxy.ConsultarNota("1", ""); }, unsupported);

  // Changed after the signing and the unsupported calls, because from here on the environment
  // itself is the reason for refusal: sending and consulting by RPS are refused in homologation.
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  const auto production_only = Raises<nfse::EzunNFSeProxyException>("habilite junto à prefeitura o modo TESTE");
  EXPECT_THAT([&] { rig.proxy.Enviar(rps, ""); }, production_only);
  EXPECT_THAT([&] { rig.proxy.ConsultarNFSePorRPS("1", "NF", "1", ""); }, production_only);
  EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());
}

TEST(Goiania, EitherSendGivesTheNoteWhoseLinkStandsInForPrinting) {
  Rig rig("GOIANIA");
  const std::string rps = rig.Sign();
  // Even the asynchronous method returns the note here rather than a protocol, which is why its
  // number can be read straight from the result.
  const std::string note = rig.proxy.Enviar(rps, "");
  EXPECT_EQ(ValueAt(note, "InfNfse/Numero"), "7001");
  // Sending the same RPS again is a rejection, reported as text starting with -1;.
  EXPECT_THAT(rig.proxy.Enviar(rps, ""), StartsWith("-1;"));
  const std::string message =
      "<ListaMensagemRetorno><MensagemRetorno><Codigo>L000</Codigo></MensagemRetorno></ListaMensagemRetorno>";
  // The message with code L000 is placed beside the list of notes. An answer that holds a note and
  // this code must count as a success.
  rig.AnswerNext(ReplaceAll(note, "</ListaNfse>", "</ListaNfse>" + message));
  EXPECT_EQ(ValueAt(rig.proxy.EnviarSincrono(rps, ""), "InfNfse/Numero"), "7001");

  // The host of the printing link comes from the place's configuration, so it is set before a link
  // is built.
  rig.SetPlace("HostImpressao", "portal.example");
  const std::string code = rig.Service().Notes().at(0).verification_code;
  const std::string link =
      "https://portal.example/sistemas/snfse/asp/snfse00200w0.asp?inscricao=123456&nota=7001&verificador=";
  // The verification code passes through two encodings: A&amp;B 1 is first read from the XML as
  // A&B 1, then written into the address as A%26B%201. Skipping the first step would put amp; into
  // the link.
  EXPECT_EQ(rig.Run("GerarLinkImpressaoNfse", {{"XML", ReplaceAll(note, code, "A&amp;B 1")}}), link + "A%26B%201");
  // The note cannot be turned into print data, so the exception hands over the link instead, with
  // the code as the service issued it.
  EXPECT_THAT([&] { rig.RegisterXml(note); },
              Raises<nfse::EzunNFSeProxyException>("só é permitida através deste link: \r" + link + code + "\r"));
  EXPECT_THAT(
      [&] {
        // An RPS that was signed but not sent holds no note, so there is nothing to link to.
        rig.Run("GerarLinkImpressaoNfse", {{"XML", rps}});
      },
      Raises<nfse::EzunNFSeImpressaoException>("Não foi possível encontrar NFS-e no XML"));
}

TEST(GovBr20, SignsWithoutTheNamespaceAndConsultsARangeOfOne) {
  // Three spellings of one root tag: double quotes, single quotes with blanks around the equals
  // sign, and a line break before the attribute. A plain text search for the first form would miss
  // the others.
  for (const char* root : {R"(<EnviarLoteRpsEnvio xmlns="http://www.abrasf.org.br/nfse.xsd">)",
                           R"(<EnviarLoteRpsEnvio xmlns = 'http://www.abrasf.org.br/nfse.xsd'>)",
                           "<EnviarLoteRpsEnvio\n  xmlns=\"http://www.abrasf.org.br/nfse.xsd\" >"}) {
    SCOPED_TRACE(root);
    Rig rig("GovBR20");
    EXPECT_EQ(rig.Send(rig.Sign(ReplaceFirst(rig.Generate(), "<EnviarLoteRpsEnvio>", root))), "900001");
    // The namespace has to be gone from the message on the wire, and the signatures must still
    // satisfy the service, which the empty fault list shows.
    EXPECT_THAT(rig.Service().Last().message, Not(HasSubstr("abrasf")));
    EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  }

  Rig rig("GovBR20");
  rig.Send();
  // Eleven digits given as the CNPJ are a CPF, and the request must write them under Cpf.
  rig.nfse.SetCNPJ("12345678909");
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("7002", ""), "InfNfse/Numero"), "7002");
  EXPECT_EQ(rig.Service().Last().Value("Prestador/Cpf"), "12345678909");
  // The consultation works by a range of numbers, so a single note is asked for with its own
  // number as the end of the range.
  EXPECT_EQ(rig.Service().Last().Value("NumeroNfseFinal"), "7002");

  const std::string delimited = rig.proxy.GerarXMLPorTX2(SourcePath("examples/tx2/GovBR20.tx2"), "Delimitador=##");
  EXPECT_EQ(nfse::ContarOcorrencias("##", delimited), 3);
}

TEST(IssDigital, MarksWhatIsATest) {
  Rig rig("ISSDIGITAL");
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  // The password stands before the login here, so the keys have to be found by name and not by
  // position.
  rig.row.extras = "Senha=a;Login=empresa";
  rig.Send();
  // The value is an XPath expression, marked by the equals sign. It counts the elements that have
  // both the secret phrase taken from the login and Producao 2, and both RPS must match.
  EXPECT_EQ(rig.Service().Last().Value("=count(//*[Prestador/FraseSecreta = 'empresa'][Producao = 2])"), "2");
  // The number is given with and without the prefix, and either way T123 goes out, so the T is not
  // added twice.
  for (const char* number : {"123", "T123"}) {
    rig.proxy.CancelarNota(number, "");
    EXPECT_EQ(rig.Service().Last().Value("Numero"), "T123");
  }
}

TEST(IssDigital, HandsOnNoCredentialThatANoteRepeats) {
  Rig rig("ISSDIGITAL");
  // The expression joins the first Senha and the first FraseSecreta of the returned note.
  // Asterisks and nothing else show that both were masked before the result reached the host.
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarLote(rig.Send(), rig.row.extras), "=concat(//Senha, //FraseSecreta)"), "******");
}

TEST(IssDigital, RepairsCapitalsThatWereEncodedTwice) {
  Rig rig("ISSDIGITAL");
  // Each accented capital arrives as two characters, because its two UTF-8 bytes were encoded
  // again one by one: Ã‡ stands for Ç. The second byte of Á is 0x81, which has no printable
  // character, so it is written as an escape. That letter is expected back as a plain A.
  rig.AnswerNext("<Mensagem>MANUTENÃ‡ÃƒO CRISTÃ“VÃƒO Ã\xC2\x81GUA</Mensagem>");
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarLote("1", rig.row.extras), "Mensagem"), "MANUTENÇÃO CRISTÓVÃO AGUA");
}

TEST(IssWeb, ConsultsAndCancelsOnlyWithCredentials) {
  Rig rig("ISSWEB_sync");
  // Each call leaves out one thing it needs: the consultation has a password but no private key,
  // and the cancellation has both but no verification code.
  EXPECT_THAT([&] { rig.proxy.ConsultarNFSePorRPS("1", "NF", "1", "Senha=a"); },
              Raises<nfse::EzunNFSeException>("Senha e ChavePrivada são necessários"));
  EXPECT_THAT([&] { rig.proxy.CancelarNota("1", "Senha=a;ChavePrivada=b"); },
              Raises<nfse::EzunNFSeException>("e CodigoVerificacao são necessários"));
  // Sending needs less than consulting: with just the password the batch goes out, and no
  // credentials element is written into it.
  rig.row.extras = "Senha=a";
  rig.Send();
  EXPECT_THAT(rig.Service().Last().message, AllOf(HasSubstr("<Rps>"), Not(HasSubstr("credenciais"))));
}

TEST(MaisIss, SignsTheBatchWithThePasswordAndTheEnvironment) {
  Rig rig("MaisISS");
  // The environment is set before the signing because the Homologa mark is part of the signed
  // batch and could not be added afterwards.
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  // Signing twice must leave a single signature, the one over Body that is checked below.
  EXPECT_EQ(rig.Send(rig.Sign(rig.Sign())), "900001");
  const Exchange send = rig.Service().Last();
  EXPECT_THAT(send.message,
              HasSubstr("<Senha>s3gr&amp;do&lt;</Senha><Homologa>true</Homologa></IdentificacaoRequerente>"));
  EXPECT_THAT(send.signatures, ElementsAre("Body"));
  EXPECT_EQ(send.action, "EnviarLoteRpsEnvio");
  // The pointer file is named after the issuer's CNPJ and the number, series and type of the RPS,
  // so one exists for the second RPS as well.
  EXPECT_TRUE(platform::FileExists(rig.nfse.ArquivoPonteiro("11222333000181_2_NF_1")));

  const auto no_password = Raises<nfse::EzunNFSeProxyException>("incluir no parâmetro Extras a Senha");
  // The password goes into the batch while it is being signed, so a blank one is refused at that
  // step already, not at the send.
  EXPECT_THAT([&] { rig.proxy.AssinarXML(rig.Generate(), "Senha= "); }, no_password);
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1", ""); }, no_password);
  // The password is given here, but a cancellation also needs the access key, and the message
  // names both.
  EXPECT_THAT([&] { rig.proxy.CancelarNota("7001", "Senha=123456"); },
              Raises<nfse::EzunNFSeProxyException>("a Chave de Acesso e a Senha"));
  // This provider signs the batch alone, so asking for a signature on each RPS is an error and not
  // a setting that is ignored.
  rig.SetPlace("GerarAssinaturaRps", "1");
  EXPECT_THAT([&] { rig.Sign(); }, Raises<nfse::EzunNFSeSignatureException>("assinar somente o lote"));
}

TEST(MaisIss, ResultsLoseTheNotesCopiesAndTellARejectedRps) {
  Rig rig("MaisISS_sync");
  const std::string& extras = rig.row.extras;
  // The elements of a braced list are evaluated from left to right, so the send happens before the
  // two consultations that depend on it.
  for (const std::string& result :
       {rig.Send(), rig.proxy.ConsultarLote("900001", extras), rig.proxy.ConsultarNFSePorRPS("1", "NF", "1", extras)}) {
    EXPECT_EQ(ValueAt(result, "InfNfse/Numero"), "7001");
    // The Xml element stays, but the escaped copy of the note inside it is removed, and so is the
    // envelope. With the copy left in, a search of the text would find each note twice.
    EXPECT_THAT(result, AllOf(HasSubstr("<Xml"), Not(HasSubstr("&lt;Nfse")), Not(HasSubstr("Envelope"))));
  }
  // The rejection stands in MensagemRetornoLote, another element than the usual one, and a code in
  // it must be enough.
  rig.AnswerNext("<R><MensagemRetornoLote><Codigo>E10</Codigo></MensagemRetornoLote></R>");
  EXPECT_THAT(rig.Send(), StartsWith("-1;"));
}

TEST(Maringa, DeclaresTheSchemaOnceAndTakesTheEnvironmentsEnvelope) {
  Rig rig("Maringa");
  // Signing each RPS is switched on, which gives three signatures below: two RPS and the batch.
  // The schema declaration must still occur once and not be repeated by the signings.
  rig.SetPlace("GerarAssinaturaRps", "1");
  const std::string batch = rig.Sign();
  EXPECT_EQ(nfse::ContarOcorrencias("nfse.xsd nfse_v2.01.xsd ", batch), 1);
  EXPECT_EQ(nfse::ContarOcorrencias("<SignatureValue>", batch), 3);
  EXPECT_THAT([&] { rig.proxy.Enviar(batch, ""); }, Raises<nfse::EzunNFSeEnvioAssincronoInexistente>());

  const std::string envelope = platform::ReadText(rig.Path("Templates/Maringa/envelope_soap.xml"));
  // The production envelope is the regular one with a comment at its end. That mark tells from the
  // request's body which template was used.
  rig.Write("Templates/Maringa/envelope_soap_prod.xml", envelope + "<!--production-->");
  rig.proxy.ConsultarLote("900001", "");
  // The request goes into the envelope escaped, as the leading &lt; shows.
  EXPECT_THAT(rig.Service().Last().http.body, AllOf(HasSubstr("&lt;ConsultarLoteRpsEnvio"), EndsWith("production-->")));
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  rig.proxy.ConsultarLote("900001", "");
  EXPECT_THAT(rig.Service().Last().http.body, EndsWith("Envelope>"));
}

TEST(PontaGrossa, SendsItsHeaderBesideEitherSend) {
  // The two rows differ in the kind of send and therefore in the action, while the header must be
  // the same beside both.
  for (const auto& [row, action] :
       {std::pair{"PontaGrossa", "/RecepcionarLoteRps"}, {"PontaGrossa_sync", "/GerarNfse"}}) {
    Rig rig(row);
    rig.Send();
    EXPECT_THAT(rig.Service().Last().action, EndsWith(action));
    EXPECT_EQ(ValueAt(rig.OnWire("cabecalho"), "versaoDados"), "0100");
  }
}

TEST(Saatri, ConsultsFrom2014ToTodayByDefault) {
  Rig rig("SAATRI");
  rig.Send();
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("7002", rig.row.extras), "InfNfse/Numero"), "7002");
  // The value joins the texts of the start and end dates without a separator, so the expected
  // string is the first day followed directly by today.
  EXPECT_EQ(rig.Service().Last().Value("PeriodoEmissao"), "2014-01-01" + DateTime::Now().IsoDate());
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(SemfazOnline, KeepsTheConsultationsOfTheFirstModel) {
  Rig rig("SEMFAZONLINE");
  EXPECT_THAT(rig.Run("ConsultarSituacaoLoteRPS", {{"Protocolo", rig.Send()}}), HasSubstr("Situacao"));
  // All the filters are given together so that the request with each optional part filled in is
  // put before the service, whose fault list is checked next.
  EXPECT_THAT(rig.Run("ConsultarNFSe", {{"NumeroNFSe", "7002"},
                                        {"DataInicial", "2024-01-01"},
                                        {"DataFinal", "2024-12-31"},
                                        {"TomadorCPFCNPJ", "12345678909"},
                                        {"IntermediarioCPFCNPJ", kCnpj}}),
              HasSubstr("7002"));
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(Sim, ConsultsTheLastElevenMonths) {
  Rig rig("SIM");
  rig.proxy.ConsultarNota("7001", "");
  const auto first = nfse::ConverterXsdDateTime(rig.Service().Last().Value("DataInicial"));
  const auto last = nfse::ConverterXsdDateTime(rig.Service().Last().Value("DataFinal"));
  // The years are turned into months so that a period across New Year counts correctly: from March
  // 2024 to February 2025 is 12 - 1 = 11.
  EXPECT_EQ((last.year - first.year) * 12 + last.month - first.month, 11);
  EXPECT_LE(last, platform::DateTime::Now());

  EXPECT_FALSE(rig.nfse.PossuiComando("ConsultarNfseServicoTomado"));
  // The command is registered under the alias with the doubled n, and the other spelling must not
  // exist. The request itself has the regular root name.
  rig.Run("ConsultarNnfseServicoTomado", {{"ConsulenteCPFCNPJ", kCnpj}});
  EXPECT_EQ(rig.Service().Last().root, "ConsultarNfseServicoTomadoEnvio");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(Substitution, OfAbrasf21SignsTheOrderAndOneRps) {
  Rig rig("Abrasf21");
  const auto substitute = [&](const std::string& xml) {
    rig.Run("SubstituirNFSe", {{"XML", xml}, {"NumeroNFSe", "12"}});
  };
  std::string batch = rig.Generate();
  using Wrong = nfse::EzunNFSeXmlInvalidoServico;
  // The whole batch holds two RPS, and a substitution replaces one note by one RPS, so it is
  // refused rather than cut down to the first.
  EXPECT_THAT([&] { substitute(batch); }, Raises<Wrong>("mais de um RPS"));
  // An empty element, an empty text and an unclosed tag all end in the same message, so XML that
  // cannot be read is treated like XML without an RPS.
  for (const char* none : {"<Rps/>", "", "<Rps>"}) {
    EXPECT_THAT([&] { substitute(none); }, Raises<Wrong>("Não foi encontrado RPS no XML de substituição")) << none;
  }
  // Here the declaration is found but has no content, which is reported as empty and not as
  // missing.
  EXPECT_THAT([&] { substitute("<InfDeclaracaoPrestacaoServico/>"); }, Raises<Wrong>("está vazio"));

  // One RPS is taken out of the batch generated above. The order to cancel note 12 is signed first
  // and the RPS second. As no reason was given, the cancellation code is 1.
  substitute(nfse::ObterXmlElementoNFSe(batch, "Rps"));
  EXPECT_THAT(rig.Service().Last().signatures, ElementsAre("InfPedidoCancelamento", "InfDeclaracaoPrestacaoServico"));
  EXPECT_EQ(rig.Service().Last().Value("CodigoCancelamento"), "1");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(Substitution, OfEReceitaIsASynchronousSendThatNamesTheNote) {
  Rig rig("EReceita_sync");
  // The line with the note to be replaced is inserted before the first Status= of the example.
  // This field is what turns an ordinary synchronous send into a substitution.
  const std::string tx2 = ReplaceFirst(platform::ReadText(SourcePath("examples/tx2/EReceita-sincrono.tx2")),
                                       "Status=", "NumeroNfseSubstituida=12\nStatus=");
  const std::string rps = rig.Sign(rig.proxy.GerarXMLPorTX2(rig.Write("a.tx2", tx2), "EnvioSincrono=true"));
  // The substitution exists just as a synchronous operation, so Enviar refuses the RPS before the
  // send below uses it.
  EXPECT_THAT([&] { rig.proxy.Enviar(rps, ""); }, Raises("apenas pelo método de envio síncrono"));

  rig.Send(rps);
  const Exchange sent = rig.Service().Last();
  EXPECT_EQ(sent.action, "https://www.ereceita.net.br/SubstituirNfse");
  EXPECT_EQ(sent.Value("IdentificacaoNfse/Numero") + "/" + sent.Value("CodigoCancelamento"), "12/2");
  // The signatures go from the inside out: the cancellation order, the RPS, and last the element
  // that encloses both. Signing the outer one earlier would leave its digest out of date.
  EXPECT_THAT(sent.signatures,
              ElementsAre("InfPedidoCancelamento", "InfDeclaracaoPrestacaoServico", "SubstituicaoNfse"));
  EXPECT_THAT(sent.faults, IsEmpty());

  using Wrong = nfse::EzunNFSeXmlInvalidoServico;
  const auto substitute = [&](const std::string& xml) {
    rig.Run("SubstituirNFSe", {{"XML", xml}, {"NumeroNFSe", "12"}});
  };
  EXPECT_THAT([&] { substitute(""); }, Raises<Wrong>("Não foi encontrado RPS no XML de substituição"));
  // The same two refusals as for Abrasf21, though here the empty declaration is wrapped in an Rps.
  EXPECT_THAT([&] { substitute("<Rps><InfDeclaracaoPrestacaoServico/></Rps>"); },
              Raises<Wrong>("XML de substituição está vazio"));
}

TEST(EReceita, ASynchronousAnswerLosesWhatWasEscapedTwiceAndKeepsEveryOtherReference) {
  Rig rig("EReceita_sync");
  const std::string rps = rig.Sign();
  for (const Form form : {Form::kInline, Form::kEscaped}) {
    rig.AnswerNext(
        "<GerarNfseResposta><Discriminacao>A &amp; B &amp;lt;5&amp;gt; &amp;amp; &#233;</Discriminacao>"
        "</GerarNfseResposta>",
        form);
    // The text is followed through both forms: &amp;lt;5&amp;gt; loses its second level and
    // becomes <5>, while &amp;amp; is read once and stays &amp; in the value. Decoding everything
    // once more would turn that into a bare ampersand.
    EXPECT_EQ(ValueAt(rig.Send(rps), "Discriminacao"), "A & B <5> &amp; é");
  }
}

TEST(TecnoSistemas, BuildsItsOwnIdsForOneSigningAndNamesTheCompany) {
  Rig rig("TecnoSistemas");
  // The batch's Id is removed so that the one on the wire must have been built by the provider.
  rig.Send(rig.Sign(ReplaceFirst(rig.Generate(), " Id=\"L1\"", "")));
  // The adjacent literals join into one Id: a prefix, the issuer's CNPJ and a 1 padded to sixteen
  // digits. The batch has the prefix 12024 and the RPS just 1.
  EXPECT_EQ(rig.Service().Last().Value("LoteRps/@Id"),
            "12024"
            "11222333000181"
            "0000000000000001");
  EXPECT_EQ(rig.Service().Last().Value("tcDeclaracaoPrestacaoServico/InfDeclaracaoPrestacaoServico/@Id"),
            "111222333000181"
            "0000000000000001");

  rig.proxy.ConsultarNota("7001", rig.row.extras);
  // The company's name comes from the extras and reads back with its ampersand intact. A
  // consultation without it is refused with a message that names the key RazaoSocial=.
  EXPECT_EQ(rig.Service().Last().Value("Prestador/RazaoSocial"), "A&B Ltda");
  EXPECT_EQ(rig.Service().Last().Value("NumeroNfseFinal"), "7001");
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1", ""); }, Raises<nfse::EzunNFSeCollectionException>("RazaoSocial="));

  // Its own Ids are for one signing: one that fails, as two RPS of one number do, leaves the host's setting as it was.
  EXPECT_THAT([&] { rig.Sign(rig.Generate(WithTwoRps(rig))); }, Raises<nfse::EzunNFSeSignatureException>());
  // The setting is read after the exception, so it must have been put back on the failing path too
  // and not merely after a successful signing.
  EXPECT_TRUE(rig.nfse.ConfiguracoesWebService().IdRpsAutomatico);
}

}  // namespace
}  // namespace test
