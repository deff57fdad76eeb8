// CSM, SIMPLISS, WebIss, THEMA, FissLex, PUBLICA, Lexsom, INTERSOL, NATAL and Tinus.
#include <gmock/gmock.h>

#include "Componente/Comandos/zunCollectionItem.h"
#include "Componente/Impressao/NfsePrint.h"
#include "platform/text/text.h"
#include "tavrin/LeitorDeRetorno.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using enum nfse::StatusRetorno;
using platform::ReplaceAll;
using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// Takes ten providers through generating, signing, sending, consulting and cancelling against the
// rig's service. The parameterized tests hold for each of the ten; the others pin down what one or
// a few providers do differently. The helpers cover the repeated steps: moving a journey to
// another city, queueing one enveloped answer, offering a parameter to a command, and reading a
// batch's situation or a cancellation's outcome from the header. A queued answer is used by the
// next call, after which the service answers by itself, so the order of queueing and calling
// matters throughout. With schema validation on, an empty list of faults shows that the service
// found nothing wrong with the requests.
Rig InCity(const std::string& row, const std::string& city) {
  Journey journey = JourneyNamed(row);
  // The city must be changed before the Rig is built, since the Rig is set up from the journey.
  journey.city = city;
  return Rig(journey);
}

void AnswerNext(Rig& rig, const std::string& message, Form form = Form::kInline) {
  // The message takes the place of %s inside R, escaped or inline as the form says, and goes into
  // a SOAP 1.1 envelope. It serves one call.
  rig.Service().ReplyNext({.body = Envelope("http://schemas.xmlsoap.org/soap/envelope/", "<R>%s</R>", form, message)});
}

// Sets the parameter when the command has it.
void Offer(Rig& rig, std::string_view alias, std::string_view name, std::string_view value) {
  // Held by reference, so the value is set in the command itself and is there when Run is called
  // later.
  nfse::TzunParams& parameters = rig.nfse.ObterComando(alias).Parametros();
  if (parameters.Existe(name)) parameters.DefinirValor(name, value);
}

// The provider's Retorno.ini and the operation's name, such as Envio or ConsultaLote, decide how
// the answer is read, so the name must match the call that produced it.
nfse::LeitorDeRetorno Reader(Rig& rig, std::string_view operation, const std::string& answer) {
  return {rig.Path("Scripts/" + rig.row.provider + "/Retorno.ini"), operation, answer};
}

// Asks about batch 1, whether or not the rig has sent one. Cabecalho=true is needed because
// SituacaoLote is read from the header.
std::string Situation(Rig& rig) { return ValueAt(rig.proxy.ConsultarLote("1", "Cabecalho=true"), "SituacaoLote"); }

std::string Cancelled(Rig& rig) { return ValueAt(rig.proxy.CancelarNota("7001", "Cabecalho=true"), "Cancelada"); }

// The parameter is the provider's name. The fixture holds no state; each test builds its own Rig
// from the name.
class CsmToTinus : public testing::TestWithParam<std::string> {};

// What the host's road does not reach, with validation on.
TEST_P(CsmToTinus, ConsultsASituationAndANumber) {
  Rig rig(GetParam());
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  const std::string protocol = rig.Send();
  // Done before Run, which passes the protocol alone. Commands without an Extras parameter are
  // left as they are.
  Offer(rig, "ConsultarSituacaoLoteRPS", "Extras", rig.row.extras);
  const std::string situation = rig.Run("ConsultarSituacaoLoteRPS", {{"Protocolo", protocol}});
  // The answer may hold its XML as escaped text, so it is unescaped before the path is looked up.
  // A batch that has just been sent and processed reads 4.
  EXPECT_EQ(ValueAt(nfse::ObterConteudoEscapado(situation), "Situacao"), "4");

  // FissLex consults a note only together with its taker, so the extras are replaced by one that
  // names it, and the taker's registration is offered to the command.
  if (GetParam() == "FissLex") {
    rig.row.extras = "TomadorCPFCNPJ=11444777000161";
    Offer(rig, "ConsultarNFSe", "TomadorIM", "77");
  }
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("7001", rig.row.extras), "InfNfse/Numero"), "7001");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());

  // These two have a synchronous send. The other eight must refuse it with the exception made for
  // that case.
  if (GetParam() == "SIMPLISS" || GetParam() == "PUBLICA") return;
  EXPECT_THAT([&] { rig.proxy.EnviarSincrono("<a/>", ""); }, Raises<nfse::EzunNFSeEnvioSincronoInexistente>());
}

TEST_P(CsmToTinus, SendsByTheDirectAliases) {
  Rig rig(GetParam());
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  // The batch is generated, then signed, then sent, each step taking the text the one before
  // returned. The parameters offered below must be in place before the nested Run calls use them.
  const std::string batch =
      rig.Run("GerarXMLPorTX2", {{"ArquivoTX2", SourcePath("examples/tx2/") + GetParam() + ".tx2"}});
  Offer(rig, "AssinarXML", "NumeroLote", "1");
  Offer(rig, "EnviarLoteRPS", "Extras", rig.row.extras);
  rig.Run("EnviarLoteRPS", {{"XML", rig.Run("AssinarXML", {{"XML", batch}})}});
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  // The example holds two RPS, so a complete journey leaves two notes at the service.
  EXPECT_EQ(rig.Service().Notes().size(), 2);
}

// The last argument names each test after its provider. GoogleTest accepts only letters, digits
// and underscores there and wants the names to be unique, which a new entry has to respect.
INSTANTIATE_TEST_SUITE_P(Providers, CsmToTinus,
                         testing::Values("CSM", "SIMPLISS", "WebIss", "THEMA", "FissLex", "PUBLICA", "Lexsom",
                                         "INTERSOL", "NATAL", "Tinus"),
                         [](const auto& info) { return info.param; });

TEST(CsmToTinusCancellation, HasEachProvidersDefaults) {
  struct Case {
    const char* provider;
    const char* extras;
    const char* municipality;
    const char* code;
    const char* reason = "";
  };
  // Gives all three values at once, so a row shows which of them its provider takes from the
  // extras. The reason keeps its outer spaces and bare ampersand to test trimming and escaping.
  constexpr char kGiven[] = "CodigoMunicipioIBGE=4106902;CodigoCancelamento=2;MotivoCancelamento= A & B ";
  // Rows with empty extras show the defaults, such as E506 and 4314100 for THEMA. With kGiven,
  // THEMA changes the code to 2 but not the municipality, while Lexsom changes both. PUBLICA alone
  // is expected to send the reason.
  for (const Case& each : std::initializer_list<Case>{{"CSM", "Login=a;Senha=b", "0", "0"},
                                                      {"WebIss", "", "3303302", "0"},
                                                      {"WebIss", kGiven, "3303302", "2"},
                                                      {"THEMA", "", "4314100", "E506"},
                                                      {"THEMA", kGiven, "4314100", "2"},
                                                      {"PUBLICA", "MotivoCancelamento= ", "4203006", "C001"},
                                                      {"PUBLICA", kGiven, "4106902", "2", " A &amp; B "},
                                                      {"Lexsom", "", "4108304", "0"},
                                                      {"Lexsom", kGiven, "4106902", "2"},
                                                      {"INTERSOL", "", "2304202", "0"},
                                                      {"NATAL", "", "2408102", "1"},
                                                      {"NATAL", kGiven, "4106902", "2"},
                                                      {"Tinus", "", "0", "0"}}) {
    SCOPED_TRACE(std::string(each.provider) + " " + each.extras);
    Rig rig(each.provider);
    // The key names note 7001, and the request must carry that number without the part after the
    // underscore.
    rig.proxy.CancelarNota("7001_4106902", each.extras);
    const Exchange request = rig.Service().Last();
    EXPECT_EQ(request.Value("IdentificacaoNfse/Numero"), "7001");
    EXPECT_EQ(request.Value("CodigoMunicipio"), each.municipality);
    EXPECT_EQ(request.Value("CodigoCancelamento"), each.code);
    EXPECT_EQ(nfse::LerConteudoTag("MotivoCancelamento", request.message), each.reason);
    EXPECT_THAT(request.faults, IsEmpty());
  }
}

TEST(CsmToTinusBatch, IsClassifiedByTheProvidersCodeOrWords) {
  for (const auto& [provider, code] : {std::pair{"INTERSOL", "E221"}, {"NATAL", "E180"}}) {
    Rig rig(provider);
    // Used up by the first query, which reads the code as waiting, 2. The second query finds
    // nothing queued and must read 3.
    rig.Service().RejectNext(code, "Aguarde");
    EXPECT_EQ(Situation(rig), "2") << provider;
    EXPECT_EQ(Situation(rig), "3") << provider;
  }
  Rig rig("WebIss");
  // The words decide, whatever their case: the batch not yet processed gives 2, the invalid
  // protocol 3 and another fault 1. The last two share the status kErro, so the situation tells
  // more than the status.
  for (const auto& [fault, situation, status] : {std::tuple{"Lote de RPS ainda não processado", "2", kEmProcessamento},
                                                 {"LOTE DE RPS AINDA NÃO PROCESSADO", "2", kEmProcessamento},
                                                 {"Protocolo inválido", "3", kErro},
                                                 {"Erro interno", "1", kErro}}) {
    SCOPED_TRACE(fault);
    rig.Service().FaultNext(fault);
    EXPECT_EQ(Situation(rig), situation);
    for (const char* extras : {"", "Cabecalho=true"}) {
      // Queued anew for each pass, because the query before has used up the last one.
      rig.Service().FaultNext(fault);
      const nfse::TRetornoLote batch = Reader(rig, "ConsultaLote", rig.proxy.ConsultarLote("1", extras)).Lote();
      EXPECT_EQ(batch.Status, status);
      EXPECT_THAT(batch.Motivo, HasSubstr(fault));
    }
  }
}

TEST(CsmToTinusAnswers, AreFilteredAsEachProviderNeeds) {
  struct Case {
    const char* provider;
    const char* answer;
    Form form;
    const char* result;
  };
  // Each row puts its text where the provider's filter acts: a carriage return for WebIss, escaped
  // and inline forms for FissLex, CDATA for Tinus. In the last row the first CDATA section is
  // closed and becomes an escaped ampersand, while the open one is kept as text.
  for (const Case& each : std::initializer_list<Case>{
           {"CSM", "<T>a&lt;br&gt;b</T>", Form::kInline, "<T>abrb</T>"},
           {"WebIss", "<T>a&#xD;b</T>", Form::kInline, "<T>ab</T>"},
           {"FissLex", "<A><T>a &amp; b &lt; c</T></A>", Form::kEscaped, "<R><A><T>a &amp; b &lt; c</T></A></R>"},
           {"FissLex", "<A><T>a &amp; b &lt; c</T></A>", Form::kInline, "<R><A><T>a &amp; b &lt; c</T></A></R>"},
           {"Tinus", "<T><![CDATA[a&b]]></T><T><![CDATA[<]]></T>", Form::kInline, "<T>a&amp;b</T><T>&lt;</T>"},
           {"Tinus", "<T><![CDATA[&]]><![CDATA[a</T>", Form::kInline, "<T>&amp;<![CDATA[a</T>"}}) {
    Rig rig(each.provider);
    AnswerNext(rig, each.answer, each.form);
    const std::string answer =
        rig.Run("ConsultarNFSePorRPS_ViaProxy", {{"NumeroRPS", "1"}, {"Extras", rig.row.extras}});
    // Looks for a part of the answer, since the envelope or root around it may remain.
    EXPECT_THAT(answer, HasSubstr(each.result)) << each.provider;
  }
}

TEST(Csm, EveryRequestCarriesTheCredentialsAndNoneLeavesWithoutThem) {
  // Declared as std::string and not auto, because the expected message is joined with + from a
  // literal and the name.
  for (const std::string provider : {"CSM", "SIMPLISS"}) {
    Rig rig(provider);
    const std::string batch = rig.Sign();
    // The five ways to send a request, each taking just the extras, so the same two checks run on
    // all of them.
    const std::function<void(const char*)> calls[] = {
        [&](const char* extras) { rig.proxy.Enviar(batch, extras); },
        [&](const char* extras) { rig.proxy.ConsultarLote("1", extras); },
        [&](const char* extras) { rig.proxy.ConsultarNota("1", extras); },
        [&](const char* extras) { rig.proxy.ConsultarNFSePorRPS("1", "NF", "1", extras); },
        [&](const char* extras) { rig.proxy.CancelarNota("1", extras); }};
    for (const auto& call : calls) {
      // A login of blanks counts as missing, and the exception must name the provider.
      EXPECT_THAT([&] { call("Login= ;Senha=1"); }, Raises<nfse::EzunNFSeProxyException>("padrão " + provider + " é"));
      // The login must arrive without its outer spaces, and the password must come through
      // escaping unchanged, with its ampersand and angle brackets.
      call("Login= empresa ;Senha=a&<b>");
      EXPECT_EQ(rig.Service().Last().OuterValue("P1"), "empresa");
      EXPECT_EQ(rig.Service().Last().OuterValue("P2"), "a&<b>");
    }
    // Ten calls were made but five exchanges are recorded: the calls without a login must stop
    // before anything is sent.
    EXPECT_EQ(rig.Service().Exchanges().size(), std::size(calls));
  }
}

TEST(Simpliss, AFailedSynchronousSendLeavesTheNextOneAsynchronous) {
  Rig rig("SIMPLISS");
  // The failure happens in synchronous mode. If that mode outlived the exception, the send below
  // would not give the protocol 900001.
  EXPECT_THAT([&] { rig.proxy.EnviarSincrono("<a/>", ""); }, Raises<nfse::EzunNFSeProxyException>());
  EXPECT_EQ(rig.Send(), "900001");
}

TEST(Simpliss, PrintsASynchronousNoteWithTheDataOfItsRequest) {
  Rig rig("SIMPLISS_sync");
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  rig.nfse.ConfiguracoesImpressao().ModoImpressao = nfse::printNFSe;
  nfse::TzunNfsePrint& print = rig.nfse.Impressao();
  // Printing starts from what the synchronous send returned. The taker's name must be there as
  // well as the number, which the test's name puts down to the request.
  print.CarregarXml(rig.Send());
  EXPECT_EQ(print.Campo("NumeroNfse").AsString(), "7001");
  EXPECT_THAT(print.Campo("RazaoSocialTomador").AsString(), StartsWith("Padaria"));

  const std::string tx2 = SourcePath("examples/tx2/SIMPLISS-sincrono.tx2");
  // With Delimitador=# the text is framed by that sign, so it must begin with #< and end with #
  // after the closing tag.
  EXPECT_THAT(rig.Run("GerarXMLPorTX2", {{"ArquivoTX2", tx2}, {"Extras", "EnvioSincrono=true;Delimitador=#"}}),
              AllOf(StartsWith("#<"), EndsWith("</GerarNovaNfseEnvio>#")));
}

TEST(WebIssAndNatal, SendNoInvalidBatch) {
  // The messages differ in what follows the word esquema: a space for WebIss, a colon and a line
  // break for NATAL.
  for (const auto& [provider, message] : {std::pair{"WebIss", "de esquema "}, {"NATAL", "de esquema:\r\n"}}) {
    Rig rig(provider);
    rig.nfse.SetValidarEsquemaAntesEnvio(true);
    // The pattern ends in >, so it renames opening and closing tags alike. The batch stays
    // well-formed but breaks the schema, which is the failure wanted here.
    const std::string batch = ReplaceAll(rig.Generate(), "Status>", "Estado>");
    EXPECT_THAT([&] { rig.Send(batch); }, Raises<nfse::EzunException>(message));
    // The exception alone is not enough: nothing may have reached the service, and the error log
    // must stay empty.
    EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());
    EXPECT_EQ(rig.ErrorLog(), "");
  }
}

TEST(ThemaIntersolAndNatal, ConsultANoteWithTheirFilters) {
  const platform::DateTime today = platform::DateTime::Now();
  constexpr char kParties[] =
      "TomadorCPFCNPJ=11444777000161;IntermediarioRazaoSocial=A & B;IntermediarioCPFCNPJ=12345678909";
  struct Case {
    const char* provider;
    const char* extras;
    const char* path;
    std::string value;
  };
  // A punctuated CNPJ is reduced to its digits, and the length chooses the element: 14 digits go
  // to Cnpj and 11 to Cpf. A value that starts with a space, such as the final date, is sent
  // without it. NATAL's default start lies three years before the current year.
  for (const Case& each : std::initializer_list<Case>{
           {"THEMA", "", "DataInicial", "2012-01-01"},
           {"THEMA", "TomadorCPFCNPJ=11.444.777/0001-61;TomadorIM= 5", "Tomador/Cnpj", "11444777000161"},
           {"THEMA", kParties, "IntermediarioServico/Cpf", "12345678909"},
           {"INTERSOL", kParties, "IntermediarioServico/Cpf", "12345678909"},
           {"INTERSOL", "DataInicial=2024-01-01;DataFinal= 2024-02-01", "DataFinal", "2024-02-01"},
           {"NATAL", "", "=substring(//DataInicial, 1, 4)", std::to_string(today.year - 3)},
           {"NATAL", "DataInicial=2024-01-01", "DataInicial", "2024-01-01"}}) {
    SCOPED_TRACE(std::string(each.provider) + " " + each.extras);
    Rig rig(each.provider);
    rig.proxy.ConsultarNota("7001", each.extras);
    EXPECT_EQ(rig.Service().Last().Value(each.path), each.value);
    EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  }
  Rig rig("THEMA");
  // A number with 3 digits is neither a CPF nor a CNPJ and must be refused by an exception that
  // names the parameter.
  EXPECT_THAT([&] { rig.proxy.ConsultarNota("1", "TomadorCPFCNPJ=123"); },
              Raises<nfse::EzunNFSeException>("Tamanho do parâmetro TomadorCPFCNPJ"));
}

TEST(Thema, AProtocolCountsUnlessAnErrorCodeStandsBesideIt) {
  Rig rig("THEMA");
  const std::string batch = rig.Sign();
  // A code counts even behind a namespace prefix, while an empty Codigo, with or without a
  // message, does not. Each answer carries protocol 5, so the code alone tips the result.
  for (const auto& [message, accepted] : {std::pair{"<Codigo>E1</Codigo>", false},
                                          {"<n:Codigo xmlns:n='urn:n'>E1</n:Codigo>", false},
                                          {"<Codigo></Codigo><Mensagem>OK</Mensagem>", true},
                                          {"<Codigo/>", true}}) {
    SCOPED_TRACE(message);
    const std::string answer =
        std::string("<A><Protocolo>5</Protocolo><MensagemRetorno>") + message + "</MensagemRetorno></A>";
    AnswerNext(rig, answer, Form::kEscaped);
    // An accepted batch returns its protocol, 5; a refused one returns text that starts with -1
    // and a semicolon. The answer map, given the bare answer, must reach the same verdict.
    EXPECT_THAT(rig.Send(batch), StartsWith(accepted ? "5" : "-1;"));
    EXPECT_EQ(Reader(rig, "Envio", answer).Envio().Status, accepted ? kSucesso : kErro);
  }
}

TEST(Thema, MontenegroTakesANoteOutOfItsBatch) {
  Rig rig = InCity("THEMA", "MONTENEGRO");
  // The protocol goes along in the extras, since it is what lets a single note be looked up in its
  // batch.
  const std::string extras = "Protocolo=" + rig.Send();
  const auto only_the_second = AllOf(HasSubstr(">7002<"), Not(HasSubstr(">7001<")));
  EXPECT_THAT(rig.proxy.ConsultarNFSePorRPS("2", "NF", "1", extras),
              AllOf(StartsWith("<ConsultarNfseRpsResposta"), only_the_second));
  // The kind of the last request proves the detour: the batch was consulted, and the note was
  // picked out of the answer.
  EXPECT_EQ(rig.Service().Last().kind, Kind::kBatch);
  EXPECT_THAT(rig.proxy.ConsultarNota("7002", extras), AllOf(HasSubstr("<ListaNfse><CompNfse"), only_the_second));
  EXPECT_EQ(rig.Service().Last().kind, Kind::kBatch);
  // Without a protocol there is no batch to look in, so the ordinary request by RPS must go out.
  rig.proxy.ConsultarNFSePorRPS("2", "NF", "1", "");
  EXPECT_EQ(rig.Service().Last().kind, Kind::kByRps);
}

TEST(Thema, EachMunicipalityConfirmsACancellationInItsOwnWay) {
  // The two cities read the same pair of answers in opposite ways. PASSOFUNDORS accepts the
  // service's own confirmation and refuses a date with an empty message; LAJEADORS does the
  // reverse.
  for (const auto& [city, with_ok, with_empty_message] :
       {std::tuple{"PASSOFUNDORS", "true", "false"}, {"LAJEADORS", "false", "true"}}) {
    Rig rig = InCity("THEMA", city);
    rig.Send();
    EXPECT_EQ(Cancelled(rig), with_ok) << city;
    AnswerNext(rig,
               "<DataHoraCancelamento>2024-03-09</DataHoraCancelamento><ListaMensagemRetorno><MensagemRetorno/></"
               "ListaMensagemRetorno>");
    EXPECT_EQ(Cancelled(rig), with_empty_message) << city;
  }
}

TEST(FissLex, NeedsTheTakerAndReadsItsOwnErrors) {
  Rig rig("FissLex");
  // A consultation without the taker must raise, and the message must ask for its CNPJ.
  EXPECT_THAT([&] { rig.proxy.ConsultarNota("1", ""); }, Raises<nfse::EzunNFSeException>("CNPJ do tomador"));
  rig.proxy.ConsultarNota("1", "TomadorCPFCNPJ=11444777000161");
  // With no registration given, the element is still written, but empty, and it stays in its place
  // at the end of Tomador.
  EXPECT_THAT(rig.Service().Last().http.body, HasSubstr("<InscricaoMunicipal></InscricaoMunicipal></Tomador>"));
  // The error stands in tcMensagemRetorno, an element of this provider's own, and arrives escaped;
  // it must still give situation 3.
  AnswerNext(rig, "<L><tcMensagemRetorno><Codigo>E1</Codigo></tcMensagemRetorno></L>", Form::kEscaped);
  EXPECT_EQ(Situation(rig), "3");
}

TEST(Intersol, SendsNoAccentAndBelievesOnlyASuccess) {
  Rig rig("INTERSOL");
  // Removal of accents is switched off on purpose: the taker's name must be sent without them all
  // the same.
  rig.nfse.SetRemoverAcentos(false);
  rig.Send();
  EXPECT_EQ(rig.Service().Last().Value("Tomador/RazaoSocial"), "Padaria Pao & Acai Ltda");
  // The repeated order must not pass for a confirmation when Sucesso is false. The next call has
  // nothing queued, gets the service's own answer and must read true.
  AnswerNext(rig, "<InfPedidoCancelamento/><Sucesso>false</Sucesso>");
  EXPECT_EQ(Cancelled(rig), "false");
  EXPECT_EQ(Cancelled(rig), "true");
}

TEST(Natal, WrapsEachRequestForItsEnvironment) {
  Rig rig("NATAL");
  // Puts a test-environment template into the rig before any request is made, so its wrapper can
  // be told from the production one.
  rig.Write("Templates/NATAL/ConsultarLoteRpsEnvHom.xml", "<Teste>%s</Teste>");
  for (const auto& [environment, wrapper] :
       {std::pair{nfse::akProducao, "<nfseDadosMsg>&lt;"}, {nfse::akHomologacao, "<Teste>&lt;"}}) {
    rig.nfse.SetAmbiente(environment);
    rig.proxy.ConsultarLote("123", "");
    // In both environments the message is escaped inside the wrapper, hence the &amp;lt; straight
    // after the opening tag.
    EXPECT_THAT(rig.Service().Last().http.body, HasSubstr(wrapper));
  }
}

TEST(Tinus, CorrectsNamesButNoValue) {
  Rig rig("Tinus");
  // The root is renamed and keeps its namespace, an Arg element is added around the content, the
  // attribute id becomes Id and the element name is corrected. The text id="b" looks like an
  // attribute but is a value, so it must stay as it is.
  EXPECT_EQ(rig.nfse.CorrigirXml(R"(<EnviarLoteRpsEnvio xmlns="urn:t"><L id="1">)"
                                 R"(<ContrucaoCivil>a id="b"</ContrucaoCivil></L></EnviarLoteRpsEnvio>)"),
            R"(<RecepcionarLoteRps xmlns="urn:t"><Arg><L Id="1">)"
            R"(<ConstrucaoCivil>a id="b"</ConstrucaoCivil></L></Arg></RecepcionarLoteRps>)");
}

}  // namespace
}  // namespace test
