// Calls that cannot be right send nothing, and the journal says only what happened, even of a host that dies.

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <csignal>

#include "tests/app/office.h"
#include "tests/journey/rows/set_up.h"

namespace test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

// Batch 0 is there to be sent by mistake.
TEST(ProcessarLote, ARowWithoutABatchSendsNothing) {
  // An asynchronous send, a synchronous one and a fetch: all three must stop at the missing batch
  // number.
  for (const Send send : {Send{}, Send{.synchronous = true}, Send{.first = false}}) {
    SCOPED_TRACE(fmt::format("first {}, synchronous {}", send.first, send.synchronous));
    Office office(send);
    // A NULL read as the number 0 would find this copy of batch 57 and send it.
    office.Write("NFSe/Engine/PadraoTx2/Lote0.tx2", platform::ReadBytes(office.BatchPath("Lote57.tx2")));
    // The stored protocol gives the fetch something to ask for, so that the missing batch alone
    // stops it.
    office.Sql("UPDATE NFSE_RPS SET LOT_NUMEROLOTE = NULL, RET_PROTOCOLO_ASSINCRONO = '900001' WHERE ID = 10");

    EXPECT_FALSE(office.Run(ProcessarLote(10, send)));
    EXPECT_THAT(office.Service().Exchanges(), IsEmpty());
    // With true the journal includes the rows that announce a request, which the plain call leaves
    // out; here there must be none.
    EXPECT_THAT(office.Journal(true),
                ElementsAre("Processo cancelado.\rO RPS 10 não tem lote: LOT_NUMEROLOTE está vazio em NFSE_RPS."));
    EXPECT_THAT(office.Messages(), AllOf(HasSubstr("não tem lote"), Not(HasSubstr("pode tê-lo recebido"))));
    EXPECT_EQ(office.Number(10), "");
  }
}

// The PDF of a note goes to its batch's folder, so a row without one has no place for it.
TEST(ExportaPDF, ARowWithoutABatchWritesNoPdf) {
  Office office;
  ASSERT_TRUE(office.SendBatch()) << office.Report();
  // The PDFs of the send are removed, so a file found afterwards must come from the export. Batch
  // 0 is looked at too, as the folder that a NULL read as 0 would name.
  for (const std::string& pdf : office.Pdfs(57)) platform::RemoveFile(office.BatchPath("Lote57/" + pdf));
  office.Sql("UPDATE NFSE_RPS SET LOT_NUMEROLOTE = NULL WHERE ID = 10");

  EXPECT_FALSE(office.Run(ExportaPDF(10)));
  EXPECT_THAT(office.ErrorLog(), HasSubstr("O RPS 10 não tem lote: LOT_NUMEROLOTE está vazio em NFSE_RPS"));
  EXPECT_THAT(office.Pdfs(0), IsEmpty());
  EXPECT_THAT(office.Pdfs(57), IsEmpty());
}

constexpr char kNoProtocol[] =
    "Consulte a NFSe de cada RPS antes de reenviar o lote: não há protocolo gravado, e a prefeitura pode tê-lo "
    "recebido.";
constexpr char kNothingToFetch[] = "Não há protocolo com que consultar o lote: nada foi enviado.";

// A fetch has the send behind it only when a protocol shows that the batch arrived.
TEST(ProcessarLote, AFetchJournalsTheSendOnlyWhereAProtocolShowsIt) {
  // The journal is compared in the order of writing. Without a usable protocol there is one remark
  // or two and no exchange; with 900001 the single exchange fails, and the send is journaled as
  // kSent beside the failure.
  const struct {
    const char* name;
    Send send;
    bool homologation;
    const char* protocol;
    std::vector<testing::Matcher<std::string>> journal;
    size_t exchanges;
  } cases[] = {
      {"no protocol", {.first = false}, false, "", {kNothingToFetch, StartsWith(kNoProtocol)}, 0},
      {"no protocol, synchronous",
       {.first = false, .synchronous = true},
       false,
       "",
       {"Consulte a NFSe de cada RPS antes de reenviar o lote: a prefeitura pode tê-lo recebido. "
        "Não há resposta de envio síncrono para ler."},
       0},
      // A protocol is not read in homologation.
      {"homologation", {.first = false}, true, "900001", {kNothingToFetch, StartsWith(kNoProtocol)}, 0},
      {"a protocol that the municipality does not know",
       {.first = false},
       false,
       "900001",
       {StartsWith("Falha Retorno:"), kSent},
       1},
  };
  for (const auto& [name, send, homologation, protocol, journal, exchanges] : cases) {
    SCOPED_TRACE(name);
    Office office(send);
    if (homologation) office.SetConfig("Ambiente", "2");
    // Without a condition this reaches each row, and the protocol is stored as an empty string,
    // not as NULL, so an empty one must count as none.
    office.Sql("UPDATE NFSE_RPS SET RET_PROTOCOLO_ASSINCRONO = :P", {{"P", std::string(protocol)}});
    EXPECT_FALSE(office.Run(ProcessarLote(10, send)));
    EXPECT_THAT(office.Journal(true), testing::ElementsAreArray(journal)) << office.Report();
    EXPECT_THAT(office.Service().Exchanges(), SizeIs(exchanges));
  }
}

// Whatever a service takes, a fetch without a protocol asks it nothing: an empty protocol cannot be the batch's.
class AFetchWithoutAProtocol : public testing::TestWithParam<Journey> {};

TEST_P(AFetchWithoutAProtocol, AsksNothing) {
  const Journey& journey = GetParam();
  Application app(HostOptionsOf(journey));
  ApplySettings(journey, app);
  for (const char* name : {"PAR_ENVIO", "PAR_CONSU_LOTE", "PAR_CANCELA"}) app.SetParameter(name, journey.extras);
  // The pairs are row and RPS number. No protocol is stored, which is what the fetch runs into.
  app.AddBatch(57, platform::ReadBytes(ExampleOf(journey)), {{10, 1}, {11, 2}});
  EXPECT_FALSE(app.Run(ProcessarLote(10, {.first = false, .synchronous = journey.synchronous})));
  EXPECT_THAT(app.Service().Exchanges(), IsEmpty()) << app.Report();
  EXPECT_THAT(app.Journal(true),
              testing::Contains(
                  HasSubstr(journey.synchronous ? "Não há resposta de envio síncrono para ler." : kNothingToFetch)));
}

INSTANTIATE_TEST_SUITE_P(Providers, AFetchWithoutAProtocol, testing::ValuesIn(Journeys()),
                         [](const auto& info) { return info.param.name; });

// The row was committed before the request left. The municipality has cancelled the note, and only the journal says so.
TEST(CancelarNota, AHostKilledWhileItWaitsForTheAnswerLeavesTheCancellationInTheJournal) {
  for (const bool synchronous : {false, true}) {
    SCOPED_TRACE(synchronous ? "synchronous, in homologation" : "asynchronous, in production");
    Office office({.synchronous = synchronous});
    if (synchronous) office.SetConfig("Ambiente", "2");
    ASSERT_TRUE(office.SendBatch()) << office.Report();
    // Taken before the cancellation, so that the rows added by it can be told from those of the
    // send.
    const std::vector<std::string> journal = office.Journal(true);

    // The callback runs when the service has handled the request but not yet answered. The host
    // therefore dies with the note cancelled at the municipality and no date in its own row.
    office.BeforeAnswer(0, [&](Reply&) { kill(office.HostProcess(), SIGKILL); });
    // A process killed by a signal is reported as 128 plus the signal's number, here 128 + 9 =
    // 137.
    ASSERT_EQ(office.Start({CancelarNota(10, "7001")})->Wait(), 128 + SIGKILL);

    ASSERT_THAT(office.Logs("cancelar_nfse_envio"), SizeIs(1));
    const std::string request = office.Logs("cancelar_nfse_envio").front();
    EXPECT_THAT(platform::ReadText(request), HasSubstr("7001"));
    std::vector<std::string> added = office.Journal(true);
    added.erase(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(journal.size()));
    // The one new row names the note, the time and the log of the request, enough to follow the
    // cancellation up by hand.
    EXPECT_THAT(added, ElementsAre(AllOf(MatchesRegex("Cancelando a NFSe Nº 7001 em [0-9/]{10} [0-9:]{8}\\. .*"),
                                         EndsWith("Requisição: " + request))));
    EXPECT_NE(office.Service().Notes().at(0).cancelled_at, "");
    EXPECT_TRUE(office.Rps(10).IsNull("RET_NFSE_DATA_CANCELAMENTO"));
  }
}

TEST(CancelarNota, IsNotSentWithoutATraceInTheJournal) {
  Office office;
  ASSERT_TRUE(office.SendBatch()) << office.Report();
  // The send has already used the service, so the count must stay as it was and not be zero.
  const size_t exchanges = office.Service().Exchanges().size();
  office.Sql("DROP TABLE USUARIO_LOG");

  // The call returns true although nothing was cancelled; what happened is told by the message,
  // not by the result.
  EXPECT_TRUE(office.Run(CancelarNota(10, "7001")));
  EXPECT_THAT(office.Messages(), HasSubstr("Nada foi enviado: não foi possível gravar em USUARIO_LOG"));
  EXPECT_THAT(office.Service().Exchanges(), SizeIs(exchanges));
  EXPECT_EQ(office.Service().Notes().at(0).cancelled_at, "");
  EXPECT_TRUE(office.Rps(10).IsNull("RET_NFSE_DATA_CANCELAMENTO"));
}

}  // namespace
}  // namespace test
