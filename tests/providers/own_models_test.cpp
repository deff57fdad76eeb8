// What SIL, INFISC, ISSONLINE, SIGISS and FGMAISS do beyond their journeys.
#include <gmock/gmock.h>

#include "Base/zunNFSeUtils.h"
#include "platform/files/files.h"
#include "platform/text/charset.h"
#include "tests/journey/rows/set_up.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using nfse::EzunNFSeCheckParams;
using nfse::EzunNFSeCollectionException;
using nfse::EzunNFSeException;
using nfse::EzunNFSeOperacaoIndisponivelException;
using nfse::EzunNFSeProxyException;
using platform::ReplaceAll;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// A value of the last request's envelope, outside its message.
std::string OnWire(Rig& rig, std::string_view path) { return ValueAt(rig.Service().Last().http.body, path); }

// Wraps the message in the envelope the row's provider expects and falls back to the escaped form
// when the row names none. It must come before the call it answers, because it changes only the
// service's next reply.
void AnswerNext(Rig& rig, const std::string& message) {
  rig.Service().ReplyNext({.body = Envelope("http://schemas.xmlsoap.org/soap/envelope/", rig.row.service.wrapper,
                                            rig.row.service.form.value_or(Form::kEscaped), message)});
}

// The value of each record of the register XML at an XPath.
std::vector<std::string> Printed(Rig& rig, const std::string& xml, const std::string& log, const std::string& xpath,
                                 nfse::TzunModoImpressaoNFSe mode = nfse::printNFSe) {
  // The mode is set before the command runs, since it stays on the component and an earlier call
  // may have left the other one there.
  rig.nfse.ConfiguracoesImpressao().ModoImpressao = mode;
  const nfse::TzunXPath records(rig.Run("GerarRegisterXml", {{"XML", xml}, {"RpsLogEnvio", log}}));
  std::vector<std::string> values;
  // Values come back in the order of the records. The XPath is evaluated from each record, so a
  // path has to be relative, as in .//numerort; one starting with // would search the whole
  // register every time.
  for (const nfse::Node record : records.Nos("//Registro")) values.push_back(nfse::Valor(record, xpath));
  return values;
}

// The commands run without parameters, so a case may break several conditions at once and its
// message shows which is checked first. ISSONLINE's Enviar also lacks its Extras in the validation
// case, yet the complaint is about validation.
TEST(OwnModels, RefusalsSendNothing) {
  const struct {
    const char* row;
    const char* alias;
    bool homologation;
    bool validation;
    const char* message;
  } cases[] = {
      {"SIL", "Enviar_ViaProxy", true, false, "Não existem servidores de Homologação"},
      {"SIL", "ConsultarLote_ViaProxy", true, false, "InscricaoMunicipalEmissor"},
      {"SIL", "ConsultarNota_ViaProxy", true, false, "Não existem servidores de Homologação"},
      {"SIL", "EnviarSincrono_ViaProxy", false, false, "Envio Síncrono de NFS-e não disponível"},
      {"SIL", "Enviar_ViaProxy", false, false, "Extras CpfUsuario e Senha"},
      {"INFISC", "EnviarSincrono_ViaProxy", false, false, "Envio Síncrono de NFS-e não disponível"},
      {"ISSONLINE", "Enviar_ViaProxy", false, true, "validar esquema antes do envio"},
      {"ISSONLINE", "Enviar_ViaProxy", false, false, "Parâmetros Extras para envio:"},
      {"SIGISS", "Enviar_ViaProxy", false, false, "Envio Assíncrono de NFS-e não disponível"},
      {"SIGISS", "EnviarSincrono_ViaProxy", false, false, "senha"},
      {"FGMAISS", "EnviarSincrono_ViaProxy", true, false, "Não existem servidores de Homologação"},
      {"FGMAISS", "CancelarNota_ViaProxy", true, false, "Não existem servidores de Homologação"},
      {"FGMAISS", "ConsultarLote_ViaProxy", false, false, "não é suportada"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(std::string(each.row) + " " + each.alias);
    // A new rig for each case keeps the list of exchanges empty at the start and the two settings
    // below from reaching the next case.
    Rig rig(each.row);
    rig.nfse.SetAmbiente(each.homologation ? nfse::akHomologacao : nfse::akProducao);
    rig.nfse.SetValidarEsquemaAntesEnvio(each.validation);
    EXPECT_THAT([&] { rig.Run(each.alias); }, Raises<EzunNFSeException>(each.message));
    EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());
  }
}

// A mark stands before the first Rps, between neighbours and after the last, so n Rps give n + 1
// marks. INFISC_by_key's example holds notes 7001 and 7002, hence 3; SIGISS's holds one, hence 2.
// The text in the second column fixes where the first mark falls, for ISSONLINE inside NOTAS.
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

// Login stands in for CpfUsuario, with the blanks around it trimmed, but gives way when both are
// present: 111 wins over 222. Likewise HashSenha is sent untouched in place of a hash of Senha.
// Its value abc= ends in an equals sign, so an Extra has to be split at its first one only.
TEST(Sil, SendsTheHashOfThePasswordUnlessOneIsGiven) {
  Rig rig("SIL");
  const std::string batch = rig.Sign();
  for (const auto& [extras, hash] : {std::pair{"Login= 111 ;Senha=1234", "cRDtpNCeBiql5KOQsKVyrA0sAiA="},
                                     {"CpfUsuario=111;Login=222;Senha=1234;HashSenha=abc=", "abc="}}) {
    rig.proxy.Enviar(batch, extras);
    EXPECT_EQ(OnWire(rig, "cpfUsuario"), "111");
    EXPECT_EQ(OnWire(rig, "hashSenha"), hash);
    EXPECT_EQ(OnWire(rig, "codigoMunicipio"), "3503901");
  }
}

// With ProtocoloSimplificado=true the protocol is four values joined by underscores, and the
// consultation takes them apart again. Otherwise it is the receipt's XML. The two forms are not
// interchangeable, so sending and consulting must use the same setting.
TEST(Sil, TheProtocolIsTheReceiptOrItsFourValues) {
  Rig rig("SIL");
  const std::string batch = rig.Sign();
  const std::string simplified = rig.row.extras + ";ProtocoloSimplificado=true";
  const std::string protocol = rig.proxy.Enviar(batch, simplified);
  EXPECT_EQ(protocol, "900001_11/03/2024 09:31:00_1_3503901");
  rig.proxy.ConsultarLote(protocol, simplified);
  EXPECT_EQ(rig.Service().Last().Value("datahora"), "11/03/2024 09:31:00");

  const std::string receipt = "<nfd><recibo><codrecibo>5</codrecibo></recibo></nfd>";
  AnswerNext(rig, receipt);
  // The value is compared with its case: TRUE does not switch the short form on, and the whole
  // receipt comes back.
  EXPECT_EQ(rig.proxy.Enviar(batch, rig.row.extras + ";ProtocoloSimplificado=TRUE"), receipt);
  AnswerNext(rig, receipt);
  // This receipt has a codrecibo but lacks the other values, so no short protocol can be built and
  // the result is empty, not a partial one such as 5___.
  EXPECT_EQ(rig.proxy.Enviar(batch, simplified), "");
  // No queued answer is left, so the service judges the batch itself. It already took this one in
  // the first send, and the repeat comes back as text beginning with -1; instead of an exception.
  EXPECT_THAT(rig.proxy.Enviar(batch, simplified), StartsWith("-1;"));

  // Three values where four are needed: the error names the Extra, as it decides how the protocol
  // is read.
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1_2_3", simplified); },
              Raises<EzunNFSeCheckParams>("ProtocoloSimplificado"));
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("900001", rig.row.extras); },
              Raises<EzunNFSeProxyException>("Protocolo Inválido"));
}

TEST(Sil, ConsultsAndCancels) {
  Rig rig("SIL");
  const std::string protocol = rig.Send();
  EXPECT_THAT(rig.proxy.ConsultarNota("7001", ""), HasSubstr("/nota/7001"));
  // The call passed no Extras, so the series has to reach the request from elsewhere.
  EXPECT_EQ(OnWire(rig, "serieNfd"), "7");

  const std::string extras = rig.row.extras + ";Cabecalho=true";
  // The order matters from here on: the first cancellation changes the service's state, the second
  // must report that state, and the batch consulted afterwards must list 7001 as cancelled.
  EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7001", extras), "Cancelada"), "true");
  EXPECT_THAT(ValueAt(rig.proxy.CancelarNota("7001", extras), "Obs"), HasSubstr("já está cancelada"));
  const std::string notes = rig.proxy.ConsultarLote(protocol, extras);
  EXPECT_EQ(ValueAt(notes, "NotasCanceladas"), "7001");
  EXPECT_EQ(rig.Run("RetornaCampoComum", {{"XML", notes}, {"CampoComum", "3"}}), "7001");
  // Cancelling signs a different element from the one a batch needs. Signing a batch after it
  // shows that the batch's own setting is back, with the signature last inside tbnfd.
  EXPECT_THAT(rig.Sign(), testing::EndsWith("</Signature></tbnfd>")) << "The cancellation's element was kept";

  // Availability depends on the municipality as well as the provider: the call that worked above
  // is refused once the city changes.
  rig.nfse.SetCidade("CARIACICA");
  EXPECT_THAT([&] { rig.proxy.CancelarNota("7001", extras); }, Raises<EzunNFSeOperacaoIndisponivelException>());
}

// The notes arrive as 2, 1 and the log holds 1, 2, 3, so pairing by position would give 21 and 12.
// Pairing by number gives 22 and 11, and Rps 3, which has no note, adds no record.
TEST(Sil, EachNotePrintsWithItsOwnRps) {
  Rig rig("SIL");
  const auto rps = [](const std::string& number) {
    return "<nfd><inscricaomunicipalemissor>9</inscricaomunicipalemissor><numerort>" + number +
           "</numerort><codigoseriert>17</codigoseriert></nfd>";
  };
  // The first letterhead carries the issuer's registration, 9, after its last comma, as the Rps
  // does. The second has none, and the pairing must still succeed.
  for (const std::string letterhead : {"a,b,9", "no registration"}) {
    std::string notes;
    for (const std::string number : {"2", "1"}) {
      notes += "<nfdok><NewDataSet><NOTA_FISCAL><TimbreContribuinteLinha4>" + letterhead +
               "</TimbreContribuinteLinha4><NumeroRps>" + number +
               "</NumeroRps><CodigoSerie>17</CodigoSerie></NOTA_FISCAL></NewDataSet></nfdok>";
    }
    EXPECT_THAT(Printed(rig, "<tbnfd>" + notes + "</tbnfd>", "<tbnfd>" + rps("1") + rps("2") + rps("3") + "</tbnfd>",
                        "concat(.//NumeroRps, .//numerort)"),
                ElementsAre("22", "11"));
  }
}

// The type follows from all the sit values together: only 100 gives notes, only 300 gives errors,
// and 100 beside 200 asks for each note to be handled by itself. With no sit at all the type is
// undefined and the situation stays empty.
TEST(Infisc, ClassifiesABatchByItsSituations) {
  Rig rig("INFISC");
  // The last message is deliberately not well formed: its reason holds a bare <CEP> and a bare
  // ampersand. The result must still parse, with the angle brackets dropped and the ampersand
  // kept.
  for (const auto& [message, type, situation] :
       {std::tuple{"<sit>100</sit>", "LoteNotas", "4"},
        {"<sit>300</sit>", "ListaErros", "3"},
        {"<cLote>1</cLote>", "undefined", ""},
        {"<sit>100</sit><sit>200</sit><mot>Falta <CEP> & UF</mot>", "LoteNotasTratamentoIndividual", "5"}}) {
    AnswerNext(rig,
               std::string(R"(<?xml version="1.0" encoding="UTF-8"?><resultadoLote>)") + message + "</resultadoLote>");
    const std::string result = rig.proxy.ConsultarLote("1", "Cabecalho=true");
    EXPECT_EQ(ValueAt(result, "TipoRetorno"), type);
    EXPECT_EQ(ValueAt(result, "SituacaoLote"), situation);
    EXPECT_EQ(ValueAt(result, "mot"), platform::Contains(message, "mot") ? "Falta CEP & UF" : "");
  }
}

TEST(Infisc, OperationsByAliasReachTheirServices) {
  Rig rig("INFISC");
  rig.Send();
  // The access key is taken from the request that the send made last, so it has to be read before
  // another operation replaces that exchange.
  const std::string key = rig.Service().Last().Value("refNF");
  // Checks the latest exchange, so it has to follow its operation directly. The blank after the
  // operation's name stops a longer name with the same beginning from matching.
  const auto expect = [&](const std::string& operation, const char* root, size_t signatures) {
    const Exchange last = rig.Service().Last();
    EXPECT_THAT(last.http.body, HasSubstr("<ws:" + operation + " "));
    EXPECT_EQ(last.root, root);
    EXPECT_EQ(last.Value("CNPJ"), kCnpj);
    EXPECT_EQ(last.signatures.size(), signatures) << root;
  };
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota(key, ""), "nNFS-e"), "7001");
  expect("obterNotaFiscal", "pedidoNFSe", 1);
  rig.Run("ConsultarNFSe", {{"SerieNfse", "S"}});
  expect("obterLoteNotaFiscal", "pedidoLoteNFSe", 1);
  rig.Run("ConsultarStatusNota", {{"ChaveAcesso", key}});
  expect("consultarSituacaoNotaFiscal", "pedConsultaTrans", 0);
  rig.Run("ConsultarLotePng", {{"NumeroNfseInicial", "7001"}, {"SerieNfse", "S"}});
  expect("obterNotasEmPNG", "pedidoLoteNFSePNG", 0);

  const auto void_range = [&](const char* first, const char* last) {
    rig.Run("InutilizarNumeracao", {{"NumeroNfseInicial", first}, {"NumeroNfseFinal", last}, {"SerieNfse", "S"}});
  };
  void_range("10", "11");
  expect("inutilizacao", "solicitacaoInutilizacao", 1);
  // The range is inclusive and is written out as one element per number, 10 and then 11, between
  // the time and the signature.
  EXPECT_THAT(rig.Service().Last().message,
              HasSubstr(R"(</hora><inutilizar numero="10" serie="S"/><inutilizar numero="11" serie="S"/><Signature)"));
  // A range that runs backwards or has an end that is no integer is refused with its own message.
  // A range of a single number would still satisfy the first rule, which allows equal ends.
  EXPECT_THAT([&] { void_range("12", "10"); }, Raises<EzunNFSeException>("menor ou igual"));
  EXPECT_THAT([&] { void_range("1", "x"); }, Raises<EzunNFSeException>("inteiro"));
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  rig.Run("ConsultarSituacaoLoteRPS", {{"Protocolo", "900001"}});
  expect("obterCriticaLote", "pedidoStatusLote", 0);

  EXPECT_EQ(ValueAt(rig.proxy.CancelarNota(key, "Cabecalho=true;MotivoCancelamento=1"), "Cancelada"), "true");
  // The repeated cancellation does not raise: it answers false and gives the reason in Obs.
  const std::string again = rig.proxy.CancelarNota(key, "Cabecalho=true;MotivoCancelamento=1");
  EXPECT_EQ(ValueAt(again, "Cancelada"), "false");
  EXPECT_THAT(ValueAt(again, "Obs"), HasSubstr("já está cancelada"));
}

// Signing normally also renames NFS_e to NFS-e. With the setting at 0 the text must come back
// exactly as given, old tag and accented letter included, and the consultation carries no
// signature either.
TEST(Infisc, SignsNothingWhenTheSettingIsOff) {
  Rig rig("INFISC");
  EXPECT_THAT(rig.Sign("<envioLote><NFS_e></NFS_e></envioLote>"), HasSubstr("<NFS-e"));
  rig.SetPlace("GerarAssinaturaXml", "0");
  EXPECT_EQ(rig.Sign("<envioLote><NFS_e>ç</NFS_e></envioLote>"), "<envioLote><NFS_e>ç</NFS_e></envioLote>");
  rig.proxy.ConsultarLote("1", "");
  EXPECT_THAT(rig.Service().Last().signatures, IsEmpty());
}

// Padding turns 7001 into 000007001, which must still find the same Rps. The two totals differ, so
// a note joined to the wrong Rps would show as 1500.00 320.40. The log is passed empty, so the Rps
// are not handed over by the test.
TEST(Infisc, FindsEachRpsWhetherOrNotItsNumberIsPadded) {
  Rig rig("INFISC_by_key");
  const std::string batch = rig.Generate();
  rig.Send();
  for (const std::string& notes : {batch, ReplaceAll(batch, "<nNFS-e>", "<nNFS-e>00000")}) {
    EXPECT_THAT(Printed(rig, notes, "", "concat(Rps//total/vServ, ' ', Nfse//total/vServ)"),
                ElementsAre("1500.00 1500.00", "320.40 320.40"));
  }
  EXPECT_THAT(Printed(rig, batch, "", ".//nNFS-e", nfse::printRPS), ElementsAre("7001", "7002"));
}

TEST(IssOnline, EachOperationHasItsNumberAndThePasswordsDigest) {
  Rig rig("ISSONLINE");
  const std::string login = "Login=111;Senha=1234";
  // Webxml holds an inner document as text. An &lt; still visible in the expected part is
  // therefore that document's own escape, as in a&lt;b for the justification a<b.
  const auto expect = [&](const char* operation, const char* part) {
    const std::string body = platform::Decode(rig.Service().Last().http.body);
    EXPECT_EQ(ValueAt(body, "Operacao"), operation);
    EXPECT_EQ(ValueAt(body, "Senha"), "81dc9bdb52d04dc20036dbd8313ed055");
    EXPECT_THAT(ValueAt(body, "Webxml"), HasSubstr(part));
  };
  EXPECT_EQ(rig.proxy.Enviar(rig.Sign(), login), "1");
  expect("1", "gestao&lt;br /&gt;Configuracao");
  rig.proxy.ConsultarLote("1", login);
  // The closing tag right after LOTE shows that no sequence was sent. With Sequencia, further
  // down, the same method becomes operation 4 instead of 3.
  expect("3", "<INSCRICAO>123456</INSCRICAO><LOTE>1</LOTE></");
  rig.proxy.CancelarNota("1", login + ";Lote=1");
  expect("2", "</LOTE><SEQUENCIA>1</SEQUENCIA></");
  // SeqFinal turns the single SEQUENCIA into a first and a last number; the note's number, 2,
  // supplies the first.
  const std::string result = rig.proxy.CancelarNota("2", login + ";Lote=1;SeqFinal=3;Justificativa=a<b;Cabecalho=true");
  expect("2", "<SEQINICIAL>2</SEQINICIAL><SEQFINAL>3</SEQFINAL><JUSTIFICATIVA>a&lt;b</JUSTIFICATIVA>");
  EXPECT_EQ(ValueAt(result, "Cancelada"), "true");
  rig.proxy.ConsultarLote("1", login + ";Sequencia=2");
  expect("4", "<SEQUENCIA>2</SEQUENCIA>");
  // The number alone does not identify a note for cancelling. Without Lote the call is refused,
  // and the message shows how to write the Extra.
  EXPECT_THAT([&] { rig.proxy.CancelarNota("1", login); }, Raises<EzunNFSeCollectionException>("Lote=1234"));

  rig.SetServer("NFSe", "");
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  EXPECT_THAT([&] { rig.proxy.ConsultarNota("1", login); }, Raises<EzunNFSeProxyException>("Homologação"));
}

// The first query gives no Lote, so it relies on the send before it, and the note is cut from an
// answer that covers the whole batch.
TEST(IssOnline, CutsOneNoteOutOfTheLastBatch) {
  Rig rig("ISSONLINE");
  rig.Send();
  const std::string login = "Login=111;Senha=1234";
  EXPECT_THAT(rig.proxy.ConsultarNota("7002", login),
              AllOf(StartsWith("<NFSE><NOTA><COD>7002<"), Not(HasSubstr("7001"))));
  // Quotes in the number are part of the value being compared: the text equals no COD, so the
  // result is an empty NFSE and not every note.
  EXPECT_EQ(rig.proxy.ConsultarNota("1' or '1'='1", login), "<NFSE></NFSE>");
  EXPECT_THAT(rig.proxy.ConsultarNota("7002", login + ";Lote=8"), HasSubstr("<INCONSISTENCIA>"));
  AnswerNext(rig, "<NFSE><NOTA><COD>1</COD><OBS>A &amp; B&lt;BR /&gt;C</OBS></NOTA></NFSE>");
  // The answer's text reads A & B<BR />C, and the break tag becomes a line feed while the
  // ampersand survives.
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("1", login), "OBS"), "A & B\nC");
  // A fault from the service ends up in the returned text; the caller gets no exception here.
  rig.Service().FaultNext("Fora do ar");
  EXPECT_THAT(rig.proxy.ConsultarNota("7002", login), HasSubstr("Fora do ar"));
}

TEST(IssOnline, AnAnswerThatNamesNoPointerFileStillGivesTheBatch) {
  Rig rig("ISSONLINE");
  // The answer has an empty DATAEMISSAO and no HORAEMISSAO. The missing field goes to the error
  // log, while the batch number, 4, is still returned.
  AnswerNext(rig, "<NFSE><NOTAS><NOTA><LOTE>4</LOTE><SEQUENCIA>1</SEQUENCIA><DATAEMISSAO/></NOTA></NOTAS></NFSE>");
  EXPECT_EQ(rig.Send(), "4");
  EXPECT_THAT(rig.ErrorLog(), HasSubstr("HORAEMISSAO"));
}

TEST(NotesWithALink, TheLinkIsReadByAlias) {
  for (const auto& [row, link] :
       {std::pair{"SIGISS", "/pdf?nota=7001&ccm=123456"}, {"FGMAISS", "/nota?ctr=7001&tipo=1"}}) {
    Rig rig(row);
    // Appended to the row because Send takes its Extras from there; the header is what makes
    // TipoRetorno readable.
    rig.row.extras += ";Cabecalho=true";
    EXPECT_EQ(ValueAt(rig.Send(), "TipoRetorno"), "LoteNotas");
    EXPECT_THAT(rig.Send(), StartsWith("-1;"));
    const std::string answer = rig.proxy.ConsultarNota("7001", rig.row.extras);
    // The link's ampersand may arrive escaped or bare. The bare form is not valid XML, yet both
    // must give the same link.
    for (const std::string& text : {answer, ReplaceAll(answer, "&amp;", "&")}) {
      EXPECT_THAT(rig.Run("ObterLinkImpressaoNfse", {{"XML", text}}), testing::EndsWith(link));
    }
    EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7001", rig.row.extras), "Cancelada"), "true");
    EXPECT_THAT(ValueAt(rig.proxy.CancelarNota("7001", rig.row.extras), "Obs"), HasSubstr("já está cancelada"));
    // The union of two paths lets one expectation serve both providers' registers.
    EXPECT_THAT(Printed(rig, rig.Generate(), "", ".//tomador_razao | .//cnpjn", nfse::printRPS),
                ElementsAre(StartsWith("Padaria")));
  }
}

TEST(Sigiss, FillsTheFirstEmptyPasswordAndTakesLongNumbers) {
  Rig rig("SIGISS");
  // Only the first empty senha is filled, with its ampersand escaped for XML; the second stays as
  // it was.
  rig.Send("<DescricaoRps><senha></senha><senha/></DescricaoRps>");
  EXPECT_THAT(rig.Service().Last().message, HasSubstr("<senha>s3gr&amp;do</senha><senha/>"));
  // 3000000000 lies above 2147483647, the largest signed 32-bit number, so this must not pass
  // through such an integer. FGMAISS refuses the same number.
  rig.proxy.ConsultarNota("3000000000", rig.row.extras);
  EXPECT_EQ(OnWire(rig, "Nota"), "3000000000");
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  EXPECT_THAT([&] { rig.Send(); }, Raises<EzunNFSeOperacaoIndisponivelException>("validar esquema"));
}

// Fourteen digits are punctuated as a CNPJ, one already punctuated is left alone, and eleven
// digits lose their punctuation: 123.456.789-09 goes out as 12345678909. The town's CNPJ comes
// from the provider's list unless cnpj_prefeitura gives another, which is punctuated the same way.
TEST(FgMaiss, PunctuatesTheCnpjsAndFillsTheCredentials) {
  Rig rig("FGMAISS");
  for (const auto& [issuer, extras, sent, town] :
       {std::tuple{"11222333000181", "", "11.222.333/0001-81", "44.430.783/0001-19"},
        {"11.222.333/0001-81", ";cnpj_prefeitura=11444777000161", "11.222.333/0001-81", "11.444.777/0001-61"},
        {"123.456.789-09", "", "12345678909", "44.430.783/0001-19"}}) {
    rig.proxy.EnviarSincrono(ReplaceAll(rig.Generate(), kCnpj, issuer), rig.row.extras + extras);
    EXPECT_EQ(OnWire(rig, "usr"), sent);
    EXPECT_EQ(OnWire(rig, "prf"), town);
    EXPECT_EQ(OnWire(rig, "usuario") + " " + OnWire(rig, "pass"), "empresa s3gr&do");
  }
  EXPECT_THAT([&] { rig.proxy.ConsultarNota("3000000000", rig.row.extras); },
              Raises<EzunNFSeCheckParams>("Valor inválido"));
}

TEST(FgMaiss, AnUnlistedMunicipalityMustGiveItsCnpj) {
  Journey row = JourneyNamed("FGMAISS");
  // The city is changed before the rig exists, because the constructor applies the row's settings.
  row.city = "BAURU";
  Rig rig(row);
  EXPECT_THAT([&] { rig.Send(); }, Raises<EzunNFSeCollectionException>("CNPJ da Prefeitura de BAURU não encontrado."));
  EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());
}

}  // namespace
}  // namespace test
