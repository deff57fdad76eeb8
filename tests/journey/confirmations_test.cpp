// Answers that confirm what was not asked, for every provider of the journey table, each in its own message model: a
// cancellation that confirms another note, and notes of another issuer. Neither may reach the host's rows.
#include <fmt/core.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <map>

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
const std::map<std::string, std::string, platform::LessIgnoreCase> kNotesNameNoIssuer = {
    {"AUAD", "its send stores no note"},
    {"Consist", "its note names no issuer"},
    {"El", "its note names no issuer"},
    {"EQUIPLANO", "its simulated note names no issuer"},
    {"FGMAISS", "its note names no issuer"},
    {"Governa", "its note names no issuer"},
    {"INFISC", "its note by access key names no issuer"},
    {"IPM", "its note names no issuer"},
    {"LONDRINA", "its note names no issuer"},
    {"MAKERPLANET", "its note names no issuer"},
    {"Osasco", "its note names no issuer"},
    {"Saturno", "its simulated note names no issuer"},
    {"SIGISS", "its note names no issuer"},
    {"SIL", "its note names no issuer"},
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

class ConfirmationTest : public testing::TestWithParam<Journey> {
 protected:
  void SetUp() override { PrepareHost(row_, app_); }

  void TearDown() override {
    if (HasFailure()) fmt::print(stderr, "{}\n", app_.Report());
  }

  // A rejected send shows the batch, whose RPS then get their rows.
  void ShowTheBatch() {
    service_.RejectNext(Kind::kSend, "E44", "Lote recusado pelo fisco");
    app_.RunAll({Send()});
    const std::vector<Exchange> exchanges = service_.Exchanges();
    const auto send = std::ranges::find(exchanges, Kind::kSend, &Exchange::kind);
    ASSERT_TRUE(send != exchanges.end()) << "No batch reached the municipality";
    batch_ = send->message;
    AddRowsOf(row_, batch_, app_);
  }

  Call Send() const { return ProcessarLote(kFirstRow, {.synchronous = row_.synchronous}); }
  std::string Journal() { return platform::Join(app_.Journal(), "\n") + app_.Messages(); }
  std::string Column(int row, const char* name) { return app_.Rps(row).Text(name); }

  const Journey& row_ = GetParam();
  Application app_{StrictOptions(row_)};
  Municipality& service_ = app_.Service();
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

TEST_P(ConfirmationTest, ANoteOfAnotherIssuerIsNotStored) {
  if (kNotesNameNoIssuer.contains(row_.provider)) GTEST_SKIP() << kNotesNameNoIssuer.at(row_.provider);
  ASSERT_NO_FATAL_FAILURE(ShowTheBatch());
  std::atomic<int> named = 0;
  // Every answer of the send and of what follows it names the other issuer.
  for (int i = 0; i < 8; ++i) {
    service_.HandleNext([&](const Exchange&, const std::function<Reply()>& serve) {
      Reply reply = serve();
      named += Replace(reply.body, kCnpj, kOtherIssuer) + Replace(reply.body, "11.222.333/0001-81", kOtherIssuer);
      return reply;
    });
  }
  EXPECT_FALSE(app_.RunAll({Send()}).at(0)) << "A note of another issuer was reported as stored";
  ASSERT_THAT(service_.Notes(), Not(IsEmpty()));
  ASSERT_GT(named, 0) << "No answer names the issuer: say why in kNotesNameNoIssuer";
  for (int id = kFirstRow; id < kFirstRow + static_cast<int>(service_.Notes().size()); ++id) {
    EXPECT_EQ(Column(id, "RET_NFSE_NUMERO"), "") << "Row " << id;
  }
  EXPECT_THAT(Journal(), HasSubstr(fmt::format("é do emitente {}", kOtherIssuer)));
}

INSTANTIATE_TEST_SUITE_P(Providers, ConfirmationTest, testing::ValuesIn(Journeys()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace test
