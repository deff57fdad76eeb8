// Answers that confirm what was not asked, for every provider of the journey table, each in its own message model: a
// cancellation that confirms another note or names none, a cancellation of a row without a note for another row's note,
// and notes of another issuer. None may reach the host's rows.
#include <fmt/core.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <regex>
#include <vector>

#include "tests/journey/row_host.h"
#include "tests/municipality/host_settings.h"

namespace test {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr char kOtherNote[] = "9999";
constexpr char kOtherIssuer[] = "99888777000166";

// Why a provider cannot take a row.
const std::map<std::string, std::string, platform::LessIgnoreCase> kConfirmationNamesNoNote = {
    {"BLUMENAU", "its confirmation is a header alone"},    {"Conam", "its confirmation is a flag and messages"},
    {"Consist", "its confirmation is a return code"},      {"DEVEL", "its confirmation is GINFES's: a flag and a time"},
    {"FGMAISS", "its confirmation is the note's address"}, {"GINFES", "its confirmation is a flag and a time"},
    {"ISSONLINE", "its confirmation is a sentence"},       {"Osasco", "its confirmation is an error flag"},
    {"SaoPaulo", "its confirmation is a header alone"},    {"SIL", "its confirmation is a sentence"},
};
// By the row's name.
const std::map<std::string, std::string, platform::LessIgnoreCase> kNotesNameNoIssuer = {
    {"AUAD", "its note names no issuer"},
    {"Consist", "its note names no issuer"},
    {"El", "its note names no issuer"},
    {"EQUIPLANO", "the simulated note names no issuer"},
    {"FGMAISS", "its note names no issuer"},
    {"Governa", "its note names no issuer"},
    {"INFISC_by_key", "its note names the issuer only inside the access key, whose layout is not published"},
    {"IPM", "its note names no issuer"},
    {"LONDRINA", "its note names no issuer"},
    {"MAKERPLANET_sync", "its note names no issuer"},
    {"Osasco", "its note names no issuer"},
    {"Saturno_sync", "the simulated note names no issuer"},
    {"SIGISS", "its note names no issuer"},
    {"SIL", "its note names the issuer only in a line of its printout"},
    {"SIL_simplified", "its note names the issuer only in a line of its printout"},
};

// By the row's name.
const std::map<std::string, std::string, platform::LessIgnoreCase> kConfirmationNamesNoIssuer = {
    {"BLUMENAU", "its confirmation is a header alone"},
    {"Conam", "its confirmation is a flag and messages"},
    {"Consist", "its confirmation is a return code"},
    {"DEVEL", "its confirmation is GINFES's: a flag and a time"},
    {"El", "its confirmation is its note, which names no issuer"},
    {"EQUIPLANO", "its confirmation is a flag"},
    {"FGMAISS", "its confirmation is the note's address"},
    {"GINFES", "its confirmation is a flag and a time"},
    {"Governa", "its confirmation is a flag and a sentence"},
    {"INFISC", "its confirmation names the issuer only inside the access key"},
    {"INFISC_by_key", "its confirmation names the issuer only inside the access key"},
    {"IPM", "its confirmation is its note, which names no issuer"},
    {"ISSONLINE", "its confirmation is a sentence"},
    {"LONDRINA", "its confirmation is its note, which names no issuer"},
    {"MaisISS", "its confirmation names the note alone"},
    {"MaisISS_sync", "its confirmation names the note alone"},
    {"MAKERPLANET_sync", "its confirmation is the note's number and a flag"},
    {"Osasco", "its confirmation is an error flag"},
    {"SaoPaulo", "its confirmation is a header alone"},
    {"SIGISS", "its confirmation is its note, which names no issuer"},
    {"SIL", "its confirmation is a sentence"},
    {"SIL_simplified", "its confirmation is a sentence"},
};

// What a hostile service adds to its confirmation, where the simulated one names no note but the service's may.
const std::map<std::string, std::pair<std::string, std::string>, platform::LessIgnoreCase> kNamedNote = {
    // The note's number is the access key's 22nd to 30th character.
    {"INFISC",
     {"<sit>100</sit>", "<sit>100</sit><chvAcessoNFS-e>431234567890123456789000009999123456789</chvAcessoNFS-e>"}},
    {"Governa", {"</tsDesOco>", "</tsDesOco><tsNumNot>9999</tsNumNot>"}},
    {"EQUIPLANO", {"<sucesso>true</sucesso>", "<sucesso>true</sucesso><nrNfse>9999</nrNfse>"}},
};

// Replaces the text in the body, as it is and as an escaped message holds it; returns how often.
int Replace(std::string& body, const std::string& from, const std::string& to) {
  int count = 0;
  for (int escapes = 0; escapes < 3; ++escapes) {
    std::string what = from;
    std::string with = to;
    for (int i = 0; i < escapes; ++i) what = platform::xml::Escape(what), with = platform::xml::Escape(with);
    for (size_t at = body.find(what); at != body.npos; at = body.find(what, at + with.size())) {
      body.replace(at, what.size(), with);
      ++count;
    }
    if (what == platform::xml::Escape(what)) break;
  }
  return count;
}

class ConfirmationTest : public RowTest {
 protected:
  ConfirmationTest() : RowTest(StrictOptions) {}

  // A rejected send shows the batch, whose RPS then get their rows.
  void ShowTheBatch() {
    batch_ = test::ShowTheBatch(row_, app_);
    ASSERT_FALSE(batch_.empty());
  }

  // The first row's note, stored by a send, or by a consultation where the send stores none.
  void StoreTheFirstNote(Note& note) {
    ASSERT_NO_FATAL_FAILURE(ShowTheBatch());
    app_.RunAll({Send()});
    ASSERT_THAT(service_.Notes(), Not(IsEmpty()));
    note = service_.Notes().front();
    if (!row_.refuses_batch.empty()) app_.RunAll({ConsultaNFSe(note.rps_number)});
    ASSERT_EQ(Column(kFirstRow, "RET_NFSE_NUMERO"), note.number);
  }

  Call Send() const { return ProcessarLote(kFirstRow, {.synchronous = row_.synchronous}); }
  std::string Journal() { return platform::Join(app_.Journal(), "\n") + app_.Messages(); }
  std::string Column(int row, const char* name) { return app_.Rps(row).Text(name); }

  std::string batch_;
};

TEST_P(ConfirmationTest, ACancellationOfAnotherNoteIsNotRecorded) {
  if (!row_.refuses_cancellation.empty()) GTEST_SKIP() << "It offers no cancellation.";
  if (kConfirmationNamesNoNote.contains(row_.provider)) GTEST_SKIP() << kConfirmationNamesNoNote.at(row_.provider);
  ASSERT_NO_FATAL_FAILURE(ShowTheBatch());
  app_.RunAll({Send()});
  const std::vector<Note> notes = service_.Notes();
  ASSERT_THAT(notes, Not(IsEmpty()));
  const Note& note = notes.front();
  // A send that stores no note leaves it to the consultation.
  if (!row_.refuses_batch.empty()) app_.RunAll({ConsultaNFSe(note.rps_number)});
  ASSERT_EQ(Column(kFirstRow, "RET_NFSE_NUMERO"), note.number);

  std::atomic<int> named = 0;
  service_.HandleNext([&](const Exchange& exchange, const std::function<Reply()>& serve) {
    Reply reply = serve();
    if (exchange.kind != Kind::kCancel) return reply;
    if (const auto added = kNamedNote.find(row_.provider); added != kNamedNote.end()) {
      named += Replace(reply.body, added->second.first, added->second.second);
    }
    named += Replace(reply.body, note.number, kOtherNote);
    return reply;
  });
  app_.RunAll({CancelarNota(kFirstRow, FilledFor(row_.cancel_key, note, batch_), IbgeCodeOf(app_))});
  ASSERT_EQ(service_.Last().kind, Kind::kCancel) << service_.Transcript();
  ASSERT_GT(named, 0) << "The confirmation names no note: say why in kConfirmationNamesNoNote";
  EXPECT_EQ(Column(kFirstRow, "RET_NFSE_DATA_CANCELAMENTO"), "") << "The cancellation of another note was recorded";
  EXPECT_THAT(Column(kFirstRow, "RET_NFSE_CHAVE_CANCELAMENTO"), Not(HasSubstr(kOtherNote)));
  // A key holds the number with zeros in front.
  EXPECT_THAT(Journal(), ContainsRegex(fmt::format("confirma o cancelamento da NFSe Nº 0*{}", kOtherNote)));
}

// A confirmation that names the note asked for, but of another issuer.
TEST_P(ConfirmationTest, ACancellationOfAnotherIssuersNoteIsNotRecorded) {
  if (!row_.refuses_cancellation.empty()) GTEST_SKIP() << "It offers no cancellation.";
  if (kConfirmationNamesNoIssuer.contains(row_.name)) GTEST_SKIP() << kConfirmationNamesNoIssuer.at(row_.name);
  Note note;
  ASSERT_NO_FATAL_FAILURE(StoreTheFirstNote(note));

  std::atomic<int> named = 0;
  service_.HandleNext([&](const Exchange& exchange, const std::function<Reply()>& serve) {
    Reply reply = serve();
    if (exchange.kind == Kind::kCancel) named += Replace(reply.body, kCnpj, kOtherIssuer);
    return reply;
  });
  app_.RunAll({CancelarNota(kFirstRow, FilledFor(row_.cancel_key, note, batch_), IbgeCodeOf(app_))});
  ASSERT_EQ(service_.Last().kind, Kind::kCancel) << service_.Transcript();
  ASSERT_GT(named, 0) << "The confirmation names no issuer: say why in kConfirmationNamesNoIssuer";
  EXPECT_EQ(Column(kFirstRow, "RET_NFSE_DATA_CANCELAMENTO"), "") << "The cancellation of another's note was recorded";
  EXPECT_THAT(Journal(), HasSubstr(fmt::format("é do emitente {}", kOtherIssuer)));
}

// Takes out every element of that local name, as it is and as an escaped message holds it; returns how many.
int Remove(std::string& body, const std::string& name) {
  int count = 0;
  for (const auto& [open, close] : {std::pair{"<", ">"}, {"&lt;", "&gt;"}, {"&amp;lt;", "&amp;gt;"}}) {
    const std::regex element(fmt::format(R"({0}(\w+:)?{1}(\s[^<&]*)?{2}[\s\S]*?{0}/(\w+:)?{1}{2})", open, name, close));
    count += static_cast<int>(std::distance(std::sregex_iterator(body.begin(), body.end(), element), {}));
    body = std::regex_replace(body, element, "");
  }
  return count;
}

// The element in which a confirmation repeats the order, where it is not "Pedido".
const std::map<std::string, std::string, platform::LessIgnoreCase> kOrderOf = {
    {"Agili", "IdentificacaoNfse"},
    {"DSF", "Nota"},
};

// Why a provider's confirmation, which kConfirmationNamesNoNote does not list, repeats no order.
const std::map<std::string, std::string, platform::LessIgnoreCase> kConfirmationRepeatsNoOrder = {
    {"El", "its confirmation is the note itself"},
    {"EQUIPLANO", "its confirmation is a flag"},
    {"Governa", "its confirmation is a flag and a sentence"},
    {"INFISC", "its confirmation is a situation and the access key"},
    {"IPM", "its confirmation is the note itself"},
    {"LONDRINA", "its confirmation is the note itself"},
    {"MAKERPLANET", "its confirmation is the note's number and a flag"},
    {"SIGISS", "its confirmation is the note itself"},
};

// A confirmation whose shape names the note, here without it: the municipality cancelled something, but not a note
// that the answer names.
TEST_P(ConfirmationTest, AConfirmationThatNamesNoNoteIsNotRecorded) {
  if (!row_.refuses_cancellation.empty()) GTEST_SKIP() << "It offers no cancellation.";
  if (kConfirmationNamesNoNote.contains(row_.provider)) GTEST_SKIP() << kConfirmationNamesNoNote.at(row_.provider);
  if (kConfirmationRepeatsNoOrder.contains(row_.provider)) {
    GTEST_SKIP() << kConfirmationRepeatsNoOrder.at(row_.provider);
  }
  const auto order = kOrderOf.find(row_.provider);
  Note note;
  ASSERT_NO_FATAL_FAILURE(StoreTheFirstNote(note));

  std::atomic<int> removed = 0;
  service_.HandleNext([&](const Exchange& exchange, const std::function<Reply()>& serve) {
    Reply reply = serve();
    if (exchange.kind == Kind::kCancel)
      removed += Remove(reply.body, order == kOrderOf.end() ? "Pedido" : order->second);
    return reply;
  });
  app_.RunAll({CancelarNota(kFirstRow, FilledFor(row_.cancel_key, note, batch_), IbgeCodeOf(app_))});
  ASSERT_EQ(service_.Last().kind, Kind::kCancel) << service_.Transcript();
  ASSERT_GT(removed, 0) << "Its confirmation repeats no order: name it in kOrderOf, or say why in "
                           "kConfirmationRepeatsNoOrder";
  EXPECT_EQ(Column(kFirstRow, "RET_NFSE_DATA_CANCELAMENTO"), "") << "A confirmation of no note was recorded";
  EXPECT_THAT(Journal(), Not(HasSubstr("Cancelamento retornado")));
}

// Where neither the key nor the confirmation names the note, nothing tells which row a cancellation is for.
const std::map<std::string, std::string, platform::LessIgnoreCase> kNothingNamesTheNote = {
    {"FGMAISS", "neither its key nor its confirmation names the note"},
    {"ISSONLINE", "its key is the RPS's, and its confirmation names no note"},
};

// A row of the batch that holds no note, cancelled with the key of the first row's note.
TEST_P(ConfirmationTest, ARowWithoutANoteDoesNotTakeTheCancellationOfAnothersNote) {
  if (!row_.refuses_cancellation.empty()) GTEST_SKIP() << "It offers no cancellation.";
  if (kNothingNamesTheNote.contains(row_.provider)) GTEST_SKIP() << kNothingNamesTheNote.at(row_.provider);
  constexpr int kWithoutNote = 90;
  Note note;
  ASSERT_NO_FATAL_FAILURE(StoreTheFirstNote(note));
  app_.Sql(
      fmt::format("INSERT INTO NFSE_RPS (ID, LOT_NUMEROLOTE, RPS_NUMERO, PRE_CPFCNPJPRESTADOR) "
                  "VALUES ({}, {}, 990, '{}')",
                  kWithoutNote, kBatch, kCnpj));

  app_.RunAll({CancelarNota(kWithoutNote, FilledFor(row_.cancel_key, note, batch_), IbgeCodeOf(app_))});
  EXPECT_EQ(Column(kWithoutNote, "RET_NFSE_DATA_CANCELAMENTO"), "") << "The row took another row's cancellation";
  EXPECT_EQ(Column(kWithoutNote, "RET_NFSE_CHAVE_CANCELAMENTO"), "");
  EXPECT_THAT(Journal(), HasSubstr(fmt::format("é a do RPS {} de NFSE_RPS", kFirstRow)));
}

// A send, and then a consultation, whose notes all name the other issuer: neither stored nor printed.
TEST_P(ConfirmationTest, ANoteOfAnotherIssuerIsNotStored) {
  if (kNotesNameNoIssuer.contains(row_.name)) GTEST_SKIP() << kNotesNameNoIssuer.at(row_.name);
  ASSERT_NO_FATAL_FAILURE(ShowTheBatch());
  Dialect hostile = StrictOptions(row_).dialect;
  hostile.answer_edits.insert(hostile.answer_edits.end(),
                              {{kCnpj, kOtherIssuer}, {"11.222.333/0001-81", "99.888.777/0001-66"}});
  service_.SetDialect(hostile);
  const auto refusals = [&] {
    const std::vector<std::string> journal = app_.Journal();
    return std::ranges::count_if(journal, [](const std::string& text) {
      return platform::Contains(text, fmt::format("é do emitente {}", kOtherIssuer)) ||
             platform::Contains(text, "é do emitente 99.888.777/0001-66");
    });
  };

  EXPECT_FALSE(app_.RunAll({Send()}).at(0)) << "A note of another issuer was reported as stored";
  const std::vector<Note> notes = service_.Notes();
  ASSERT_THAT(notes, Not(IsEmpty()));
  const std::vector<Exchange> exchanges = service_.Exchanges();
  ASSERT_TRUE(std::ranges::any_of(exchanges, [](const Exchange& e) {
    return platform::Contains(e.answer, kOtherIssuer);
  })) << "No answer names the issuer: say why in kNotesNameNoIssuer";
  for (int id = kFirstRow; id < kFirstRow + static_cast<int>(notes.size()); ++id) {
    EXPECT_EQ(Column(id, "RET_NFSE_NUMERO"), "") << "Row " << id;
  }
  const auto sent = refusals();
  EXPECT_GT(sent, 0) << Journal();
  EXPECT_THAT(app_.Pdfs(kBatch), IsEmpty()) << "A note of another issuer was printed";
  EXPECT_THAT(Journal(), Not(HasSubstr("NFSe Exportado")));
  if (!row_.refuses_consultation.empty()) return;

  const int last = kFirstRow + static_cast<int>(notes.size()) - 1;
  const std::string& rps = notes.back().rps_number;
  const Call consultation = ConsultaNFSe(rps.empty() ? "1" : rps);
  app_.RunAll({consultation});
  EXPECT_EQ(Column(last, "RET_NFSE_NUMERO"), "") << "The consultation stored a note of another issuer";
  EXPECT_GT(refusals(), sent) << Journal();
  // The same consultation, of the issuer's own note.
  service_.SetDialect(StrictOptions(row_).dialect);
  app_.RunAll({consultation});
  EXPECT_EQ(Column(last, "RET_NFSE_NUMERO"), notes.back().number);
}

INSTANTIATE_TEST_SUITE_P(Providers, ConfirmationTest, testing::ValuesIn(Journeys()),
                         [](const auto& info) { return info.param.name; });

// With the head office's CNPJ among the Extras, every answer names it in place of the branch's. DSF's header names the
// sender, which is the head office when one sends for its branch; elsewhere the note names its issuer, which is then
// the head office and not the branch.
struct HeadOffice {
  const char* row;
  bool stored;
};

void PrintTo(const HeadOffice& head_office, std::ostream* out) { *out << head_office.row; }

class HeadOfficeTest : public testing::TestWithParam<HeadOffice> {};

TEST_P(HeadOfficeTest, ANoteNamingTheHeadOfficeIsStoredOnlyWhereTheAnswerNamesTheSender) {
  Journey row = JourneyNamed(GetParam().row);
  row.extras += std::string(row.extras.empty() ? "" : ";") + "CnpjMatriz=" + kOtherIssuer;
  HostOptions options = StrictOptions(row);
  options.dialect.answer_edits.push_back({fmt::format(">{}<", kCnpj), fmt::format(">{}<", kOtherIssuer)});
  Application app(options);
  PrepareHost(row, app);
  Municipality& service = app.Service();
  ASSERT_FALSE(ShowTheBatch(row, app).empty());
  EXPECT_EQ(app.RunAll({ProcessarLote(kFirstRow)}).at(0), GetParam().stored) << app.Report();
  EXPECT_EQ(app.Rps(kFirstRow).Text("RET_NFSE_NUMERO"), GetParam().stored ? service.Notes().at(0).number : "");
}

INSTANTIATE_TEST_SUITE_P(Confirmations, HeadOfficeTest,
                         testing::Values(HeadOffice{"DSF", true}, HeadOffice{"ABRASF", false}),
                         [](const auto& info) { return std::string(info.param.row); });

// So that a renamed row does not lose its reason, nor its case.
TEST(Confirmations, EveryReasonNamesARow) {
  const auto is_provider = [](const std::string& key) {
    return std::ranges::any_of(Journeys(), [&](const Journey& row) { return row.provider == key; });
  };
  for (const auto& [name, why] : kNotesNameNoIssuer) EXPECT_NO_THROW(JourneyNamed(name)) << name;
  for (const auto& [name, why] : kConfirmationNamesNoIssuer) EXPECT_NO_THROW(JourneyNamed(name)) << name;
  for (const auto& [provider, why] : kConfirmationNamesNoNote) EXPECT_TRUE(is_provider(provider)) << provider;
  for (const auto& [provider, edit] : kNamedNote) EXPECT_TRUE(is_provider(provider)) << provider;
  for (const auto& [provider, element] : kOrderOf) EXPECT_TRUE(is_provider(provider)) << provider;
  for (const auto& [provider, why] : kConfirmationRepeatsNoOrder) EXPECT_TRUE(is_provider(provider)) << provider;
  for (const auto& [provider, why] : kNothingNamesTheNote) EXPECT_TRUE(is_provider(provider)) << provider;
}

}  // namespace
}  // namespace test
