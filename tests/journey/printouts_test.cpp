// The printouts of the providers whose notes are read in a message model of their own: every amount that the note or
// the RPS that was sent gives is printed, as the send prints it and as ExportaPDF prints it again, in a run of its own.
#include <fmt/core.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <tuple>
#include <vector>

#include "tests/journey/row_host.h"
#include "tests/journey/rows/set_up.h"
#include "tests/municipality/host_settings.h"

namespace test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

struct Printout {
  const char* name;
  const char* row;
  // Replaced in the row's example batch.
  std::vector<std::pair<std::string, std::string>> batch_edits;
  // What the first note's PDF shows, with the spaces of its layout made single.
  std::vector<std::string> shown;
  // Whether the note repeats what its RPS gave, so that it prints the same once the request log is gone.
  bool note_holds_rps = false;
  // Replaced in the service's answers.
  Edits answer_edits = {};
};

void PrintTo(const Printout& printout, std::ostream* out) { *out << printout.name; }

// The PDF's words, each line's runs of spaces made one.
std::string Words(const std::string& text) {
  std::string words;
  for (const char c : text) {
    if (c == ' ' && (words.empty() || words.back() == ' ' || words.back() == '\n')) continue;
    words += c;
  }
  return words;
}

class PrintoutTest : public testing::TestWithParam<Printout> {};

TEST_P(PrintoutTest, ShowsEveryAmountThatTheNoteOrItsRpsGives) {
  const Printout& printout = GetParam();
  const Journey& row = JourneyNamed(printout.row);
  std::string tx2 = platform::ReadBytes(ExampleOf(row));
  for (const auto& [from, to] : printout.batch_edits) {
    ASSERT_TRUE(platform::Contains(tx2, from)) << from;
    tx2 = platform::ReplaceAll(tx2, from, to);
  }
  Application app(StrictOptions(row));
  PrepareHost(row, app, tx2);
  Municipality& service = app.Service();
  if (!printout.answer_edits.empty()) {
    Dialect dialect = StrictOptions(row).dialect;
    dialect.answer_edits.insert(dialect.answer_edits.end(), printout.answer_edits.begin(), printout.answer_edits.end());
    service.SetDialect(dialect);
  }
  ASSERT_FALSE(ShowTheBatch(row, app).empty());

  const std::pair<Call, const char*> runs[] = {{ProcessarLote(kFirstRow, {.synchronous = row.synchronous}), "the send"},
                                               {ExportaPDF(kFirstRow), "a reprint"},
                                               {ExportaPDF(kFirstRow), "a reprint without the request log"}};
  for (const auto& [call, run] : runs) {
    SCOPED_TRACE(run);
    if (run == runs[2].second) {
      if (!printout.note_holds_rps) break;
      std::filesystem::remove_all(app.Path("Log"));
    }
    app.Sql("DELETE FROM USUARIO_LOG");
    for (const std::string& pdf : app.Pdfs(kBatch))
      platform::RemoveFile(app.BatchPath(fmt::format("Lote{}/{}", kBatch, pdf)));
    ASSERT_TRUE(app.RunAll({call}).at(0)) << app.Report();
    ASSERT_THAT(service.Notes(), Not(IsEmpty()));
    const std::string printed = Words(app.PdfText(kBatch, service.Notes().front().number));
    EXPECT_THAT(printed,
                AllOf(Not(HasSubstr("desconhecido")), Not(HasSubstr("Impressa sem o RPS")), Not(HasSubstr("e+"))));
    for (const std::string& shown : printout.shown) EXPECT_THAT(printed, HasSubstr(shown));
    EXPECT_THAT(platform::Join(app.Journal(), "\n"), Not(HasSubstr("gerado sem o RPS")));
  }
}

// São Paulo's note leaves out its deductions and taxes, which only the request log then knows; its model has no
// discounts and no other withholdings, which print as they would with the RPS.
TEST(Printout, WithoutItsRpsOnlyWhatTheModelHasIsUnknown) {
  const Journey& row = JourneyNamed("SaoPaulo");
  Application app(StrictOptions(row));
  PrepareHost(row, app);
  ASSERT_FALSE(ShowTheBatch(row, app).empty());
  ASSERT_TRUE(app.RunAll({ProcessarLote(kFirstRow)}).at(0)) << app.Report();
  std::filesystem::remove_all(app.Path("Log"));

  ASSERT_TRUE(app.RunAll({ExportaPDF(kFirstRow)}).at(0)) << app.Report();
  const std::string printed = Words(app.PdfText(kBatch, app.Service().Notes().front().number));
  EXPECT_THAT(printed, AllOf(HasSubstr("\ndesconhecido R$ 0,00 desconhecido 5,00% R$ 15,02\n"),
                             HasSubstr("\ndesconhecido desconhecido desconhecido desconhecido desconhecido\n"),
                             HasSubstr("\nNão R$ 0,00 R$ 0,00 desconhecido\n"), HasSubstr("Impressa sem o RPS")));
  EXPECT_THAT(platform::Join(app.Journal(), "\n"), HasSubstr("gerado sem o RPS"));
}

// A note of the ABRASF first model repeats the service of its RPS, amounts and taker, so a reprint without the request
// log prints what the send printed, for each row whose notes follow it.
class FirstModelReprintTest : public testing::TestWithParam<const char*> {};

TEST_P(FirstModelReprintTest, PrintsNothingAsUnknownWithoutTheRequestLog) {
  const Journey& row = JourneyNamed(GetParam());
  Application app(StrictOptions(row));
  PrepareHost(row, app);
  ASSERT_FALSE(ShowTheBatch(row, app).empty());
  ASSERT_TRUE(app.RunAll({ProcessarLote(kFirstRow, {.synchronous = row.synchronous})}).at(0)) << app.Report();
  if (!row.synchronous) app.RunAll({ProcessarLote(kFirstRow)});
  ASSERT_THAT(app.Service().Notes(), Not(IsEmpty()));
  std::filesystem::remove_all(app.Path("Log"));
  app.Sql("DELETE FROM USUARIO_LOG");

  ASSERT_TRUE(app.RunAll({ExportaPDF(kFirstRow)}).at(0)) << app.Report();
  const std::string printed = Words(app.PdfText(kBatch, app.Service().Notes().front().number));
  EXPECT_THAT(printed,
              AllOf(Not(HasSubstr("desconhecido")), Not(HasSubstr("Impressa sem o RPS")), HasSubstr("R$ 0,00")));
  EXPECT_THAT(platform::Join(app.Journal(), "\n"), Not(HasSubstr("gerado sem o RPS")));
}

INSTANTIATE_TEST_SUITE_P(Providers, FirstModelReprintTest,
                         testing::Values("ABACO", "ABRASF", "BETHA", "BeloHorizonte", "BeloHorizonte_sync", "CSM",
                                         "Curitiba", "DEVEL", "FissLex", "GINFES", "GOVBR", "INTERSOL", "ISSIntel",
                                         "ISSNETONLINE", "Lexsom", "METROPOLIS", "NATAL", "PUBLICA", "PUBLICA_sync",
                                         "RioDeJaneiro", "SIMPLISS", "Salvador", "TECSYSTEM", "THEMA", "TIPLAN",
                                         "Tinus", "WebIss"),
                         [](const auto& info) { return std::string(info.param); });

// A note's own cancellation whose flag says it failed, in either spelling that xs:boolean allows, is neither recorded
// nor printed, whether it names the note and a date or holds its flag alone; one whose flag says true is both. ISSIntel
// reads a note's cancellation by the number that it names.
TEST(Printout, ANotesOwnCancellationIsStoredAndPrintedAsItsFlagSays) {
  const std::string named = fmt::format(
      "<Pedido><InfPedidoCancelamento><IdentificacaoNfse><Numero>7001</Numero><Cnpj>{}</Cnpj><InscricaoMunicipal>{}"
      "</InscricaoMunicipal><CodigoMunicipio>3550308</CodigoMunicipio></IdentificacaoNfse><CodigoCancelamento>1"
      "</CodigoCancelamento></InfPedidoCancelamento></Pedido>",
      kCnpj, kInscricaoMunicipal);
  constexpr char kDate[] = "<DataHora>2024-03-05T10:00:00</DataHora>";
  for (const auto& [name, flag, names_the_note, cancelled] : {std::tuple{"INTERSOL", "false", false, false},
                                                              {"INTERSOL", " 0 ", false, false},
                                                              {"INTERSOL", "false", true, false},
                                                              {"INTERSOL", " 0 ", true, false},
                                                              {"INTERSOL", "true", true, true},
                                                              {"INTERSOL", "1", true, true},
                                                              {"ISSIntel", "false", true, false},
                                                              {"ISSIntel", " 0 ", true, false}}) {
    SCOPED_TRACE(fmt::format("{} {}{}", name, flag, names_the_note ? " naming the note" : ""));
    const Journey& row = JourneyNamed(name);
    Application app(StrictOptions(row));
    PrepareHost(row, app);
    Municipality& service = app.Service();
    Dialect dialect = StrictOptions(row).dialect;
    dialect.answer_edits.push_back(
        {"</Nfse></CompNfse>",
         fmt::format("</Nfse><NfseCancelamento><Confirmacao>{}<InfConfirmacaoCancelamento><Sucesso>{}</Sucesso>{}"
                     "</InfConfirmacaoCancelamento></Confirmacao></NfseCancelamento></CompNfse>",
                     names_the_note ? named : "", flag, names_the_note ? kDate : "")});
    service.SetDialect(dialect);
    ASSERT_FALSE(ShowTheBatch(row, app).empty());
    ASSERT_TRUE(app.RunAll({ProcessarLote(kFirstRow, {.synchronous = row.synchronous})}).at(0)) << app.Report();
    ASSERT_TRUE(platform::Contains(service.Exchanges().back().answer, "NfseCancelamento")) << service.Transcript();
    EXPECT_EQ(app.Rps(kFirstRow).Text("RET_NFSE_DATA_CANCELAMENTO").empty(), !cancelled) << app.Report();
    EXPECT_EQ(platform::Contains(Words(app.PdfText(kBatch, service.Notes().front().number)), "CANCELADA"), cancelled);
  }
}

// The examples' first RPS is of R$ 1.500,00, with PIS of R$ 9,75 and COFINS of R$ 45,00.
INSTANTIATE_TEST_SUITE_P(Providers, PrintoutTest,
                         testing::Values(Printout{"Agili", "Agili", {}, {"R$ 1.500,00", "R$ 9,75", "R$ 45,00"}, true},
                                         Printout{"Conam", "Conam", {}, {"R$ 1.500,00", "R$ 9,75"}, true},
                                         Printout{"BLUMENAU", "BLUMENAU", {}, {"R$ 9,75", "R$ 45,00", "R$ 1.445,25"}},
                                         Printout{"DSF", "DSF", {}, {"R$ 1.500,00", "R$ 9,75", "R$ 45,00"}, true},
                                         Printout{"SaoPaulo", "SaoPaulo", {}, {"R$ 9,75", "R$ 45,00", "R$ 1.445,25"}},
                                         // Amounts that the mapping computes.
                                         Printout{"SaoPaulo_billion",
                                                  "SaoPaulo",
                                                  {{"ValorServicos=1500.00", "ValorServicos=1234567890.12"}},
                                                  {"R$ 1.234.567.890,12", "R$ 1.234.567.835,37"}},
                                         Printout{"DSF_billion",
                                                  "DSF",
                                                  {{"ValorUnitario=1200.00", "ValorUnitario=1999999999.99"},
                                                   {"ValorTotal=1200.00", "ValorTotal=1999999999.99"}},
                                                  {"R$ 2.000.000.299,99"}},
                                         // The ISS that the taker withholds, with the flag as its schema allows it:
                                         // R$ 15,02 less than R$ 1.445,25.
                                         Printout{"SaoPaulo_withheld",
                                                  "SaoPaulo",
                                                  {{"ISSRetido=false", "ISSRetido=true"}},
                                                  {"\nR$ 15,02 R$ 0,00 R$ 0,00 R$ 1.430,23\n"},
                                                  false,
                                                  {{"<ISSRetido>true</ISSRetido>", "<ISSRetido> 1 </ISSRetido>"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test
