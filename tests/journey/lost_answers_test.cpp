// An answer lost on its way back, for every provider of the journey table: the municipality has done what it was asked,
// the host has read nothing, and the journal's next step is one that the clerk can take. Where ConsultaNFSe finds the
// notes, the journal says to consult them, and doing so stores them; elsewhere it sends the clerk to the municipality.
#include <fmt/core.h>
#include <gmock/gmock.h>

#include <regex>
#include <set>

#include "tests/journey/row_host.h"
#include "tests/journey/rows/set_up.h"

namespace test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

constexpr char kConsult[] = "Consulte a NFSe de cada RPS antes de reenviar o lote";
// Its synchronous notes name no RPS, and a cancellation does not know how its note was sent.
constexpr char kSomeNotesWithoutRps[] = "SIMPLISS";
constexpr char kLookUp[] = "Não reenvie o lote: procure a NFSe de cada RPS no portal da prefeitura";

// The answer without its list of notes, written as markup or carried as text: one that takes the batch and issues none
// of its notes yet.
std::string WithoutTheNotes(std::string body) {
  for (const auto& [open, close] :
       {std::pair{"<ListaNfse", "</ListaNfse>"}, std::pair{"&lt;ListaNfse", "&lt;/ListaNfse&gt;"}}) {
    for (size_t from = body.find(open); from != std::string::npos; from = body.find(open, from)) {
      const size_t to = body.find(close, from);
      if (to == std::string::npos) break;
      body.erase(from, to + std::string_view(close).size() - from);
    }
  }
  return body;
}

class LostAnswers : public RowTest {
 protected:
  // The municipality acts on the next request, and the connection drops before its answer.
  void LoseNextAnswer() {
    app_.Service().HandleNext([](const Exchange&, const std::function<Reply()>& serve) {
      Reply reply = serve();
      reply.drop = true;
      return reply;
    });
  }

  Call Send(bool first = true) const {
    return ProcessarLote(kFirstRow, {.first = first, .synchronous = row_.synchronous});
  }
  std::string Number(size_t note) { return app_.Rps(kFirstRow + static_cast<int>(note)).Text("RET_NFSE_NUMERO"); }
  static std::string RpsOf(const Note& note) { return note.rps_number.empty() ? "1" : note.rps_number; }
  // ConsultaNFSe returns 1 whatever befalls it: what tells is whether it asked the municipality.
  void ExpectConsulted(const Note& note) {
    const size_t asked = app_.Service().Exchanges().size();
    app_.Run(ConsultaNFSe(RpsOf(note)));
    EXPECT_GT(app_.Service().Exchanges().size(), asked) << "The consultation asked nothing";
  }
  // Sends the batch with the send's answer changed, so that nothing with which to fetch it later is stored: the run
  // fails, its journal sends the clerk to each RPS, and where ConsultaNFSe finds them, consulting stores the notes.
  void ExpectTheClerkSentToEachRps(std::string (*change)(std::string), std::string_view unchanged) {
    ASSERT_FALSE(ShowTheBatch(row_, app_).empty());
    bool changed = false;
    app_.Service().HandleNext([&changed, change](const Exchange&, const std::function<Reply()>& serve) {
      Reply reply = serve();
      std::string body = change(reply.body);
      changed = body != reply.body;
      reply.body = std::move(body);
      return reply;
    });
    EXPECT_FALSE(app_.Run(Send()));
    ASSERT_TRUE(changed) << unchanged;
    const bool consults = row_.refuses_consultation.empty();
    EXPECT_THAT(app_.Journal().back(), StartsWith(consults ? kConsult : kLookUp));
    const std::vector<Note> notes = app_.Service().Notes();
    for (size_t i = 0; consults && i < notes.size(); ++i) {
      SCOPED_TRACE("RPS " + RpsOf(notes[i]));
      app_.Run(ConsultaNFSe(RpsOf(notes[i])));
      EXPECT_EQ(Number(i), notes[i].number);
    }
  }
};

TEST_P(LostAnswers, LeaveAJournalWhoseNextStepCanBeTaken) {
  // Once the batch has been seen, the database gets a row for each of its RPS.
  const std::string batch = ShowTheBatch(row_, app_);
  ASSERT_FALSE(batch.empty());

  // A batch whose protocol is stored is fetched again, whatever became of the last fetch.
  const bool fetches = !row_.synchronous && row_.refuses_batch.empty();
  if (fetches) {
    SCOPED_TRACE("the fetch's answer is lost");
    app_.Service().HandleNext([](const Exchange&, const std::function<Reply()>& serve) { return serve(); });
    LoseNextAnswer();
    EXPECT_FALSE(app_.Run(Send()));
    EXPECT_THAT(app_.Journal().back(), StartsWith("Não reenvie o lote: consulte-o mais tarde."));
    app_.Run(Send(false));
    const std::vector<Note> issued = app_.Service().Notes();
    for (size_t i = 0; i < issued.size(); ++i) EXPECT_EQ(Number(i), issued[i].number);
    app_.Sql("UPDATE NFSE_RPS SET RET_NFSE_NUMERO = NULL, RET_NFSE_XML = NULL, RET_PROTOCOLO_ASSINCRONO = NULL");
  }

  // The send's answer is lost. A municipality that has the batch already refuses it again, which nobody reads either.
  LoseNextAnswer();
  EXPECT_FALSE(app_.Run(Send()));
  const std::vector<Note> notes = app_.Service().Notes();
  ASSERT_THAT(notes, Not(IsEmpty())) << "The municipality issued no note";
  const bool consults = row_.refuses_consultation.empty();
  EXPECT_THAT(app_.Journal().back(), StartsWith(consults ? kConsult : kLookUp));

  // The clerk does as told.
  for (size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE("RPS " + RpsOf(notes[i]));
    app_.Run(ConsultaNFSe(RpsOf(notes[i])));
    EXPECT_EQ(Number(i), consults ? notes[i].number : "");
    if (!consults) {
      EXPECT_THAT(app_.Messages(), HasSubstr(row_.refuses_consultation));
    }
  }
  EXPECT_THAT(app_.Service().Notes(), testing::SizeIs(notes.size())) << "A note was issued twice";

  if (!row_.refuses_cancellation.empty()) return;
  SCOPED_TRACE("the cancellation's answer is lost");
  LoseNextAnswer();
  const std::string key = FilledFor(row_.cancel_key, notes.front(), batch);
  app_.Run(CancelarNota(kFirstRow, key, IbgeCodeOf(app_)));
  ASSERT_NE(app_.Service().Notes().at(0).cancelled_at, "") << "The municipality did not cancel the note";
  const bool finds = consults && row_.provider != kSomeNotesWithoutRps;
  EXPECT_THAT(app_.Journal().back(), StartsWith(finds ? "Consulte o RPS da NFSe Nº " + key + " antes de cancelá-la"
                                                      : "Procure a NFSe Nº " + key + " no portal da prefeitura"));
}

// In homologation too, a journal that says to consult sends the clerk to a consultation that the provider offers
// there: a lost send, then a lost cancellation.
TEST_P(LostAnswers, InHomologationSendTheClerkOnlyToAConsultationThatIsOffered) {
  app_.SetConfig("Ambiente", "2");
  app_.Service().RejectNext(Kind::kSend, "E44", "Lote recusado pelo fisco");
  app_.Run(Send());
  if (app_.Service().Exchanges().empty()) return;  // Nothing is sent in homologation.
  const std::string batch = app_.Service().Exchanges().at(0).message;
  AddRowsOf(row_, batch, app_);

  LoseNextAnswer();
  EXPECT_FALSE(app_.Run(Send()));
  const std::string told = app_.Journal().back();
  EXPECT_THAT(told, testing::AnyOf(StartsWith(kConsult), StartsWith(kLookUp)));
  // Some test services take a batch without issuing its notes.
  const std::vector<Note> notes = app_.Service().Notes();
  if (notes.empty()) return;
  if (told.starts_with(kConsult)) ExpectConsulted(notes.front());

  LoseNextAnswer();
  const std::string key = FilledFor(row_.cancel_key, notes.front(), batch);
  app_.Run(CancelarNota(kFirstRow, key, IbgeCodeOf(app_)));
  if (app_.Journal().back().starts_with("Consulte o RPS da NFSe")) ExpectConsulted(notes.front());
}

// DSF's note tells a cancellation by its situation, without a date. One made while its answer was lost, or at the
// municipality's portal, is recorded once the clerk consults the note.
TEST(LostCancellation, OfADsfNoteIsRecordedWhenTheNoteIsConsulted) {
  for (const char* name : {"DSF", "DSF_sync"}) {
    SCOPED_TRACE(name);
    const Journey& row = JourneyNamed(name);
    Application app(HostOptionsOf(row));
    PrepareHost(row, app);
    const Call send = ProcessarLote(kFirstRow, {.synchronous = row.synchronous});
    ASSERT_FALSE(ShowTheBatch(row, app).empty());
    app.Run(send);
    const Note note = app.Service().Notes().at(0);
    ASSERT_EQ(app.Rps(kFirstRow).Text("RET_NFSE_NUMERO"), note.number) << app.Report();

    app.Service().HandleNext([](const Exchange&, const std::function<Reply()>& serve) {
      Reply reply = serve();
      reply.drop = true;
      return reply;
    });
    app.Run(CancelarNota(kFirstRow, FilledFor(row.cancel_key, note, ""), IbgeCodeOf(app)));
    ASSERT_NE(app.Service().Notes().at(0).cancelled_at, "") << "The municipality did not cancel the note";
    EXPECT_EQ(app.Rps(kFirstRow).Text("RET_NFSE_DATA_CANCELAMENTO"), "");

    // What DSF publishes of a cancelled note, whose situation the simulated one leaves as it was sent.
    const auto consult_cancelled = [&] {
      app.Service().HandleNext([](const Exchange&, const std::function<Reply()>& serve) {
        Reply reply = serve();
        reply.body = platform::ReplaceAll(reply.body, "SituacaoRPS&gt;N&lt;", "SituacaoRPS&gt;C&lt;");
        return reply;
      });
      app.Run(ConsultaNFSe(note.rps_number));
    };
    consult_cancelled();
    EXPECT_EQ(app.Rps(kFirstRow).Text("RET_NFSE_NUMERO"), note.number);
    EXPECT_NE(app.Rps(kFirstRow).Text("RET_NFSE_DATA_CANCELAMENTO"), "") << app.Report();
    // A note consulted again keeps the day on which it was first recorded as cancelled, and the key of the
    // cancellation that recorded it.
    app.Sql(
        fmt::format("UPDATE NFSE_RPS SET RET_NFSE_DATA_CANCELAMENTO = '2024-03-09', "
                    "RET_NFSE_CHAVE_CANCELAMENTO = 'CANC-77' WHERE ID = {}",
                    kFirstRow));
    consult_cancelled();
    EXPECT_THAT(app.Rps(kFirstRow).Text("RET_NFSE_DATA_CANCELAMENTO"), StartsWith("2024-03-09"));
    EXPECT_EQ(app.Rps(kFirstRow).Text("RET_NFSE_CHAVE_CANCELAMENTO"), "CANC-77");
  }
}

// In homologation no protocol is stored, so a batch whose fetch was lost, or found in processing, cannot be fetched
// again: the journal does not say to, but what can be done there.
TEST_P(LostAnswers, InHomologationSendTheClerkToNoFetchOfABatchWithoutAStoredProtocol) {
  if (row_.synchronous || !row_.refuses_batch.empty()) GTEST_SKIP() << "No fetch";
  for (const bool lost : {true, false}) {
    SCOPED_TRACE(lost ? "the fetch's answer is lost" : "the batch is in processing");
    Application app(HostOptionsOf(row_));
    PrepareHost(row_, app);
    app.SetConfig("Ambiente", "2");
    app.Service().RejectNext(Kind::kSend, "E44", "Lote recusado pelo fisco");
    app.Run(Send());
    if (app.Service().Exchanges().empty()) GTEST_SKIP() << "Nothing is sent in homologation";
    AddRowsOf(row_, app.Service().Exchanges().at(0).message, app);

    app.Service().SetInProcessing(!lost);
    app.Service().HandleNext([](const Exchange&, const std::function<Reply()>& serve) { return serve(); });
    app.Service().HandleNext([lost](const Exchange&, const std::function<Reply()>& serve) {
      Reply reply = serve();
      reply.drop = lost;
      return reply;
    });
    const bool done = app.Run(Send());
    if (!lost && done) continue;  // Its simulated service has no answer "in processing".
    EXPECT_FALSE(done);
    EXPECT_THAT(app.Journal().back(), Not(HasSubstr("consulte-o mais tarde"))) << app.Report();
  }
}

// The synchronous rows whose answer gives its notes elsewhere than in a ListaNfse, so that none is taken out of it.
const std::set<std::string, platform::LessIgnoreCase> kNotesOutsideAList = {
    "Agili",        "Consist",         "DSF_sync",         "FGMAISS",          "Governa",
    "IPM",          "ISSSIMPLES_sync", "LONDRINA",         "MAKERPLANET_sync", "Osasco",
    "Saturno_sync", "SIGISS",          "SIMPLISS_printed", "SIMPLISS_sync"};

// A synchronous send stores no protocol, in production too: a batch whose answer takes it and gives none of its notes,
// in processing or unrecognised, cannot be fetched later, so the journal sends the clerk to its RPS, whose
// consultation stores the notes.
TEST_P(LostAnswers, SendTheClerkOfASynchronousBatchWithoutNotesToItsRps) {
  if (!row_.synchronous) GTEST_SKIP() << "Asynchronous";
  if (kNotesOutsideAList.contains(row_.name)) GTEST_SKIP() << "Its answer gives its notes outside a ListaNfse";
  ExpectTheClerkSentToEachRps(WithoutTheNotes, "The answer holds no ListaNfse");
}

// The answer without the element that gives the batch's protocol, written as markup or carried as text: the
// municipality numbers its protocols from 900001.
std::string WithoutTheProtocol(std::string body) {
  for (const auto& [open, close] : {std::pair{"<", ">"}, std::pair{"&lt;", "&gt;"}}) {
    const std::regex element(fmt::format("{0}([\\w:]+)[^{0}]*?{1}\\s*9000\\d\\d\\s*{0}/\\1{1}", open, close));
    if (std::smatch found; std::regex_search(body, found, element)) return body.erase(found.position(), found.length());
  }
  return body;
}

// An asynchronous send whose answer takes the batch without its protocol, which some services give as in processing:
// nothing is stored with which to fetch it later, so the journal sends the clerk to its RPS, whose consultation stores
// the notes.
TEST_P(LostAnswers, SendTheClerkOfABatchTakenWithoutItsProtocolToItsRps) {
  if (row_.synchronous) GTEST_SKIP() << "Synchronous";
  if (row_.name == "ISSONLINE") GTEST_SKIP() << "The issuer numbers its batches, so its answer gives no protocol";
  ExpectTheClerkSentToEachRps(WithoutTheProtocol, "The answer gives no protocol");
}

INSTANTIATE_TEST_SUITE_P(Providers, LostAnswers, testing::ValuesIn(Journeys()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace test
