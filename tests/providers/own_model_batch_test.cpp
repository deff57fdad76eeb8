// Providers that send a batch in a message model of their own: Conam, El, EQUIPLANO, INFISC, ISSONLINE and SIL.
#include <gmock/gmock.h>

#include "Base/zunNFSeUtils.h"
#include "platform/files/files.h"
#include "platform/text/charset.h"
#include "platform/text/text.h"
#include "tests/journey/rows/set_up.h"
#include "tests/providers/common.h"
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
using testing::SizeIs;
using testing::StartsWith;

// The hand-written message is packed as the row's service packs its own answers: in the row's
// form, or escaped when the row names none, and inside the row's wrapper. The provider therefore
// unpacks it by its normal path.
void AnswerAsTheService(Rig& rig, const std::string& message) {
  rig.AnswerNext(message, rig.row.service.form.value_or(Form::kEscaped), rig.row.service.wrapper);
}

// The cancellation key is split on underscores. 7001_E_NF_1_1500.00 gives the note's series E, the
// RPS series NF, the RPS number 1 and the value 1500.00. The same key without its value has four
// parts and must raise, not send a request with a gap.
TEST(Conam, LogsInEachRequestAndCancelsByAKeyOfFiveParts) {
  Rig rig("Conam");
  EXPECT_THAT([&] { rig.proxy.GerarXMLPorTX2(WithTwoRps(rig), ""); }, Raises("não aceita inclusão em lote"));
  // CodigoContribuinte holds a single space here, so a blank value has to count as a missing one.
  EXPECT_THAT([&] { rig.proxy.Enviar(rig.Sign(), "CodigoUsuario=a;CodigoContribuinte= "); },
              Raises<nfse::EzunNFSeCheckParams>("são obrigatórios"));

  // An RPS without federal taxes, and with the operation's name in a value.
  const std::string tx2 = ReplaceAll(platform::ReadText(ExampleOf(rig.row)), "de gestão", "PROCESSARPS");
  // The text is cut at the first INCLUIRTRIBUTO, which drops the taxes and whatever follows them.
  // If the example lost that marker, find would return npos and the whole text would be used, so
  // the case without taxes would no longer be covered.
  rig.Send(rig.proxy.GerarXMLPorTX2(rig.Write("a.tx2", tx2.substr(0, tx2.find("INCLUIRTRIBUTO"))), ""));
  // PROCESSARPS must arrive inside the description unchanged: the operation's name may be handled
  // as markup, but not where it is part of a value.
  ExpectSent(rig, {{"CodigoUsuario", "usu&rio<"}, {"DiscrSrv", "Instalacao e configuracao de software PROCESSARPS"}});

  EXPECT_THAT([&] { rig.proxy.CancelarNota("7001_E_NF_1", rig.row.extras); }, Raises("valor da chave"));
  rig.proxy.CancelarNota("7001_E_NF_1_1500.00", rig.row.extras);
  ExpectSent(rig, {{"SerieNota", "E"},
                   {"SerieRPS", "NF"},
                   {"NumeroRps", "1"},
                   {"ValorNota", "1500.00"},
                   {"PodeCancelarGuia", "N"},
                   {"MotivoCancelamento", "NFSe cancelada a pedido do prestador."}});
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(Conam, PrintsEachNoteOfAnAnswer) {
  Rig rig("Conam");
  // This is a raw literal, so both backslashes in DiscrSrv are real characters. The pair is
  // expected back as one vertical bar.
  const std::string printed = rig.RegisterXml(R"(<XML_Notas><Reg20>
      <Reg20Item><NumNf>5</NumNf></Reg20Item><Reg20Item><NumNf>6</NumNf><DiscrSrv>a\\b</DiscrSrv></Reg20Item>
      </Reg20></XML_Notas>)");
  // Each Reg20Item must become a Registro of its own, in the same order, so the second one holds
  // number 6.
  EXPECT_EQ(ValueAt(printed, "=//Registro[2]//NumNf"), "6");
  EXPECT_EQ(ValueAt(printed, "DiscrSrv"), "a|b");
}

TEST(El, SendsTheBatchEscapedBesideThePasswordAndOnlyInProduction) {
  Rig rig("El");
  // An unusual batch number lets the logs of this send be found by their text below, where two of
  // them are expected.
  const std::string batch = ReplaceAll(rig.Sign(), "<NumeroLote>1<", "<NumeroLote>987654<");
  EXPECT_THAT([&] { rig.proxy.Enviar(batch, ""); }, Raises<nfse::EzunNFSeCheckParams>("Senha"));
  const std::string protocol = rig.Send(batch);
  EXPECT_EQ(rig.Service().Last().form, Form::kEscaped);
  EXPECT_EQ(rig.Service().Last().OuterValue("senha"), "s3gr&do<");
  EXPECT_THAT(rig.Logs("987654"), SizeIs(2));
  EXPECT_TRUE(HasPointer("11222333000181_2"));

  rig.Run("ConsultarSituacaoLoteRPS", {{"Protocolo", protocol}});
  ExpectSent(rig, {{"identificacaoPrestador", kCnpj}, {"numeroProtocolo", protocol}});
  // A start date without an end date is no period, so dataInicial must go out empty. The next call
  // gives both dates, and then the period is sent.
  rig.proxy.ConsultarNota("7002", "DataInicial=2024-03-01;TomadorCPFCNPJ=12345678909");
  ExpectSent(rig, {{"numeroNfse", "7002"}, {"dataInicial", ""}, {"identificacaoTomador", "12345678909"}});
  rig.proxy.ConsultarNota("7002", "DataInicial=2024-03-01;DataFinal=2024-03-31;IntermediarioCPFCNPJ=5");
  ExpectSent(rig, {{"dataFinal", "2024-03-31"}, {"identificacaoIntermediario", "5"}});

  // The setting stays on the rig, so this refusal comes last. The batch is the one accepted above,
  // which leaves the environment as the only cause.
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  EXPECT_THAT([&] { rig.Send(batch); }, Raises<nfse::EzunNFSeProxyException>("servidores de Homologação"));
}

TEST(Equiplano, SignsEachRequestWithItsDefaultsAndItsOwnMunicipalityCode) {
  Journey row = JourneyNamed("EQUIPLANO");
  row.city = "TOLEDO";
  Rig rig(row);
  const std::string protocol = rig.Send();
  rig.Run("ConsultarSituacaoLoteRps", {{"Protocolo", protocol}});
  // This provider asks for a batch by number, and the protocol returned by the send is what goes
  // into nrLoteRps.
  ExpectSent(rig, {{"cdMunicipio", "136"}, {"cnpj", kCnpj}, {"nrLoteRps", protocol}});
  EXPECT_THAT(rig.Run("ConsultarLoteRPS", {{"Protocolo", protocol}}), HasSubstr("7002"));
  rig.proxy.ConsultarNFSePorRPS("2", "NF", "9", "");
  ExpectSent(rig, {{"nrRps", "2"}, {"nrEmissorRps", "1"}});
  // Empty extras must still give a reason, so the default text is expected. This cancellation also
  // has to come before the next consultation, which lists 7002 among the cancelled notes.
  rig.proxy.CancelarNota("7002", "");
  ExpectSent(rig, {{"dsMotivoCancelamento", "Cancelamento NFse"}});
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarLote(protocol, "Cabecalho=true"), "NotasCanceladas"), "7002");

  // Parameters set through Run last from one call to the next. DtInicial alone sends no period;
  // the next call sets just DtFinal, and the request then carries both dates.
  rig.Run("ConsultarNFSe", {{"DtInicial", "2024-03-01"}});
  EXPECT_THAT(rig.Service().Last().message, Not(HasSubstr("periodoEmissao")));
  rig.Run("ConsultarNFSe", {{"DtFinal", "2024-03-31"}});
  ExpectSent(rig, {{"dtInicial", "2024-03-01"}, {"dtFinal", "2024-03-31"}});
  EXPECT_THAT(
      [&] {
        // Both dates are still set from the calls above, so adding a number asks for a note and a
        // period at once, which is refused. ConsultarNota below takes its number as an argument
        // and is not held back by those dates.
        rig.Run("ConsultarNFSe", {{"NumeroNfse", "7001"}});
      },
      Raises<nfse::EzunNFSeCollectionException>("por NFSe e por período"));
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("7001", ""), "nrNfse"), "7001");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

// The municipality's code goes into the requests, so a city without one must be refused by name,
// even for a plain consultation.
TEST(Equiplano, RefusesAMunicipalityWithoutACode) {
  Rig rig(Journey{.provider = "EQUIPLANO", .city = "CURITIBA"});
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1", ""); },
              Raises<nfse::EzunNFSeCollectionException>("Cidade EQUIPLANO não suportada"));
}

TEST(Equiplano, PrefixesTheRootBeforeSigningAndKeysEachSendByItsOwnIssuer) {
  Rig rig("EQUIPLANO");
  const std::string batch = rig.Generate();
  // The digits are put in front of the number already in the batch, so RPS 1 and 2 become 11 and
  // 12, or 21 and 22. Each send then has numbers of its own, and their pointers can't be confused.
  const auto numbered = [&](const std::string& tens) {
    return rig.Sign(ReplaceAll(batch, "<nrRps>", "<nrRps>" + tens));
  };
  // The root is stripped of its es prefix before signing. Canonical XML keeps prefixes, so putting
  // the prefix back after a signature that covers the root would break its digest. The check for
  // faults at the end would then fail.
  rig.Send(rig.Sign(ReplaceAll(ReplaceAll(batch, "es:enviar", "enviar"), "xmlns:es", "xmlns")));
  EXPECT_THAT(rig.Service().Last().message, StartsWith("<es:enviarLoteRpsEnvio xmlns:es="));
  // The issuer given to one call replaces the configured CNPJ in that call's pointer key, hence
  // 99_11_1. It must not leak into the next send, whose key starts with the CNPJ set just before
  // it.
  rig.Run("EnviarLoteRPS", {{"XML", numbered("1")}, {"CNPJPrestador", "99"}});
  rig.nfse.SetCNPJ("11444777000161");
  rig.Send(numbered("2"));
  for (const char* key : {"11222333000181_2_1", "99_11_1", "11444777000161_21_1"}) EXPECT_TRUE(HasPointer(key)) << key;
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(Equiplano, CompletesAPrintedRpsAndReadsCommonFields) {
  Rig rig("EQUIPLANO");
  const std::string batch = rig.Generate();
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  // The batch holds two RPS and the element must follow prestador in both, so the whole closing
  // sequence is counted and has to be found twice.
  EXPECT_EQ(nfse::ContarOcorrencias("</prestador><tpAmbiente>1</tpAmbiente></rps>", rig.RegisterXmlOfRps(batch)), 2);
  const std::string note = "<nfse><nrNfse>9</nrNfse><nrRps>2</nrRps></nfse>";
  // With prestador renamed there is no node to complete the RPS from, and printing must stop with
  // an error that names the node.
  EXPECT_THAT([&] { rig.RegisterXml(note, ReplaceAll(batch, "prestador", "outro")); },
              Raises<nfse::EzunNFSeImpressaoException>("o nó prestador"));

  // Each row is a field, an index and the value expected. The index counts from 1, so field 0 at
  // index 2 is the number of the second RPS. A field that gives no value comes back as the text
  // <NULL>, not as an empty string.
  for (const auto& [field, index, value] : {std::tuple{"0", "2", "2"},
                                            {"1", "1", "<NULL>"},
                                            {"4", "1", kCnpj},
                                            {"5", "2", "12345678909"},
                                            {"6", "2", "José Antônio Gonçalves"},
                                            {"7", "1", "2"}}) {
    EXPECT_EQ(rig.Run("RetornaCampoComum", {{"XML", batch}, {"CampoComum", field}, {"Indice", index}}), value);
  }
}

TEST(Infisc, ClassifiesABatchByItsSituations) {
  Rig rig("INFISC");
  // The type depends on all the situations together: 100 alone is a batch of notes, 300 alone a
  // list of errors, and 100 beside 200 needs each note handled individually. With no situation at
  // all the type is undefined and the situation stays empty.
  for (const auto& [message, type, situation] :
       {std::tuple{"<sit>100</sit>", "LoteNotas", "4"},
        {"<sit>300</sit>", "ListaErros", "3"},
        {"<cLote>1</cLote>", "undefined", ""},
        {"<sit>100</sit><sit>200</sit><mot>Falta <CEP> & UF</mot>", "LoteNotasTratamentoIndividual", "5"}}) {
    AnswerAsTheService(
        rig, std::string(R"(<?xml version="1.0" encoding="UTF-8"?><resultadoLote>)") + message + "</resultadoLote>");
    const std::string result = rig.proxy.ConsultarLote("1", "Cabecalho=true");
    EXPECT_EQ(ValueAt(result, "TipoRetorno"), type);
    EXPECT_EQ(ValueAt(result, "SituacaoLote"), situation);
    // The reason in the last row is not well-formed XML: it has a stray tag and a bare ampersand.
    // The answer must still be readable, with the angle brackets dropped and the ampersand kept.
    // The other rows have no reason, so theirs is empty.
    EXPECT_EQ(ValueAt(result, "mot"), platform::Contains(message, "mot") ? "Falta CEP & UF" : "");
  }
}

TEST(Infisc, OperationsByAliasReachTheirServices) {
  Rig rig("INFISC");
  rig.Send();
  // The key has to be read now, since Last moves on with the next request.
  const std::string key = rig.Service().Last().Value("refNF");
  const auto expect = [&](const std::string& operation, const char* root, size_t signatures) {
    const Exchange last = rig.Service().Last();
    // The space after the operation closes its name. Without it, a longer operation that begins
    // with the same letters would match too.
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

  // A range is sent as one element for each number, both ends included: 10 to 11 gives two. A
  // range that runs backwards, or an end that is not an integer, must raise.
  const auto void_range = [&](const char* first, const char* last) {
    rig.Run("InutilizarNumeracao", {{"NumeroNfseInicial", first}, {"NumeroNfseFinal", last}, {"SerieNfse", "S"}});
  };
  void_range("10", "11");
  expect("inutilizacao", "solicitacaoInutilizacao", 1);
  EXPECT_THAT(rig.Service().Last().message,
              HasSubstr(R"(</hora><inutilizar numero="10" serie="S"/><inutilizar numero="11" serie="S"/><Signature)"));
  EXPECT_THAT([&] { void_range("12", "10"); }, Raises<EzunNFSeException>("menor ou igual"));
  EXPECT_THAT([&] { void_range("1", "x"); }, Raises<EzunNFSeException>("inteiro"));
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  rig.Run("ConsultarSituacaoLoteRPS", {{"Protocolo", "900001"}});
  expect("obterCriticaLote", "pedidoStatusLote", 0);

  EXPECT_EQ(ValueAt(rig.proxy.CancelarNota(key, "Cabecalho=true;MotivoCancelamento=1"), "Cancelada"), "true");
  // Cancelling the same note again is refused by the service, and the refusal has to show as false
  // with its reason in Obs. The first cancellation must therefore succeed beforehand.
  const std::string again = rig.proxy.CancelarNota(key, "Cabecalho=true;MotivoCancelamento=1");
  EXPECT_EQ(ValueAt(again, "Cancelada"), "false");
  EXPECT_THAT(ValueAt(again, "Obs"), HasSubstr("já está cancelada"));
}

TEST(Infisc, SignsNothingWhenTheSettingIsOff) {
  Rig rig("INFISC");
  // With signing on, the element NFS_e is also renamed to NFS-e. With the setting at 0 the text
  // must come back exactly as given, with its underscore and its accented letter.
  EXPECT_THAT(rig.Sign("<envioLote><NFS_e></NFS_e></envioLote>"), HasSubstr("<NFS-e"));
  rig.SetPlace("GerarAssinaturaXml", "0");
  EXPECT_EQ(rig.Sign("<envioLote><NFS_e>ç</NFS_e></envioLote>"), "<envioLote><NFS_e>ç</NFS_e></envioLote>");
  rig.proxy.ConsultarLote("1", "");
  EXPECT_THAT(rig.Service().Last().signatures, IsEmpty());
}

TEST(Infisc, FindsEachRpsWhetherOrNotItsNumberIsPadded) {
  Rig rig("INFISC_by_key");
  const std::string batch = rig.Generate();
  rig.Send();
  // The batch was sent with plain numbers. The second round pads the number in the printed notes
  // with five zeros, and each note must still find its RPS. Equal totals on both sides show that
  // the right two were paired.
  for (const std::string& notes : {batch, ReplaceAll(batch, "<nNFS-e>", "<nNFS-e>00000")}) {
    EXPECT_THAT(Printed(rig, notes, "", "concat(Rps//total/vServ, ' ', Nfse//total/vServ)"),
                ElementsAre("1500.00 1500.00", "320.40 320.40"));
  }
  EXPECT_THAT(Printed(rig, batch, "", ".//nNFS-e", nfse::printRPS), ElementsAre("7001", "7002"));
}

TEST(IssOnline, EachOperationHasItsNumberAndThePasswordsDigest) {
  Rig rig("ISSONLINE");
  const std::string login = "Login=111;Senha=1234";
  // The body is decoded once to reach the outer fields. Webxml then still holds the message as
  // text, so the parts expected there are matched as text, including an escaped line break.
  const auto expect = [&](const char* operation, const char* part) {
    const std::string body = platform::Decode(rig.Service().Last().http.body);
    EXPECT_EQ(ValueAt(body, "Operacao"), operation);
    EXPECT_EQ(ValueAt(body, "Senha"), "81dc9bdb52d04dc20036dbd8313ed055");
    EXPECT_THAT(ValueAt(body, "Webxml"), HasSubstr(part));
  };
  EXPECT_EQ(rig.proxy.Enviar(rig.Sign(), login), "1");
  expect("1", "gestao&lt;br /&gt;Configuracao");
  rig.proxy.ConsultarLote("1", login);
  expect("3", "<INSCRICAO>123456</INSCRICAO><LOTE>1</LOTE></");
  // A single sequence is cancelled through SEQUENCIA. With SeqFinal the request changes to a
  // range, SEQINICIAL to SEQFINAL, under the same operation number.
  rig.proxy.CancelarNota("1", login + ";Lote=1");
  expect("2", "</LOTE><SEQUENCIA>1</SEQUENCIA></");
  const std::string result = rig.proxy.CancelarNota("2", login + ";Lote=1;SeqFinal=3;Justificativa=a<b;Cabecalho=true");
  expect("2", "<SEQINICIAL>2</SEQINICIAL><SEQFINAL>3</SEQFINAL><JUSTIFICATIVA>a&lt;b</JUSTIFICATIVA>");
  EXPECT_EQ(ValueAt(result, "Cancelada"), "true");
  // Sequencia among the extras turns the consultation of a batch, operation 3, into that of one
  // RPS, operation 4.
  rig.proxy.ConsultarLote("1", login + ";Sequencia=2");
  expect("4", "<SEQUENCIA>2</SEQUENCIA>");
  // Without Lote the note can't be located, and the error shows how to write the missing
  // parameter.
  EXPECT_THAT([&] { rig.proxy.CancelarNota("1", login); }, Raises<EzunNFSeCollectionException>("Lote=1234"));

  rig.SetServer("NFSe", "");
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  EXPECT_THAT([&] { rig.proxy.ConsultarNota("1", login); }, Raises<EzunNFSeProxyException>("Homologação"));
}

TEST(IssOnline, CutsOneNoteOutOfTheLastBatch) {
  Rig rig("ISSONLINE");
  rig.Send();
  const std::string login = "Login=111;Senha=1234";
  EXPECT_THAT(rig.proxy.ConsultarNota("7002", login),
              AllOf(StartsWith("<NFSE><NOTA><COD>7002<"), Not(HasSubstr("7001"))));
  // The quotes must be treated as part of the number. Pasted into an XPath condition, this value
  // would be true for every note and return the whole batch, whereas no note should match.
  EXPECT_EQ(rig.proxy.ConsultarNota("1' or '1'='1", login), "<NFSE></NFSE>");
  EXPECT_THAT(rig.proxy.ConsultarNota("7002", login + ";Lote=8"), HasSubstr("<INCONSISTENCIA>"));
  // The remark is escaped twice over: once decoded it still holds a BR tag, which must become a
  // line break, while the ampersand stays.
  AnswerAsTheService(rig, "<NFSE><NOTA><COD>1</COD><OBS>A &amp; B&lt;BR /&gt;C</OBS></NOTA></NFSE>");
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("1", login), "OBS"), "A & B\nC");
  rig.Service().FaultNext("Fora do ar");
  EXPECT_THAT([&] { rig.proxy.ConsultarNota("7002", login); }, Raises("falha: Fora do ar"));
}

TEST(IssOnline, AnAnswerThatNamesNoPointerFileStillGivesTheBatch) {
  Rig rig("ISSONLINE");
  // The answer has a LOTE but no HORAEMISSAO, so the pointer file can't be named. The batch was
  // accepted all the same, so its number is returned and the problem goes to the error log.
  AnswerAsTheService(rig,
                     "<NFSE><NOTAS><NOTA><LOTE>4</LOTE><SEQUENCIA>1</SEQUENCIA><DATAEMISSAO/></NOTA></NOTAS></NFSE>");
  EXPECT_EQ(rig.Send(), "4");
  EXPECT_THAT(rig.ErrorLog(), HasSubstr("HORAEMISSAO"));
}

TEST(Sil, SendsTheHashOfThePasswordUnlessOneIsGiven) {
  Rig rig("SIL");
  const std::string batch = rig.Sign();
  // The first row has spaces around the login, which must be trimmed, and a password to be hashed.
  // In the second, CpfUsuario wins over Login and the given hash over the password. That hash ends
  // in an equals sign, so an extra is split at its first one only.
  for (const auto& [extras, hash] : {std::pair{"Login= 111 ;Senha=1234", "cRDtpNCeBiql5KOQsKVyrA0sAiA="},
                                     {"CpfUsuario=111;Login=222;Senha=1234;HashSenha=abc=", "abc="}}) {
    rig.proxy.Enviar(batch, extras);
    EXPECT_EQ(rig.OnWire("cpfUsuario"), "111");
    EXPECT_EQ(rig.OnWire("hashSenha"), hash);
    EXPECT_EQ(rig.OnWire("codigoMunicipio"), "3503901");
  }
}

TEST(Sil, TheProtocolIsTheReceiptOrItsFourValues) {
  Rig rig("SIL");
  const std::string batch = rig.Sign();
  const std::string simplified = rig.row.extras + ";ProtocoloSimplificado=true";
  const std::string protocol = rig.proxy.Enviar(batch, simplified);
  // Four values of the receipt are joined by underscores. ConsultarLote has to take them apart
  // again, and the date and time must reach the service in the same form, space included.
  EXPECT_EQ(protocol, "900001_11/03/2024 09:31:00_1_3503901");
  rig.proxy.ConsultarLote(protocol, simplified);
  EXPECT_EQ(rig.Service().Last().Value("datahora"), "11/03/2024 09:31:00");

  // This receipt lacks three of the four values. The switch is matched exactly, so TRUE in
  // capitals leaves it off and returns the receipt itself; with true nothing can be joined and the
  // protocol is empty.
  const std::string receipt = "<nfd><recibo><codrecibo>5</codrecibo></recibo></nfd>";
  AnswerAsTheService(rig, receipt);
  EXPECT_EQ(rig.proxy.Enviar(batch, rig.row.extras + ";ProtocoloSimplificado=TRUE"), receipt);
  AnswerAsTheService(rig, receipt);
  EXPECT_EQ(rig.proxy.Enviar(batch, simplified), "");
  // No answer is queued now, so the service replies by itself. It accepted this batch at the start
  // and refuses it as a repeat.
  EXPECT_THAT(rig.proxy.Enviar(batch, simplified), StartsWith("-1;"));

  // A simplified protocol of three parts is refused before use. Without the switch the protocol
  // has to be the receipt, so a bare number is invalid.
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1_2_3", simplified); },
              Raises<EzunNFSeCheckParams>("ProtocoloSimplificado"));
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("900001", rig.row.extras); },
              Raises<EzunNFSeProxyException>("Protocolo Inválido"));
}

TEST(Sil, ConsultsAndCancels) {
  Rig rig("SIL");
  const std::string protocol = rig.Send();
  EXPECT_THAT(rig.proxy.ConsultarNota("7001", ""), HasSubstr("/nota/7001"));
  EXPECT_EQ(rig.OnWire("serieNfd"), "7");

  const std::string extras = rig.row.extras + ";Cabecalho=true";
  // The order matters: the first cancellation succeeds, the second is refused as a repeat, and the
  // batch read afterwards lists 7001 as cancelled.
  EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7001", extras), "Cancelada"), "true");
  EXPECT_THAT(ValueAt(rig.proxy.CancelarNota("7001", extras), "Obs"), HasSubstr("já está cancelada"));
  const std::string notes = rig.proxy.ConsultarLote(protocol, extras);
  EXPECT_EQ(ValueAt(notes, "NotasCanceladas"), "7001");
  EXPECT_EQ(rig.Run("RetornaCampoComum", {{"XML", notes}, {"CampoComum", "3"}}), "7001");
  // Signing after a cancellation must go back to the batch's own element. If the one for
  // cancelling stayed set, the signature would land somewhere else.
  EXPECT_THAT(rig.Sign(), testing::EndsWith("</Signature></tbnfd>")) << "The cancellation's element was kept";

  rig.nfse.SetCidade("CARIACICA");
  EXPECT_THAT([&] { rig.proxy.CancelarNota("7001", extras); }, Raises<EzunNFSeOperacaoIndisponivelException>());
}

TEST(Sil, EachNotePrintsWithItsOwnRps) {
  Rig rig("SIL");
  const auto rps = [](const std::string& number) {
    return "<nfd><inscricaomunicipalemissor>9</inscricaomunicipalemissor><numerort>" + number +
           "</numerort><codigoseriert>17</codigoseriert></nfd>";
  };
  // The municipal registration is read from the letterhead, where it is the third part between
  // commas. The second text has none, and the note must then be paired by number and series alone.
  for (const std::string letterhead : {"a,b,9", "no registration"}) {
    std::string notes;
    // The notes come in the order 2, 1 and the RPS in the order 1, 2, 3. Pairing by position would
    // join 2 with 1; the expected 22 and 11 need pairing by number. RPS 3 has no note and must not
    // be printed.
    for (const std::string number : {"2", "1"}) {
      notes += fmt::format(
          "<nfdok><NewDataSet><NOTA_FISCAL><TimbreContribuinteLinha4>{}</TimbreContribuinteLinha4>"
          "<NumeroRps>{}</NumeroRps><CodigoSerie>17</CodigoSerie></NOTA_FISCAL></NewDataSet></nfdok>",
          letterhead, number);
    }
    EXPECT_THAT(Printed(rig, "<tbnfd>" + notes + "</tbnfd>", "<tbnfd>" + rps("1") + rps("2") + rps("3") + "</tbnfd>",
                        "concat(.//NumeroRps, .//numerort)"),
                ElementsAre("22", "11"));
  }
}

}  // namespace
}  // namespace test
