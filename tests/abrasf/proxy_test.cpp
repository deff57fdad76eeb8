// The proxy's operations against the simulated municipality, which validates every request and verifies every
// signature.
#include "platform/text/charset.h"
#include "tests/abrasf/common.h"
#include "tests/pki/signatures.h"

namespace test {
namespace {

// One row of the table below: the dialect, the form in which the service wraps its answer, whether
// the request's batch goes escaped instead of in CDATA, and whether the Header block is asked for.
// Request and answer vary independently: ABRASF22 with kInline sends an escaped batch and gets an
// inline answer.
struct Conversation {
  const char* row;
  Form answer;
  bool escaped_batch;
  bool header;
};

class ProxyConversation : public testing::TestWithParam<Conversation> {};

// The steps share one rig and their order matters: the first consultation expects no cancelled
// notes, then 7002 is cancelled, cancelled again and at last listed as cancelled. Moving the
// cancellation up would break the earlier expectations.
TEST_P(ProxyConversation, SendsConsultsAndCancels) {
  const auto [row, form, escaped_batch, header] = GetParam();
  Journey journey = Answering(row, form);
  journey.service.inner_declaration = escaped_batch;
  Rig rig(journey);
  if (escaped_batch) EscapeTheBatch(rig);
  // The value "yes" must leave the header off, so these rows test a wrong value and not just a
  // missing one.
  const std::string extras = header ? "Cabecalho=TRUE" : "Cabecalho=yes";
  // Without the header the paths below it must read as empty, so one expectation serves both kinds
  // of row.
  const auto in_header = [header = header](const char* value) { return header ? value : ""; };

  const std::string protocol = rig.Send();
  ASSERT_EQ(protocol, "900001");
  EXPECT_EQ(rig.Service().Last().form, escaped_batch ? Form::kEscaped : Form::kCData);

  const std::string batch = rig.proxy.ConsultarLote(protocol, extras);
  EXPECT_THAT(ValuesAt(batch, "InfNfse/CodigoVerificacao"), ElementsAre("VERI7001", "VERI7002"));
  EXPECT_EQ(ValueAt(batch, "Header/TipoRetorno"), in_header("LoteNotas"));
  EXPECT_EQ(ValueAt(batch, "Header/SituacaoLote"), in_header("4"));
  EXPECT_THAT(batch, Not(HasSubstr("NotasCanceladas")));

  const Note second = rig.Service().Notes().at(1);
  EXPECT_THAT(
      ValuesAt(rig.proxy.ConsultarNFSePorRPS(second.rps_number, second.rps_series, "1", extras), "CodigoVerificacao"),
      ElementsAre("VERI7002"));
  EXPECT_THAT(ValuesAt(rig.proxy.ConsultarNota("7001", extras), "CodigoVerificacao"), ElementsAre("VERI7001"));

  // The key is split at the underscore: 7002 becomes the number. Its suffix 9 loses to the code in
  // the extras, so the request carries 2.
  const std::string cancelled = rig.proxy.CancelarNota("7002_9", extras + ";CodigoCancelamento=2");
  EXPECT_EQ(ValueAt(cancelled, "Confirmacao/IdentificacaoNfse/Numero"), "7002");
  EXPECT_EQ(ValueAt(cancelled, "Header/Cancelada"), in_header("true"));
  EXPECT_EQ(rig.Service().Last().Value("CodigoCancelamento"), "2");
  EXPECT_THAT(rig.Service().Last().signatures, ElementsAre("InfPedidoCancelamento"));

  // A repeated cancellation is an ordinary answer with the code E79, not an exception, and the
  // header turns it into Cancelada=false with a remark.
  const std::string again = rig.proxy.CancelarNota("7002", extras);
  EXPECT_EQ(ValueAt(again, "MensagemRetorno/Codigo"), "E79");
  EXPECT_EQ(ValueAt(again, "Header/Cancelada"), in_header("false"));
  EXPECT_EQ(ValueAt(again, "Header/Obs"), in_header("Essa NFS-e já está cancelada"));

  // The same consultation as at the start, now after the cancellation: 7002 is listed, but just
  // under the header.
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarLote(protocol, extras), "NotasCanceladas/NumeroNfse"), in_header("7002"));
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  EXPECT_EQ(rig.ErrorLog(), "");
}

INSTANTIATE_TEST_SUITE_P(Abrasf, ProxyConversation,
                         testing::Values(Conversation{"ABRASF", Form::kEscaped, true, true},
                                         Conversation{"ABRASF", Form::kCData, false, false},
                                         Conversation{"ABRASF", Form::kInline, false, true},
                                         Conversation{"ABRASF22", Form::kEscaped, true, false},
                                         Conversation{"ABRASF22", Form::kCData, false, true},
                                         Conversation{"ABRASF22", Form::kInline, true, false}),
                         [](const auto& info) {
                           return std::string(info.param.row) + "_" + NameOf(info.param.answer);
                         });

// RejectNext spoils one request. The same signed batch is therefore refused, then accepted, then
// refused again because its RPS are already used.
TEST(Proxy, ARejectedBatchGivesTheAnswerLogAndLeavesNoPointer) {
  for (const char* row : {"ABRASF", "ABRASF22", "ABRASF22_sync"}) {
    SCOPED_TRACE(row);
    Rig rig(row);
    const std::string batch = rig.Sign();
    rig.Service().RejectNext("E44", "CNPJ do prestador inválido");
    const std::string result = rig.Send(batch);
    // A refusal comes back as "-1;" followed by the path of the answer's log, so substr(3) below
    // leaves the path alone.
    EXPECT_EQ(result, "-1;" + rig.Logs("enviar_lote_rps_resposta").at(0));
    EXPECT_THAT(platform::ReadText(result.substr(3)), HasSubstr("CNPJ do prestador inválido"));
    EXPECT_THAT(platform::ListFiles("XmlImpressao"), IsEmpty());

    EXPECT_FALSE(rig.Send(batch).starts_with("-1"));
    EXPECT_THAT(rig.Send(batch), testing::StartsWith("-1;")) << "The same RPS twice";
  }
}

TEST(Proxy, ProtocolZeroIsNoProtocol) {
  Journey row = JourneyNamed("ABRASF");
  // The service accepts the batch and its answer is altered, 900001 becoming 0, so the proxy alone
  // must see that no usable protocol came.
  row.service.answer_edits = {{"900001", "0"}};
  Rig rig(row);
  EXPECT_THAT(rig.Send(), testing::StartsWith("-1;"));
  EXPECT_THAT(platform::ListFiles("XmlImpressao"), IsEmpty());
}

// Whatever its detail holds: nothing of it is read.
TEST(Proxy, ASoapFaultIsAFailureOfEveryOperation) {
  Rig rig("ABRASF");
  // One fault for each of the seven calls below. A call added there needs a fault of its own, or
  // it would get a normal answer.
  for (int i = 0; i < 7; ++i) rig.Service().FaultNext("Erro em <Lote> & cia");
  const auto fails = Raises<nfse::EzunNFSeException>("O servidor respondeu com uma falha: Erro em <Lote> & cia");
  EXPECT_THAT([&] { rig.Send(); }, fails);
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1", ""); }, fails);
  EXPECT_THAT([&] { rig.proxy.ConsultarNota("1", ""); }, fails);
  EXPECT_THAT([&] { rig.proxy.ConsultarNFSePorRPS("1", "NF", "1", ""); }, fails);
  EXPECT_THAT([&] { rig.proxy.CancelarNota("1", ""); }, fails);
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1", kWithHeader); }, fails);
  EXPECT_THAT([&] { rig.proxy.CancelarNota("1", kWithHeader); }, fails);
}

TEST(Proxy, AnUnknownProtocolIsAListOfErrors) {
  Rig rig("ABRASF22");
  const std::string result = rig.proxy.ConsultarLote("123", kWithHeader);
  EXPECT_EQ(ValueAt(result, "TipoRetorno"), "ListaErros");
  EXPECT_EQ(ValueAt(result, "SituacaoLote"), "3");
}

TEST(Proxy, TheSynchronousSendReturnsTheNotesAndLeavesNothingSwitchedOn) {
  Rig rig("ABRASF22_sync");
  rig.row.extras = kWithHeader;
  const std::string single = rig.Sign();
  const std::string result = rig.Send(single);
  EXPECT_EQ(ValueAt(result, "EnviarLoteSincrono/TipoRetorno"), "LoteNotas");
  EXPECT_EQ(ValueAt(result, "InfNfse/Numero"), "7001");
  EXPECT_THAT(rig.Service().Last().signatures, ElementsAre("InfDeclaracaoPrestacaoServico"));
  EXPECT_THAT(platform::ListFiles("XmlImpressao"), SizeIs(1));

  rig.Service().ReplyNext({.drop = true});
  EXPECT_THROW(rig.Send(single), nfse::EzunNFSeComunicationServerErrorException);

  // The same rig changes to the asynchronous dialect on both sides, row and service, to show that
  // the synchronous send left no state behind.
  rig.row = JourneyNamed("ABRASF22");
  rig.Service().SetDialect(rig.row.service);
  // The RPS number becomes 77 because the service refuses one it has already taken. Six is the
  // length of a protocol such as 900001; returned notes or a "-1;" with its log path would be
  // longer.
  EXPECT_EQ(rig.Send(rig.Sign(With(rig.Generate(), "IdentificacaoRps/Numero", "77"))).size(), 6U);
  EXPECT_THAT(rig.Service().Last().signatures,
              ElementsAre("InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"));
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(Proxy, AFirstModelServiceMayAnswerABatchWithItsNotes) {
  Journey row = JourneyNamed("ABRASF");
  row.service.synchronous = true;
  row.service.check_answers = false;
  Rig rig(row);
  EXPECT_THAT(ValuesAt(rig.proxy.EnviarSincrono(rig.Sign(), ""), "CodigoVerificacao"),
              ElementsAre("VERI7001", "VERI7002"));
}

// Every way in which the first note reaches the caller.
std::vector<std::string> FetchFirstNote(Rig& rig, const std::string& protocol) {
  const Note note = rig.Service().Notes().at(0);
  // A braced list is evaluated from left to right, so the four requests leave in this order.
  return {rig.proxy.ConsultarLote(protocol, ""), rig.proxy.ConsultarLote(protocol, kWithHeader),
          rig.proxy.ConsultarNota(note.number, ""),
          rig.proxy.ConsultarNFSePorRPS(note.rps_number, note.rps_series, "1", "")};
}

TEST(Proxy, ANoteKeepsItsMeaningAndItsSignatureHoweverItWasWrapped) {
  for (const char* row : {"ABRASF", "ABRASF22"}) {
    for (const Form form : {Form::kInline, Form::kEscaped, Form::kCData}) {
      SCOPED_TRACE(std::string(row) + " " + NameOf(form));
      // Services that answer in CDATA escape their ampersands twice, so there a spelt-out "&amp;" reads as "&".
      const std::string text = std::string("P&D; a < b > c; \"x\" &lt;b&gt; &#233; 100% %s ]]> (<y>)") +
                               (form == Form::kCData ? "" : " &amp;");
      Journey journey = Answering(row, form);
      journey.service.answer_edits = {{"ç", "&#231;"}};
      Rig rig(journey);
      const std::string protocol = rig.Send(rig.Sign(With(rig.Generate(), "Discriminacao", text)));
      for (const std::string& result : FetchFirstNote(rig, protocol)) {
        EXPECT_EQ(ValueAt(result, "Discriminacao"), text);
        EXPECT_EQ(ValueAt(result, "PrestadorServico/RazaoSocial"), kProviderName);
        // The result is a count: zero would mean that the signatures were lost on the way, which
        // must fail too.
        EXPECT_GT(VerifySignatures(result, Municipality::Authority().Authority()), 0);
      }
    }
  }
}

TEST(Proxy, AnEscapedLineBreakStaysText) {
  Journey row = Answering("ABRASF", Form::kEscaped);
  // The text leaves as umQUEBRAdois, and the answer has a line break tag in place of QUEBRA. The
  // caller must read the tag as characters of the field, not lose it as an element.
  row.service.answer_edits = {{"QUEBRA", "<br>"}};
  row.service.check_answers = false;
  Rig rig(row);
  rig.Send(rig.Sign(With(rig.Generate(), "Discriminacao", "umQUEBRAdois")));
  const Note note = rig.Service().Notes().at(0);
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNFSePorRPS(note.rps_number, note.rps_series, "1", ""), "Discriminacao"),
            "um<br>dois");
}

TEST(Proxy, AccentsSurviveInEitherCharsetUnlessTheyAreRemoved) {
  const std::string text = "Manutenção de ar-condicionado em São José, nº 5";
  for (const char* row : {"ABRASF", "ABRASF22"}) {
    for (const std::string charset : {"UTF-8", "ISO-8859-1"}) {
      SCOPED_TRACE(row + (" " + charset));
      Journey journey = Answering(row, Form::kEscaped);
      journey.service.charset = charset;
      journey.service.inner_declaration = true;
      Rig rig(journey);
      rig.SetPlace("WebserviceEncoding", charset);
      const std::string batch = With(rig.Generate(), "Discriminacao", text);
      EXPECT_THAT(rig.Sign(batch), HasSubstr("Manutencao de ar-condicionado em Sao Jose"));

      // The setting must change before the batch is signed again, because signing is where the
      // accents go.
      rig.nfse.SetRemoverAcentos(false);
      const std::string protocol = rig.Send(rig.Sign(batch));
      // The letters of this text have the same bytes in Windows-1252 and ISO-8859-1, so one
      // conversion serves for the comparison.
      EXPECT_THAT(rig.Service().Last().http.body, HasSubstr(charset == "UTF-8" ? text : platform::ToWindows1252(text)));
      for (const std::string& result : FetchFirstNote(rig, protocol)) EXPECT_EQ(ValueAt(result, "Discriminacao"), text);
    }
  }
}

TEST(Proxy, SecondModelConsultationsAndCancellationsFillTheirDefaults) {
  Rig rig("ABRASF22");
  rig.Send();
  rig.proxy.ConsultarNota("7001", "");
  EXPECT_EQ(rig.Service().Last().Value("PeriodoEmissao/DataInicial"), "2003-01-01");
  EXPECT_EQ(rig.Service().Last().Value("Pagina"), "1");

  // The length of a taxpayer number picks the element: the 11 digits of the Tomador go into Cpf,
  // the 14 of the Intermediario into Cnpj.
  rig.proxy.ConsultarNota(
      "7001",
      "CompetenciaDataInicial=2024-01-01;CompetenciaDataFinal=2024-01-31;TomadorCPFCNPJ=52998224725;"
      "IntermediarioCPFCNPJ=11444777000161;IntermediarioIM=9;Pagina=2");
  EXPECT_EQ(rig.Service().Last().Value("PeriodoCompetencia/DataFinal"), "2024-01-31");
  EXPECT_EQ(rig.Service().Last().Value("Tomador/Cpf"), "52998224725");
  EXPECT_EQ(rig.Service().Last().Value("Intermediario/Cnpj"), "11444777000161");

  rig.Run("ConsultarNfseServicoTomado", {{"ConsulenteCPFCNPJ", "52998224725"}, {"ConsulenteIM", "7"}});
  EXPECT_EQ(rig.Service().Last().Value("Consulente/Cpf"), "52998224725");

  // With no code in the extras and no suffix in the key, the code is 1 and the municipality is the
  // component's.
  rig.proxy.CancelarNota("7001", "");
  EXPECT_EQ(rig.Service().Last().Value("CodigoCancelamento"), "1");
  EXPECT_EQ(rig.Service().Last().Value("CodigoMunicipio"), nfse::CodigoIBGECidade(rig.nfse));
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

}  // namespace
}  // namespace test
