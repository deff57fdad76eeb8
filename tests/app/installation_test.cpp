// A mistake in setting the library up is found before anything leaves for the municipality, or said where it costs
// nothing.

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <map>

#include "tests/app/office.h"
#include "tests/journey/rows/set_up.h"

namespace test {
namespace {

using platform::ReplaceAll;
using testing::AllOf;
using testing::AnyOf;
using testing::Each;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

// An environment that is written, but is neither 1 nor 2, sends nothing, wherever both servers files are filled.
TEST(Installation, AnEnvironmentThatIsNeitherOneNorTwoSendsNothing) {
  for (const char* value : {"1 ; produção", "Produção", "1.0", "", "0", "3"}) {
    SCOPED_TRACE(value);
    Office office;
    office.SetConfig("Ambiente", value);
    for (const Call& call : {ProcessarLote(10), CancelarNota(10, "7001"), ConsultaNFSe("1")}) {
      // The cancellation and the consultation give true when they fail.
      EXPECT_EQ(office.Run(call), call != ProcessarLote(10)) << call.front();
      EXPECT_THAT(office.Messages(), HasSubstr(fmt::format("O valor \"{}\" de Ambiente", value))) << call.front();
    }
    EXPECT_THAT(office.Service().Exchanges(), IsEmpty());
    EXPECT_THAT(office.Pdfs(57), IsEmpty());
    EXPECT_EQ(office.Number(10), "");
  }
}

TEST(Installation, AnEnvironmentLeftOutIsHomologationAndOneWithBlanksIsRead) {
  Office left_out;
  const std::string config = left_out.Path("nfseConfig.ini");
  platform::ReplaceFile(config, ReplaceAll(platform::ReadText(config), "Ambiente=1", ""));
  left_out.SendBatch();
  EXPECT_THAT(left_out.Service().Exchanges(), Not(IsEmpty()));
  EXPECT_EQ(left_out.Number(10), "");  // Nothing is stored in homologation.

  Office blanks;
  blanks.SetConfig("Ambiente", " 1 ");
  ASSERT_TRUE(blanks.SendBatch()) << blanks.Report();
  EXPECT_EQ(blanks.Number(10), "7001");
}

// A column that cannot take what the library writes is named before a request leaves, for every operation; the
// length of a note's column only for the operations that store notes, since a cancellation writes none of them.
TEST(Installation, AColumnThatCannotTakeWhatIsWrittenStopsEveryRequest) {
  constexpr char kNoteColumn[] = "RET_NFSE_NUMERO deve ser VARCHAR, BIGINT ou BLOB";
  const struct {
    std::vector<std::string> changes;
    const char* fault;
    const char* of_cancellation;  // None: the cancellation goes.
  } cases[] = {
      {{"DROP RET_NFSE_CODIGO_VERI"}, "RET_NFSE_CODIGO_VERI não existe", "RET_NFSE_CODIGO_VERI não existe"},
      {{"DROP RET_NFSE_XML"},
       "RET_NFSE_XML não existe: ALTER TABLE NFSE_RPS ADD RET_NFSE_XML BLOB SUB_TYPE TEXT",
       "RET_NFSE_XML não existe"},
      {{"DROP RET_NFSE_DATA_EMISSAO"}, "RET_NFSE_DATA_EMISSAO não existe", "RET_NFSE_DATA_EMISSAO não existe"},
      {{"DROP RET_NFSE_DATA_CANCELAMENTO"},
       "RET_NFSE_DATA_CANCELAMENTO não existe",
       "RET_NFSE_DATA_CANCELAMENTO não existe"},
      {{"DROP RET_NFSE_CHAVE_CANCELAMENTO"},
       "RET_NFSE_CHAVE_CANCELAMENTO não existe",
       "RET_NFSE_CHAVE_CANCELAMENTO não existe"},
      {{"DROP RET_NFSE_NUMERO", "ADD RET_NFSE_NUMERO VARCHAR(14)"},
       "RET_NFSE_NUMERO tem 14 caracteres e precisa de 15",
       nullptr},
      {{"DROP RET_NFSE_XML", "ADD RET_NFSE_XML VARCHAR(8000)"},
       "RET_NFSE_XML deve ser BLOB",
       "RET_NFSE_XML deve ser BLOB"},
      {{"DROP RET_FASE4_RETORNO_NFSE", "ADD RET_FASE4_RETORNO_NFSE DATE"},
       "RET_FASE4_RETORNO_NFSE deve ser SMALLINT, INTEGER ou BIGINT",
       "RET_FASE4_RETORNO_NFSE deve ser SMALLINT, INTEGER ou BIGINT"},
      // Too few digits for a number of 15, or decimals that would change it.
      {{"DROP RET_NFSE_NUMERO", "ADD RET_NFSE_NUMERO INTEGER"},
       "RET_NFSE_NUMERO deve ser VARCHAR(15), BIGINT",
       kNoteColumn},
      {{"DROP RET_NFSE_NUMERO", "ADD RET_NFSE_NUMERO NUMERIC(18,2)"},
       "RET_NFSE_NUMERO deve ser VARCHAR(15), BIGINT",
       kNoteColumn},
      {{"DROP RET_NFSE_NUMERO", "ADD RET_NFSE_NUMERO DECIMAL(10,0)"},
       "RET_NFSE_NUMERO deve ser VARCHAR(15), BIGINT",
       nullptr},
  };
  for (const auto& [changes, fault, of_cancellation] : cases) {
    SCOPED_TRACE(fault);
    Office office;
    for (const std::string& change : changes) office.Sql("ALTER TABLE NFSE_RPS " + change);
    for (const Call& call : {ProcessarLote(10), ConsultaNFSe("1")}) {
      EXPECT_EQ(office.Run(call), call != ProcessarLote(10)) << call.front();
      EXPECT_THAT(office.Messages(), AllOf(HasSubstr("Nada foi enviado"), HasSubstr(fault))) << call.front();
    }
    EXPECT_THAT(office.Service().Exchanges(), IsEmpty());
    EXPECT_TRUE(office.Run(CancelarNota(10, "7001")));
    if (of_cancellation) {
      EXPECT_THAT(office.Messages(), AllOf(HasSubstr("Nada foi enviado"), HasSubstr(of_cancellation)));
      EXPECT_THAT(office.Service().Exchanges(), IsEmpty());
    } else {
      EXPECT_THAT(office.Messages(), Not(HasSubstr("Nada foi enviado"))) << office.Report();
      EXPECT_THAT(office.Service().Exchanges(), SizeIs(1));
    }
  }
}

TEST(Installation, ColumnsOfOtherTypesThatTakeTheValuesAreAccepted) {
  Office office;
  for (const char* change : {"DROP RET_NFSE_NUMERO", "ADD RET_NFSE_NUMERO CHAR(15)", "DROP RET_NFSE_DATA_EMISSAO",
                             "ADD RET_NFSE_DATA_EMISSAO TIMESTAMP", "DROP RET_NFSE_CHAVE_CANCELAMENTO",
                             "ADD RET_NFSE_CHAVE_CANCELAMENTO VARCHAR(255)", "DROP RET_FASE1_XML_GERADO",
                             "ADD RET_FASE1_XML_GERADO INTEGER"}) {
    office.Sql(std::string("ALTER TABLE NFSE_RPS ") + change);
  }
  ASSERT_TRUE(office.SendBatch()) << office.Report();
  EXPECT_EQ(office.Number(10), "7001");
  office.Run(CancelarNota(10, "7001"));
  EXPECT_FALSE(office.Rps(10).IsNull("RET_NFSE_DATA_CANCELAMENTO"));
}

// Only a first send stores the protocol, so a consultation, and the reading of a batch sent before, go with a column
// that is too short for it.
TEST(Installation, AProtocolColumnTooShortStopsOnlyTheSend) {
  Office office;
  office.Sql("ALTER TABLE NFSE_RPS DROP RET_PROTOCOLO_ASSINCRONO");
  office.Sql("ALTER TABLE NFSE_RPS ADD RET_PROTOCOLO_ASSINCRONO VARCHAR(10)");
  office.SendBatch();
  EXPECT_THAT(office.Messages(), HasSubstr("RET_PROTOCOLO_ASSINCRONO tem 10 caracteres e precisa de 50"));
  EXPECT_THAT(office.Service().Exchanges(), IsEmpty());
  office.Run(ConsultaNFSe("1"));
  EXPECT_THAT(office.Service().Exchanges(), SizeIs(1)) << office.Report();

  // Sent before the column was shortened; its notes are then read with the protocol that the column holds.
  Office sent;
  sent.Service().SetInProcessing(true);
  sent.SendBatch();
  sent.Service().SetInProcessing(false);
  sent.Sql("ALTER TABLE NFSE_RPS ADD SHORTER VARCHAR(10)");
  sent.Sql("UPDATE NFSE_RPS SET SHORTER = RET_PROTOCOLO_ASSINCRONO");
  sent.Sql("ALTER TABLE NFSE_RPS DROP RET_PROTOCOLO_ASSINCRONO");
  sent.Sql("ALTER TABLE NFSE_RPS ALTER SHORTER TO RET_PROTOCOLO_ASSINCRONO");
  ASSERT_EQ(sent.Number(10), "") << sent.Report();
  ASSERT_NE(sent.Rps(10).Text("RET_PROTOCOLO_ASSINCRONO"), "") << sent.Report();
  EXPECT_TRUE(sent.Run(ProcessarLote(10, {.first = false}))) << sent.Report();
  EXPECT_THAT(sent.Messages(), Not(HasSubstr("Nada foi enviado")));
  EXPECT_EQ(sent.Number(10), "7001") << sent.Report();
}

// A legacy host's database of dialect 1, which knows no CURRENT_DATE, serves every call and records a cancellation;
// and one that could not be recorded, after the municipality confirmed it, is no success.
TEST(Installation, ADatabaseOfDialect1RecordsTheCancellation) {
  Office office;
  office.UseDialect1();
  ASSERT_TRUE(office.SendBatch()) << office.Report();
  EXPECT_TRUE(office.Run(ConsultaNFSe("1"))) << office.Report();
  EXPECT_TRUE(office.Run(ExportaPDF(10))) << office.Report();
  EXPECT_TRUE(office.Run(CancelarNota(10, "7001"))) << office.Report();
  EXPECT_FALSE(office.Rps(10).IsNull("RET_NFSE_DATA_CANCELAMENTO")) << office.Report();

  office.Sql("ALTER TABLE NFSE_RPS ADD CHECK (RET_NFSE_DATA_CANCELAMENTO IS NULL)");
  EXPECT_FALSE(office.Run(CancelarNota(11, "7002"))) << office.Report();
  EXPECT_THAT(office.Journal(), testing::Contains(HasSubstr("NFSe Nº 7002 cancelada na prefeitura, mas o "
                                                            "cancelamento não foi gravado")));
}

// Only a confirmation that could not be recorded is no success: a cancellation that the municipality refuses, that
// faults, or that is not sent still returns 1, and records nothing.
TEST(Installation, EveryOtherOutcomeOfACancellationReturnsOne) {
  const struct {
    const char* outcome;
    std::function<void(Office&)> set_up;
    Call call;
  } cases[] = {
      {"refused", [](Office& office) { office.Service().RejectNext(Kind::kCancel, "E79", "Nota já cancelada"); },
       CancelarNota(10, "7001")},
      {"fault", [](Office& office) { office.Service().FaultNext("Servidor indisponível"); }, CancelarNota(10, "7001")},
      {"another note", [](Office&) {}, CancelarNota(10, "7002")},
      {"no row", [](Office&) {}, CancelarNota(99, "7001")},
  };
  for (const auto& [outcome, set_up, call] : cases) {
    SCOPED_TRACE(outcome);
    Office office;
    ASSERT_TRUE(office.SendBatch()) << office.Report();
    set_up(office);
    EXPECT_TRUE(office.Run(call)) << office.Report();
    EXPECT_TRUE(office.Rps(10).IsNull("RET_NFSE_DATA_CANCELAMENTO"));
  }
}

// The schemas give a note's number as digits, so a whole number of enough of them takes it.
TEST(Installation, ANumberColumnOfWholeNumbersIsAccepted) {
  for (const char* type : {"BIGINT", "NUMERIC(18,0)", "DECIMAL(15,0)"}) {
    SCOPED_TRACE(type);
    Office office;
    office.Sql("ALTER TABLE NFSE_RPS DROP RET_NFSE_NUMERO");
    office.Sql(fmt::format("ALTER TABLE NFSE_RPS ADD RET_NFSE_NUMERO {}", type));
    ASSERT_TRUE(office.SendBatch()) << office.Report();
    EXPECT_EQ(office.Number(10), "7001");
    EXPECT_TRUE(office.Run(CancelarNota(10, "7001")));
    EXPECT_FALSE(office.Rps(10).IsNull("RET_NFSE_DATA_CANCELAMENTO")) << office.Report();
  }
}

// A database of dialect 1 keeps a NUMERIC of no decimals as a DOUBLE PRECISION, which a legacy host's RPS numbers may
// be: each note of a batch still finds its RPS's row, and the journal names the RPS as the host does.
TEST(Installation, AnRpsNumberColumnOfDialect1sNumericFindsTheRows) {
  Office office;
  office.UseDialect1();
  office.Sql("ALTER TABLE NFSE_RPS ADD RPS_LEGADO DOUBLE PRECISION");
  office.Sql("UPDATE NFSE_RPS SET RPS_LEGADO = RPS_NUMERO");
  office.SetConnection("COLUNA_NUMERO_RPS", "RPS_LEGADO");
  ASSERT_TRUE(office.SendBatch()) << office.Report();
  EXPECT_EQ(office.Number(10), "7001");
  EXPECT_EQ(office.Number(11), "7002");

  office.Sql("UPDATE NFSE_RPS SET RET_NFSE_NUMERO = NULL WHERE ID = 11");
  EXPECT_TRUE(office.Run(ConsultaNFSe("2"))) << office.Report();
  EXPECT_EQ(office.Number(11), "7002");
  EXPECT_THAT(office.Journal(), Each(Not(HasSubstr("2.000"))));
}

// A model whose notes give only the amounts from which the base and the net amount follow prints both, unless the
// RPS that gave the other terms is gone.
TEST(Installation, SaoPaulosPrintoutShowsTheBaseAndTheNetAmount) {
  const Journey& journey = JourneyNamed("SaoPaulo");
  Application app(HostOptionsOf(journey));
  ApplySettings(journey, app);
  app.AddBatch(57, platform::ReadBytes(ExampleOf(journey)), {{10, 1}, {11, 2}});
  ASSERT_TRUE(app.Run(ProcessarLote(10, {.synchronous = journey.synchronous}))) << app.Report();
  // 320,40 less 20,00 of deductions, and less 15,02 of ISS withheld.
  EXPECT_THAT(app.PdfText(57, "7002"), AllOf(HasSubstr("300,40"), HasSubstr("305,38"))) << app.PdfText(57, "7002");
  // 1.500,00 without deductions, less 9,75 of PIS and 45,00 of COFINS withheld; its ISS is not.
  EXPECT_THAT(app.PdfText(57, "7001"), HasSubstr("1.445,25")) << app.PdfText(57, "7001");

  // The notes give no deductions and no PIS or COFINS: without their RPS, neither sum is known.
  for (const char* gone : {"Log", "XmlImpressao"}) std::filesystem::remove_all(app.Path(gone));
  for (int id : {10, 11}) ASSERT_TRUE(app.Run(ExportaPDF(id))) << app.Report();
  for (const auto& [number, total] : {std::pair{"7001", "1.500,00"}, {"7002", "320,40"}}) {
    const std::string printed = app.PdfText(57, number);
    EXPECT_THAT(printed, AllOf(Not(HasSubstr("1.445,25")), Not(HasSubstr("300,40")), Not(HasSubstr("305,38")),
                               Not(HasSubstr("NaN")), HasSubstr("desconhecido")))
        << printed;
    // Only the total of the services, which the note gives.
    EXPECT_EQ(printed.find(total), printed.rfind(total)) << printed;
  }
}

// A reader looks for a PDF's header within its first KiB, and some portals send a blank line or a mark before it.
TEST(Installation, APdfAfterABlankLineOrAMarkIsTheInvoiceAsItCame) {
  for (const std::string& lead : {std::string("\r\n"), std::string("\xEF\xBB\xBF"), std::string(1000, ' ')}) {
    SCOPED_TRACE(testing::PrintToString(lead.substr(0, 3)));
    const std::string pdf = lead + "%PDF-1.4\n%\xE2\xE3\xCF\xD3\ntrailer<<>>\n%%EOF\n";
    Office office({.synchronous = true});
    const std::string link = office.Service().Publish("/portal.example/nota", pdf, "application/pdf");
    office.SetConfig("MarcadorSigiss", "portal.example");
    office.EditAnswers({{"</InfNfse>", fmt::format("<LinkImpressao>{}</LinkImpressao></InfNfse>", link)}});
    EXPECT_TRUE(office.SendBatch()) << office.Report();
    EXPECT_EQ(platform::ReadBytes(office.BatchPath("Lote57/NFSe_7001.pdf")), pdf);

    platform::RemoveFile(office.BatchPath("Lote57/NFSe_7001.pdf"));
    EXPECT_TRUE(office.Run(ExportaPDF(10))) << office.Report();
    EXPECT_EQ(platform::ReadBytes(office.BatchPath("Lote57/NFSe_7001.pdf")), pdf);
  }
}

constexpr char kInClear[] = "não usa https";

// The rows of the journal that warn of a request without TLS, after they have checked that each names the address.
size_t WarningsInClear(Application& app) {
  const std::vector<std::string> journal = app.Journal(true);
  const auto warnings =
      std::ranges::count_if(journal, [](const std::string& row) { return row.find(kInClear) != std::string::npos; });
  EXPECT_THAT(journal, Each(AnyOf(Not(HasSubstr(kInClear)), HasSubstr(app.Service().Url() + "/nfse"))));
  return static_cast<size_t>(warnings);
}

HostOptions OptionsOf(const Journey& journey, bool plain_http) {
  HostOptions options = HostOptionsOf(journey);
  options.plain_http = plain_http;
  return options;
}

// The provider's example batch, as rows 10 and 11, with its Extras.
class JourneyHost : public Application {
 public:
  JourneyHost(const Journey& journey, bool plain_http) : Application(OptionsOf(journey, plain_http)) {
    ApplySettings(journey, *this);
    for (const char* name : {"PAR_ENVIO", "PAR_CONSU_LOTE", "PAR_CANCELA"}) SetParameter(name, journey.extras);
    AddBatch(57, platform::ReadBytes(ExampleOf(journey)), {{10, 1}, {11, 2}});
  }
};

// An http:// address is kept, since some services still serve plain HTTP, but every request to it is journaled.
TEST(Installation, ALoginSentWithoutTlsIsJournaledWithTheAddressOnEveryRequest) {
  const Journey& fiorilli = JourneyNamed("Fiorilli");
  JourneyHost app(fiorilli, true);
  EXPECT_THAT(
      app.RunAll({ProcessarLote(10), ProcessarLote(10, {.first = false}), ConsultaNFSe("1"), CancelarNota(10, "7001")}),
      Each(true))
      << app.Report();
  EXPECT_EQ(WarningsInClear(app), app.Service().Exchanges().size());
  EXPECT_FALSE(app.Rps(10).IsNull("RET_NFSE_DATA_CANCELAMENTO"));

  JourneyHost secure(fiorilli, false);
  EXPECT_TRUE(secure.Run(ProcessarLote(10))) << secure.Report();
  EXPECT_EQ(WarningsInClear(secure), 0);
}

// Every request of every provider passes by the same check, whatever the municipality then makes of it.
class InClear : public testing::TestWithParam<Journey> {};

TEST_P(InClear, EachRequestIsJournaled) {
  JourneyHost app(GetParam(), true);
  const bool synchronous = GetParam().synchronous;
  app.RunAll({ProcessarLote(10, {.synchronous = synchronous}), ProcessarLote(10, {.first = false}), ConsultaNFSe("1"),
              CancelarNota(10, "7001")});
  EXPECT_THAT(app.Service().Exchanges(), Not(IsEmpty())) << app.Report();
  EXPECT_EQ(WarningsInClear(app), app.Service().Exchanges().size()) << app.Report();
}

INSTANTIATE_TEST_SUITE_P(Providers, InClear, testing::ValuesIn(Journeys()),
                         [](const auto& info) { return info.param.name; });

// A mistyped environment and a missing column are refused before any provider is asked anything: so for every row, and
// for every operation, nothing leaves.
class ASetUpMistake : public testing::TestWithParam<Journey> {};

TEST_P(ASetUpMistake, SendsNothingForAnyOperation) {
  const Journey& journey = GetParam();
  const struct {
    std::function<void(Application&)> make;
    const char* fault;
  } mistakes[] = {
      {[](Application& app) { app.SetConfig("Ambiente", "1.0"); }, "O valor \"1.0\" de Ambiente"},
      {[](Application& app) { app.Sql("ALTER TABLE NFSE_RPS DROP RET_NFSE_XML"); }, "RET_NFSE_XML não existe"},
  };
  for (const auto& [make, fault] : mistakes) {
    SCOPED_TRACE(fault);
    JourneyHost app(journey, false);
    make(app);
    for (const Call& call : {ProcessarLote(10, {.synchronous = journey.synchronous}),
                             ProcessarLote(10, {.first = false}), ConsultaNFSe("1"), CancelarNota(10, "7001")}) {
      app.Run(call);
      EXPECT_THAT(app.Messages(), HasSubstr(fault)) << call.front();
    }
    EXPECT_THAT(app.Service().Exchanges(), IsEmpty()) << app.Report();
  }
}

INSTANTIATE_TEST_SUITE_P(Providers, ASetUpMistake, testing::ValuesIn(Journeys()),
                         [](const auto& info) { return info.param.name; });

// The longest values that a provider's published schemas let its services give: a note's number in digits, its
// verification code and the batch's protocol; 0 where none is published.
struct Longest {
  int number = 15;
  int code = 9;
  int protocol = 50;
};

Longest LongestOf(const std::string& provider) {
  static const std::map<std::string, Longest> kOwn = {
      // tpNumero, of the note and of the batch that stands for the protocol, has twelve digits at most; DSF's is
      // at most 2147483647.
      {"SaoPaulo", {.number = 12, .code = 8, .protocol = 12}},
      {"BLUMENAU", {.number = 12, .code = 8, .protocol = 12}},
      {"DSF", {.number = 10, .code = 255, .protocol = 10}},
      {"El", {.code = 32}},
      {"Lexsom", {.code = 10}},
      {"GovDigital", {.code = 50, .protocol = 0}},
      {"ISSNETONLINE", {.protocol = 100}},
      // The access key stands for the code.
      {"INFISC", {.code = 39}},
      // Its protocol is a receipt of no published length, which the database refuses when it is too long.
      {"SIL", {.protocol = 0}},
      // These send only synchronously, and so store no protocol, as GovDigital does.
      {"Actcon", {.protocol = 0}},
      {"Agili", {.protocol = 0}},
      {"Consist", {.protocol = 0}},
      {"FGMAISS", {.protocol = 0}},
      {"Governa", {.protocol = 0}},
      {"IPM", {.protocol = 0}},
      {"ISSSIMPLES", {.protocol = 0}},
      {"ISSWEB", {.protocol = 0}},
      {"LONDRINA", {.protocol = 0}},
      {"MAKERPLANET", {.protocol = 0}},
      {"Maringa", {.protocol = 0}},
      {"Osasco", {.protocol = 0}},
      {"Saturno", {.protocol = 0}},
      {"SIGISS", {.protocol = 0}},
      {"SISTEMAS4R", {.protocol = 0}},
  };
  const auto own = kOwn.find(provider);
  return own == kOwn.end() ? Longest{} : own->second;
}

void GiveColumns(Application& app, const Longest& lengths) {
  for (const auto& [column, length] : {std::pair{"RET_NFSE_NUMERO", lengths.number},
                                       {"RET_NFSE_CODIGO_VERI", lengths.code},
                                       {"RET_PROTOCOLO_ASSINCRONO", lengths.protocol}}) {
    if (length <= 0) continue;
    app.Sql(fmt::format("ALTER TABLE NFSE_RPS DROP {}", column));
    app.Sql(fmt::format("ALTER TABLE NFSE_RPS ADD {} VARCHAR({})", column, length));
  }
}

// Gives each column that length, where it is not 0, keeping as much of each value as it takes.
void ShortenColumns(Application& app, const Longest& lengths) {
  for (const auto& [column, length] : {std::pair{"RET_NFSE_NUMERO", lengths.number},
                                       {"RET_NFSE_CODIGO_VERI", lengths.code},
                                       {"RET_PROTOCOLO_ASSINCRONO", lengths.protocol}}) {
    if (length <= 0) continue;
    app.Sql(fmt::format("ALTER TABLE NFSE_RPS ADD SHORTER VARCHAR({})", length));
    app.Sql(fmt::format("UPDATE NFSE_RPS SET SHORTER = SUBSTRING({} FROM 1 FOR {})", column, length));
    app.Sql(fmt::format("ALTER TABLE NFSE_RPS DROP {}", column));
    app.Sql(fmt::format("ALTER TABLE NFSE_RPS ALTER SHORTER TO {}", column));
  }
}

// A host's columns are judged by what the provider in use can write there: as long as that, every call goes; one
// character shorter, no send or consultation does, and the message says how to mend each. A cancellation writes none
// of them, so it goes whatever their lengths, as for a note issued before they were shortened.
class TheProvidersLongestValues : public testing::TestWithParam<Journey> {};

TEST_P(TheProvidersLongestValues, AreWhatTheColumnsNeed) {
  const Journey& journey = GetParam();
  const Longest longest = LongestOf(journey.provider);
  const Longest one_short = {longest.number - 1, longest.code - 1, longest.protocol - 1};
  constexpr char kRefused[] = "NFSE_RPS não pode guardar";
  const std::vector<Call> calls = {ProcessarLote(10, {.synchronous = journey.synchronous}), ConsultaNFSe("1")};

  JourneyHost enough(journey, false);
  GiveColumns(enough, longest);
  enough.RunAll(calls);
  EXPECT_THAT(enough.Messages(), Not(HasSubstr(kRefused))) << enough.Report();
  EXPECT_THAT(enough.Service().Exchanges(), Not(IsEmpty()));

  ShortenColumns(enough, one_short);
  const size_t exchanges = enough.Service().Exchanges().size();
  enough.Run(CancelarNota(10, "7001"));
  EXPECT_THAT(enough.Messages(), Not(HasSubstr(kRefused))) << enough.Report();
  // The others build the key from more than the number.
  if (journey.refuses_cancellation.empty() && journey.cancel_key == Journey().cancel_key) {
    EXPECT_GT(enough.Service().Exchanges().size(), exchanges) << enough.Report();
  }

  JourneyHost short_of_one(journey, false);
  GiveColumns(short_of_one, one_short);
  short_of_one.RunAll(calls);
  for (const auto& [column, length] : {std::pair{"RET_NFSE_NUMERO", longest.number},
                                       {"RET_NFSE_CODIGO_VERI", longest.code},
                                       {"RET_PROTOCOLO_ASSINCRONO", longest.protocol}}) {
    if (length == 0) {
      EXPECT_THAT(short_of_one.Messages(), Not(HasSubstr(column)));
      continue;
    }
    EXPECT_THAT(short_of_one.Messages(),
                HasSubstr(fmt::format("{0} tem {1} caracteres e precisa de {2}: ALTER TABLE NFSE_RPS ALTER {0} TYPE "
                                      "VARCHAR({2})",
                                      column, length - 1, length)));
  }
  EXPECT_THAT(short_of_one.Service().Exchanges(), IsEmpty()) << short_of_one.Report();
}

INSTANTIATE_TEST_SUITE_P(Providers, TheProvidersLongestValues, testing::ValuesIn(Journeys()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace test
