// Every provider's example batch, through the exported functions and with the installed files, from the TX2 file to
// the cancelled note. The rows are in rows/.
#include <fmt/core.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "Base/zunNFSeUtils.h"
#include "tests/application/application.h"
#include "tests/journey/row_host.h"
#include "tests/municipality/paths.h"

namespace test {

namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// ExpectPdf compares a downloaded file with these bytes exactly, so a PDF rendered locally in its
// place would fail.
constexpr char kDownloadedPdf[] = "%PDF-1.4 as the municipality renders it";

// Only the letters, digits and commas, in capitals: a PDF may break lines and group digits as it likes.
std::string Essence(std::string_view text) {
  // Accents go before the filter, which keeps ASCII only: São Paulo becomes SAOPAULO, where an
  // accented letter left in place would be dropped.
  std::string essence = platform::ToUpper(platform::RemoveAccents(text));
  std::erase_if(essence, [](char c) { return c != ',' && (c < '0' || c > '9') && (c < 'A' || c > 'Z'); });
  return essence;
}

// 1500.5 and 1.500,50 both give 1500,50.
std::string InReais(std::string amount) {
  // A comma marks the Brazilian form, where dots only group digits. Without a comma the dot is the
  // decimal point, so 1.500 means one and a half and gives 1,50.
  if (platform::Contains(amount, ",")) amount = platform::ReplaceAll(platform::ReplaceAll(amount, ".", ""), ",", ".");
  // An amount that does not parse becomes -1,00, which no Essence can contain because the hyphen
  // is filtered out; the check of the PDF then fails instead of passing by chance.
  return platform::ReplaceAll(fmt::format("{:.2f}", platform::ParseDouble(amount).value_or(-1)), ".", ",");
}

// One instance takes one row through the whole life of its notes. The steps depend on each other:
// the rejected send fills batch_, from which AddRows makes the database rows, and the accepted
// send fills notes_, which consulting, exporting and cancelling index.
class JourneyTest : public testing::TestWithParam<Journey> {
 protected:
  void SetUp() override {
    PrepareHost(row_, app_);
    if (row_.downloads_pdf) service_.Publish("/pdf", kDownloadedPdf);
  }

  void TearDown() override {
    if (HasFailure()) fmt::print(stderr, "{}\n", app_.Report());
    // With NFSE_KEEP set, the host's folder is kept under the row's name, whether the test passed
    // or failed.
    if (const char* folder = std::getenv("NFSE_KEEP")) {
      namespace fs = std::filesystem;
      const fs::path copy = fs::path(folder) / row_.name;
      // An earlier copy has to go first: fs::copy reports an error on files that already exist,
      // and stale files would mix with new ones.
      fs::remove_all(copy);
      fs::create_directories(copy);
      fs::copy(app_.Path(), copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
  }

  void SendAndBeRejected() {
    service_.RejectNext(Kind::kSend, "E44", "Lote recusado pelo fisco");
    EXPECT_FALSE(Run({SendCall()}).at(0)) << "A rejected batch was reported as issued";
    const std::vector<Exchange> exchanges = service_.Exchanges();
    // The exchanges are searched for the send because a provider may make other requests around
    // it.
    const auto send = std::ranges::find(exchanges, Kind::kSend, &Exchange::kind);
    ASSERT_TRUE(send != exchanges.end()) << "No batch reached the municipality";
    ASSERT_THAT(service_.Faults(), IsEmpty());
    EXPECT_THAT(Journal(), HasSubstr("Lote recusado pelo fisco"));
    EXPECT_EQ(Column(0, "RET_PROTOCOLO_ASSINCRONO"), "");
    EXPECT_EQ(Column(0, "RET_NFSE_NUMERO"), "");
    // Kept only once the assertions above hold; a fatal failure returns earlier, and the test then
    // stops before AddRows.
    batch_ = send->message;
  }

  // Now that the batch has been seen, the database gets a row for each of its RPS.
  void AddRows() { AddRowsOf(row_, batch_, app_); }

  void SendAndBeAccepted() {
    // ProcessarLote is expected to succeed only where the row refuses neither the printing nor the
    // batch.
    const bool complete = row_.refuses_printing.empty() && row_.refuses_batch.empty();
    EXPECT_EQ(Run({SendCall()}).at(0), complete) << "The result of ProcessarLote";
    notes_ = service_.Notes();
    ASSERT_THAT(notes_, Not(IsEmpty())) << "The municipality issued no note";
    // An empty refusal is a substring of everything, so this checks only the rows that name one.
    // The same holds for refuses_batch and refuses_consultation.
    EXPECT_THAT(Journal(), HasSubstr(row_.refuses_printing));
    if (!row_.synchronous) {
      EXPECT_NE(Column(0, "RET_PROTOCOLO_ASSINCRONO"), "");
    }
    EXPECT_THAT(Journal(), HasSubstr(row_.refuses_batch));
    for (size_t i = 0; i < notes_.size(); ++i) {
      // Where the batch cannot be fetched, each note is first stored by consulting its RPS, and
      // only then exported. Note i belongs to the row with ID kFirstRow + i.
      if (!row_.refuses_batch.empty()) {
        Run({ConsultaNFSe(notes_[i].rps_number), ExportaPDF(kFirstRow + static_cast<int>(i))});
      }
      ExpectStored(i);
      if (row_.refuses_printing.empty()) ExpectPdf(i);
    }
  }

  // The last note is forgotten and fetched again; its PDF is then made from what was stored.
  void ConsultAndExport() {
    // Relies on SendAndBeAccepted having asserted that there are notes; with none, the subtraction
    // would wrap around.
    const size_t last = notes_.size() - 1;
    const int id = kFirstRow + static_cast<int>(last);
    // Where consulting is refused nothing could restore these columns, and ExpectStored below
    // would fail, so they are left alone.
    if (row_.refuses_consultation.empty()) {
      app_.Sql(fmt::format("UPDATE NFSE_RPS SET RET_NFSE_NUMERO = NULL, RET_NFSE_XML = NULL WHERE ID = {}", id));
    }
    // Without this, the PDF of the earlier send could pass for the one exported here.
    platform::RemoveFile(PdfPath(last));
    const std::string& number = notes_[last].rps_number;
    // A note that names no RPS is consulted as number 1. Result 1 is that of ExportaPDF, the
    // second call.
    const bool exported = Run({ConsultaNFSe(number.empty() ? "1" : number), ExportaPDF(id)}).at(1);
    EXPECT_THAT(Journal() + messages_, HasSubstr(row_.refuses_consultation));
    ExpectStored(last);
    EXPECT_EQ(exported, row_.refuses_printing.empty() || row_.prints_once_consulted) << "The result of ExportaPDF";
    if (exported) ExpectPdf(last);
  }

  void Cancel() {
    const Call call = CancelarNota(kFirstRow, Filled(row_.cancel_key, 0), IbgeCode());
    const bool offered = row_.refuses_cancellation.empty();
    // Counted before either attempt, so that the difference at the end covers the refused request
    // and the accepted one.
    const size_t exchanges = service_.Exchanges().size();
    service_.RejectNext(Kind::kCancel, "E45", "Prazo de cancelamento vencido");
    Run({call});
    EXPECT_THAT(Journal() + messages_,
                HasSubstr(offered ? "Prazo de cancelamento vencido" : row_.refuses_cancellation));
    // Fatal, since a date left by the refused attempt would make the later check of the accepted
    // one pass without proof.
    ASSERT_EQ(Column(0, "RET_NFSE_DATA_CANCELAMENTO"), "") << "A refused cancellation was recorded";
    if (offered) {
      Run({call});
      EXPECT_NE(service_.Notes().at(0).cancelled_at, "") << "The municipality did not cancel the note";
      EXPECT_NE(Column(0, "RET_NFSE_DATA_CANCELAMENTO"), "") << "The cancellation was not recorded";
    }
    ExpectAnnounced(service_.Exchanges().size() - exchanges);
  }

  // Each request of a cancellation is journaled before it leaves, with the log that holds it.
  void ExpectAnnounced(size_t requests) {
    size_t announced = 0;
    for (const std::string& text : app_.Journal(true)) {
      if (!text.starts_with(kCancelling)) continue;
      ++announced;
      constexpr std::string_view kRequest = ". Requisição: ";
      const size_t at = text.find(kRequest);
      // Fatal, because substr below would get a meaningless position if the marker were absent.
      ASSERT_NE(at, std::string::npos) << text;
      EXPECT_TRUE(platform::FileExists(text.substr(at + kRequest.size()))) << text;
    }
    EXPECT_EQ(announced, requests) << "Cancellation requests announced in the journal";
  }

  void ExpectNoSecrets() {
    std::vector<std::pair<std::string, std::string>> texts = {
        {"the journal", Journal()}, {"the error log", app_.ErrorLog()}, {"a message", messages_}};
    for (const std::string& log : app_.Logs()) texts.emplace_back(log, platform::ReadText(log));
    // Taken by value, as the inner loop escapes it once more after each round.
    for (std::string secret : SecretsOf(row_)) {
      // As it is, as a value, and as a value of an escaped message.
      for (int escapes = 0; escapes < 3; ++escapes, secret = platform::xml::Escape(secret)) {
        for (const auto& [where, text] : texts)
          EXPECT_FALSE(platform::Contains(text, secret)) << secret << " is in " << where;
      }
    }
  }

  // Members are initialised in the order of declaration: the application is built from the row,
  // and service_ refers into the application.
  const Journey& row_ = GetParam();
  Application app_{StrictOptions(row_)};
  Municipality& service_ = app_.Service();

 private:
  Call SendCall() const { return ProcessarLote(kFirstRow, {.synchronous = row_.synchronous}); }

  // Results come in the order of the calls. Messages pile up across runs, so that ExpectNoSecrets
  // can search them all at the end.
  std::vector<bool> Run(const std::vector<Call>& calls) {
    std::vector<bool> results = app_.RunAll(calls);
    messages_ += app_.Messages();
    return results;
  }

  std::string Journal() { return platform::Join(app_.Journal(), "\n"); }
  std::string Column(size_t note, const char* name) { return app_.Rps(kFirstRow + static_cast<int>(note)).Text(name); }
  std::string PdfPath(size_t note) const {
    return app_.BatchPath(fmt::format("Lote{}/NFSe_{}.pdf", kBatch, notes_[note].number));
  }

  int IbgeCode() const { return IbgeCodeOf(app_); }

  // A template of the row, as plain text.
  std::string Filled(const std::string& text, size_t note) const { return FilledFor(text, notes_[note], batch_); }

  // A stored note masks an element only where the exchanges fill it with a secret of the settings: a value of the
  // note's own is stored as it came, though an exchange of the provider names its element as a secret.
  void ExpectOnlySecretsMasked(const std::string& xml) {
    static const std::regex kMasked(R"(<(?:[\w.-]+:)?([A-Za-z_][\w.-]*)>\*\*\*</)");
    const std::vector<std::string> secrets = SecretsOf(row_);
    const std::string transcript = service_.Transcript();
    for (std::sregex_iterator masked(xml.begin(), xml.end(), kMasked), end; masked != end; ++masked) {
      const std::string name = (*masked)[1];
      // The namespace prefix is left out of the comparison, as the exchange may use another than
      // the stored note.
      const std::regex filled("<(?:[\\w.-]+:)?" + name + ">([^<]*)</");
      for (std::sregex_iterator value(transcript.begin(), transcript.end(), filled); value != end; ++value) {
        const std::string text = platform::Trim((*value)[1].str());
        EXPECT_TRUE(std::ranges::any_of(
            secrets,
            [&](const std::string& secret) { return text == secret || text == platform::xml::Escape(secret); }))
            << "The stored note masks <" << name << ">, which an exchange fills with " << text;
      }
    }
  }

  void ExpectStored(size_t index) {
    const Note& note = notes_[index];
    SCOPED_TRACE("The stored row of RPS " + note.rps_number);
    EXPECT_EQ(Column(index, "RET_NFSE_NUMERO"), note.number);
    const std::string xml = Column(index, "RET_NFSE_XML");
    EXPECT_THAT(xml, HasSubstr(note.number));
    ExpectOnlySecretsMasked(xml);
    // Not every message model has a verification code.
    const bool sent_code = platform::Contains(service_.Transcript(), note.verification_code);
    // A code that appears in no exchange cannot have been stored from one; the row's own template
    // then says what to expect.
    EXPECT_EQ(Column(index, "RET_NFSE_CODIGO_VERI"),
              sent_code ? note.verification_code : Filled(row_.verification_code, index));
    EXPECT_EQ(Column(index, "RET_NFSE_DATA_CANCELAMENTO"), "");
  }

  void ExpectPdf(size_t index) {
    const Note& note = notes_[index];
    SCOPED_TRACE("The PDF of note " + note.number);
    ASSERT_TRUE(platform::FileExists(PdfPath(index)));
    if (row_.downloads_pdf) {
      EXPECT_EQ(platform::ReadBytes(PdfPath(index)), kDownloadedPdf);
      return;
    }
    const std::string text = app_.PdfText(kBatch, note.number);
    const std::string essence = Essence(text);
    // Gathered rather than asserted one by one, so that one failure lists all that is wrong beside
    // the PDF's text.
    std::vector<std::string> wrong;
    if (!platform::Contains(essence, InReais(note.amount))) wrong.push_back("lacks the amount " + note.amount);
    for (const std::string& place : row_.printed) {
      const std::string value = Filled(place, index);
      // An empty value would be found in any text, so it is reported instead of passing unnoticed.
      if (value.empty()) wrong.push_back("cannot be checked: the batch has no " + place);
      if (!platform::Contains(essence, Essence(value))) wrong.push_back("lacks " + value);
    }
    for (const Note& other : notes_) {
      // Notes that share a taker are skipped, for that name rightly appears in this PDF.
      if (other.taker != note.taker && platform::Contains(essence, Essence(other.taker))) {
        wrong.push_back("shows the taker of note " + other.number);
      }
    }
    EXPECT_THAT(wrong, IsEmpty()) << text;
  }

  std::string batch_;
  std::vector<Note> notes_;
  std::string messages_;
};

TEST_P(JourneyTest, FromTx2ToCancellation) {
  // An ASSERT inside a helper only leaves the helper; this wrapper ends the test too, before later
  // steps use an empty batch_ or notes_.
  ASSERT_NO_FATAL_FAILURE(SendAndBeRejected());
  AddRows();
  ASSERT_NO_FATAL_FAILURE(SendAndBeAccepted());
  ConsultAndExport();
  Cancel();
  EXPECT_THAT(service_.Faults(), IsEmpty());
  // Last, so that the logs and messages of every step are searched.
  ExpectNoSecrets();
}

INSTANTIATE_TEST_SUITE_P(Providers, JourneyTest, testing::ValuesIn(Journeys()),
                         [](const auto& info) { return info.param.name; });

TEST(Journeys, EveryInstalledProviderHasARow) {
  for (const auto& folder : std::filesystem::directory_iterator(SourcePath("resources/providers"))) {
    const std::string key = folder.path().filename();
    // Folders that begin with an underscore need no row; a provider may have several.
    EXPECT_TRUE(key.starts_with('_') || std::ranges::count(Journeys(), key, &Journey::provider) > 0) << key;
  }
}

}  // namespace
}  // namespace test
