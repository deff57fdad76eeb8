// Nothing is lost and nothing is issued twice when the municipality, the disk, the database or the host itself fails.
// Each mishap strikes while the host waits for an answer, so none of these tests depends on timing.

#include <arpa/inet.h>
#include <fmt/core.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "tests/app/office.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using platform::ReplaceAll;
using platform::ReplaceFirst;
using namespace std::chrono_literals;
using testing::AllOf;
using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

constexpr char kMayHaveArrived[] = "pode tê-lo recebido";
constexpr char kAnotherMaySend[] = "outra conexão, que usa os seus RPS, pode tê-lo enviado. Nada saiu desta máquina";
// The text for a batch in use elsewhere also says "Nada saiu desta máquina", but not the rest of
// this sentence. Tests can thus demand one and exclude the other, and shortening this constant
// would break that.
constexpr char kNothingLeft[] = "Nada saiu desta máquina para a prefeitura: o lote pode ser enviado novamente.";

// Runs the batch again to collect what an earlier send left behind. ExpectBatchDone, called after
// it, still counts a single send.
const Call kFetch = ProcessarLote(10, {.first = false});

// The end state that every recovery must reach. The notes and sends are counted over the whole
// life of the office, so a batch issued twice fails here even if its rows look right.
void ExpectBatchDone(Office& office) {
  EXPECT_THAT(office.Service().Notes(), SizeIs(2));
  EXPECT_EQ(std::ranges::count(office.Service().Exchanges(), Kind::kSend, &Exchange::kind), 1);
  EXPECT_EQ(office.Number(10), "7001");
  EXPECT_EQ(office.Number(11), "7002");
  // A failed ASSERT leaves this helper but not the calling test. It is used here so that no text
  // is sought in a PDF that does not exist.
  ASSERT_THAT(office.Pdfs(57), ElementsAre("NFSe_7001.pdf", "NFSe_7002.pdf")) << office.Report();
  EXPECT_THAT(office.PdfText(57, "7001"), HasSubstr("VERI7001"));
}

void RecoverRpsByRps(Office& office) {
  // The consultations take RPS numbers, 1 and 2, while the exports take the row IDs of the same
  // notes, 10 and 11. The consultations come first because they bring in the notes that the
  // exports print.
  EXPECT_THAT(office.RunAll({ConsultaNFSe("1"), ConsultaNFSe("2"), ExportaPDF(10), ExportaPDF(11)}), Each(true));
  ExpectBatchDone(office);
}

void ExpectNoTemporaryFile(const Office& office) {
  for (const auto& entry : fs::recursive_directory_iterator(office.Path())) {
    EXPECT_THAT(entry.path().string(), Not(EndsWith(".tmp")));
  }
}

// From now on the running host cannot make a file larger than this. A write beyond it raises SIGXFSZ.
void LimitFiles(Office& office, rlim_t bytes) {
  // Soft and hard limit are the same, so an unprivileged host cannot raise its own limit again.
  // prlimit changes the named process and leaves the test itself unlimited.
  const rlimit size{bytes, bytes};
  const rlimit no_core{0, 0};
  EXPECT_EQ(prlimit(office.HostProcess(), RLIMIT_FSIZE, &size, nullptr), 0);
  // SIGXFSZ dumps core by default. A core limit of zero keeps the dying host from leaving such a
  // file.
  EXPECT_EQ(prlimit(office.HostProcess(), RLIMIT_CORE, &no_core, nullptr), 0);
}

struct Spoiling {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*spoil)(Reply&);
  const char* message;
};

// GoogleTest finds this by its name and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const Spoiling& spoiling, std::ostream* out) { *out << spoiling.name; }

constexpr char kNotValid[] = "resposta do servidor não é válida";
const std::string kDoctype = "<!DOCTYPE m [<!ENTITY e SYSTEM \"segredo.txt\">]>";

// The detail holds a Protocolo element, so a reader that looked for the element without first
// checking for a fault would store 900001 as if the batch had been accepted.
Reply FaultWithAProtocol(int status) {
  return {.body =
              "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
              "<faultcode>soap:Server</faultcode><faultstring>Fora do ar</faultstring>"
              "<detail><Protocolo>900001</Protocolo></detail></soap:Fault></soap:Body></soap:Envelope>",
          .status = status};
}

// The municipality does what it is asked, but its answer is spoilt.
class SpoiltAnswer : public testing::TestWithParam<Spoiling> {
 protected:
  // Lets the given number of answers through, spoils the next one and expects the call to stop
  // there. With one skipped, exactly two new exchanges are allowed, so a silent retry fails the
  // test. The result is a parameter because ProcessarLote returns false on such a failure, while
  // ConsultaNFSe and CancelarNota return true and report it only in the messages.
  void ExpectFailure(Office& office, const Call& call, int skipped, bool result) {
    const size_t before = office.Service().Exchanges().size();
    office.BeforeAnswer(skipped, GetParam().spoil);
    EXPECT_EQ(office.Run(call), result);
    EXPECT_THAT(office.Messages(), HasSubstr(GetParam().message));
    EXPECT_THAT(office.Service().Exchanges(), SizeIs(before + skipped + 1));
  }
};

TEST_P(SpoiltAnswer, ToASendWarnsThatTheNotesMayExist) {
  for (const bool synchronous : {false, true}) {
    SCOPED_TRACE(synchronous ? "synchronous" : "asynchronous");
    Office office({.synchronous = synchronous});
    ExpectFailure(office, ProcessarLote(10, {.synchronous = synchronous}), 0, false);
    EXPECT_THAT(office.Journal(), AllOf(Contains(HasSubstr(GetParam().message)), Contains(HasSubstr(kMayHaveArrived))));
    // Nothing says that the municipality refused the batch.
    EXPECT_THAT(office.Journal(), Each(Not(HasSubstr("recusou"))));
    // Joining the two texts checks both at once: the result is empty only if neither a protocol
    // nor a note number was stored.
    EXPECT_EQ(office.Rps(10).Text("RET_PROTOCOLO_ASSINCRONO") + office.Number(10), "");
    // The notes were issued before the answer was spoilt, so consulting each RPS finds them
    // without a second send.
    RecoverRpsByRps(office);
  }
}

TEST_P(SpoiltAnswer, ToAnyOtherRequestChangesNoRow) {
  Office office;
  // The first answer, with the protocol, arrives intact and the second is spoilt. The protocol is
  // therefore known, and the journal can tell the user to consult instead of sending again.
  ExpectFailure(office, ProcessarLote(10), 1, false);
  EXPECT_THAT(office.Journal().back(),
              HasSubstr("Não reenvie o lote: consulte-o mais tarde. Foi enviado com o protocolo 900001."));
  ExpectFailure(office, ConsultaNFSe("1"), 0, true);
  EXPECT_EQ(office.Number(10), "");

  // The next answer is intact, and the batch completes from the stored protocol. The spoilt
  // consultations before it must not have left anything that prevents this.
  EXPECT_TRUE(office.Run(kFetch));
  ExpectBatchDone(office);
  ExpectFailure(office, CancelarNota(10, "7001"), 0, true);
  // The cancellation date stays null because no readable answer confirmed it, even though the
  // request did reach the municipality.
  EXPECT_TRUE(office.Rps(10).IsNull("RET_NFSE_DATA_CANCELAMENTO"));
}

// The messages are fragments of what the user is shown. "Huge" pads the answer with spaces to 100
// << 20 bytes, 104,857,600, so its beginning stays well formed and only the size is wrong.
// "UndefinedEntity" replaces both the protocol 900001 and the note number 7001, so it spoils
// asynchronous and synchronous answers alike.
const Spoiling kSpoilings[] = {
    {"Dropped", [](Reply& reply) { reply.drop = true; }, "caiu antes do fim da resposta"},
    {"Half", [](Reply& reply) { reply.body.resize(reply.body.size() / 2); }, "está incompleta"},
    {"Html", [](Reply& reply) { reply.body = "<!DOCTYPE html><title>Em manutenção</title><p>Volte<br>depois"; },
     "página HTML: Em manutenção"},
    {"Empty", [](Reply& reply) { reply.body.clear(); }, "está vazia"},
    {"Huge", [](Reply& reply) { reply.body.resize(100 << 20, ' '); }, "grande demais"},
    // Nothing of an answer that declares a document type is read, wherever the declaration stands.
    {"Doctype",
     [](Reply& reply) { reply.body = ReplaceFirst(reply.body, "<soap:Envelope", kDoctype + "<soap:Envelope"); },
     kNotValid},
    {"DoctypeInTheMessage",
     [](Reply& reply) { reply.body = ReplaceFirst(reply.body, "<![CDATA[", "<![CDATA[" + kDoctype); }, kNotValid},
    // A reference to an entity that nothing defines is no value, nor is the text of the reference.
    {"UndefinedEntity",
     [](Reply& reply) { reply.body = ReplaceAll(ReplaceAll(reply.body, ">900001<", ">&e10;<"), ">7001<", ">&x;<"); },
     kNotValid},
    // A fault is no answer to the request, whatever its detail holds.
    {"FaultWithAProtocol", [](Reply& reply) { reply = FaultWithAProtocol(500); }, "falha: Fora do ar"},
    {"FaultWithAProtocolUnderStatus200", [](Reply& reply) { reply = FaultWithAProtocol(200); }, "falha: Fora do ar"},
};

// The case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Mishaps, SpoiltAnswer, testing::ValuesIn(kSpoilings),
                         [](const auto& info) { return info.param.name; });

TEST(Mishaps, AnAnswerThatIsNotReadIsLoggedAndJournaled) {
  Office office;
  office.BeforeAnswer(0,
                      [](Reply& reply) { reply.body = ReplaceFirst(reply.body, "<![CDATA[", "<![CDATA[" + kDoctype); });
  EXPECT_FALSE(office.SendBatch());
  ASSERT_THAT(office.Logs("resposta"), SizeIs(1));
  // The log keeps the answer as it came, including the declaration that made it unreadable, so it
  // can still be examined by hand.
  EXPECT_THAT(platform::ReadText(office.Logs("resposta").at(0)), HasSubstr(kDoctype));
  EXPECT_THAT(office.Journal(), Contains("Arquivo:" + office.Logs("resposta").at(0)));
}

TEST(Mishaps, AMunicipalityThatStallsIsGivenUpAndNotAskedAgain) {
  for (const bool synchronous : {false, true}) {
    Office office({.synchronous = synchronous});
    office.SetConfig("TimeOut", "700");
    // No send succeeds in this test, so the protocol is written by hand. Without it the fetch
    // would have nothing to ask about.
    office.Sql("UPDATE NFSE_RPS SET RET_PROTOCOLO_ASSINCRONO = '900001'");
    // Each call is paired with the advice its timeout must give. Every text contains the empty
    // string, so for the consultation only "Tempo esgotado" is really checked.
    for (const auto& [call, warning] : {std::pair{ProcessarLote(10, {.synchronous = synchronous}), kMayHaveArrived},
                                        {kFetch, "Não reenvie o lote"},
                                        {ConsultaNFSe("1"), ""},
                                        {CancelarNota(10, "7001"), "antes de cancelá-la de novo"}}) {
      // One stall is queued per call. An hour is far beyond the configured limit, so a call can
      // return only by giving up.
      office.BeforeAnswer(0, [](Reply& reply) { reply.stall = 1h; });
      // Both the send and the fetch are ProcessarLote and return false. The other two return true
      // despite the timeout.
      EXPECT_EQ(office.Run(call), call.front() != "ProcessarLote");
      EXPECT_THAT(office.Messages(), AllOf(HasSubstr("Tempo esgotado"), HasSubstr(warning)));
    }
    EXPECT_THAT(office.Journal().back(), HasSubstr("Consulte o RPS da NFSe Nº 7001 antes de cancelá-la de novo"));
    // On a busy machine the time may be up before a request has left.
    EXPECT_LE(office.Service().Exchanges().size(), 4);
    EXPECT_EQ(office.Number(10), "");
  }
}

// A loopback port on which nothing listens, or whose listener takes each connection and closes it at once.
class DeadEnd {
 public:
  explicit DeadEnd(bool listening) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    // Port 0 lets the kernel choose a free port, which getsockname then reads back. Tests running
    // side by side therefore do not collide.
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t length = sizeof address;
    EXPECT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address), length), 0);
    EXPECT_EQ(getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port_ = ntohs(address.sin_port);
    // A port that is bound but not listening refuses connections, so this case needs no thread.
    if (!listening) return;
    EXPECT_EQ(listen(socket_, 8), 0);
    closer_ = std::thread([this] {
      // Takes and closes connections until accept fails, which the destructor brings about.
      for (int client; (client = accept(socket_, nullptr, nullptr)) >= 0;) close(client);
    });
  }
  ~DeadEnd() {
    // The order matters. Shutdown makes a blocked accept return with an error, which ends the
    // thread's loop. On Linux, close alone would not wake it, and join would wait forever.
    shutdown(socket_, SHUT_RDWR);
    close(socket_);
    if (closer_.joinable()) closer_.join();
  }
  // The thread holds a pointer to this object, and the destructor closes the socket, so a copy or
  // a move would break both.
  DeadEnd(const DeadEnd&) = delete;
  DeadEnd& operator=(const DeadEnd&) = delete;

  std::string Url() const { return fmt::format("https://127.0.0.1:{}/nfse", port_); }

 private:
  int socket_;
  int port_ = 0;
  std::thread closer_;
};

// Each of these fails before a byte of the request can have reached the municipality.
TEST(Mishaps, ASendThatCannotLeaveSaysThatTheBatchMayBeSentAgain) {
  // Each entry damages a fresh office before its first send.
  const std::pair<const char*, std::function<void(Office&)>> cases[] = {
      {"refused connection", [](Office& office) { office.SetServer("NFSe", DeadEnd(false).Url()); }},
      {"untrusted server", [](Office& office) { fs::remove_all(office.Path("Certificados/Autoridades")); }},
      {"certificate that does not open", [](Office& office) { office.SetConfig("SenhaCertificado", "errada"); }},
      // Permissions would not stop root, but nobody can create a file there.
      {"unwritable log", [](Office& office) {
         // The link cannot be created while something else has that name. This remove takes away
         // an empty folder only, so it has to run before anything is logged.
         fs::remove(office.Path("Log"));
         fs::create_directory_symlink("/sys", office.Path("Log"));
       }}};
  for (const bool synchronous : {false, true}) {
    for (const auto& [name, spoil] : cases) {
      SCOPED_TRACE(fmt::format("{}, {}", name, synchronous ? "synchronous" : "asynchronous"));
      Office office({.synchronous = synchronous});
      spoil(office);
      EXPECT_FALSE(office.SendBatch());
      // The two messages give opposite advice, so it is not enough that the right one appears: the
      // warning must also be absent.
      EXPECT_THAT(office.Messages(), AllOf(HasSubstr(kNothingLeft), Not(HasSubstr(kMayHaveArrived))));
      EXPECT_EQ(office.Journal().back(), kNothingLeft);
      EXPECT_THAT(office.Service().Exchanges(), IsEmpty());
    }
    SCOPED_TRACE("a handshake that the server ends");
    // This case stands outside the table because the listener has to live until the send is over.
    // The connection opens but closes before TLS is set up, so no request can have been written.
    const DeadEnd closing(true);
    Office office({.synchronous = synchronous});
    office.SetServer("NFSe", closing.Url());
    EXPECT_FALSE(office.SendBatch());
    EXPECT_THAT(office.Messages(), AllOf(HasSubstr(kNothingLeft), Not(HasSubstr(kMayHaveArrived))));
  }
}

TEST(Mishaps, ADiskThatFillsDuringASendCostsNeitherTheProtocolNorTheNotes) {
  for (const bool synchronous : {false, true}) {
    SCOPED_TRACE(synchronous ? "synchronous" : "asynchronous");
    Office office({.synchronous = synchronous});
    office.UseServer();
    office.AddOtherBatch(58);
    // The limit comes into force once the request has been logged and served. From then on the
    // host cannot write a file beyond 64 bytes, neither the answer's log nor a PDF.
    office.BeforeAnswer(0, [&](Reply&) { LimitFiles(office, 64); });
    // The host inherits this, and its writes then fail as on a full disk.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    const Send send{.synchronous = synchronous};
    EXPECT_THAT(office.RunAll({ProcessarLote(10, send), ProcessarLote(581, send)}), Each(false));
    std::signal(SIGXFSZ, handler);

    EXPECT_THAT(office.Journal(), Contains(HasSubstr("Não foi possível gravar o arquivo")));
    // The second batch cannot log its request, so it is not sent at all. The single exchange and
    // the single "envio" file belong to the first.
    EXPECT_THAT(office.Service().Exchanges(), SizeIs(1));
    EXPECT_THAT(office.Logs(), ElementsAre(HasSubstr("envio")));
    EXPECT_THAT(office.Pdfs(57), IsEmpty());
    ExpectNoTemporaryFile(office);
    // A synchronous answer already carried the notes, so only the PDFs are missing. An
    // asynchronous one carried just the protocol, and the notes must still be fetched.
    EXPECT_THAT(office.RunAll(synchronous ? std::vector{ExportaPDF(10), ExportaPDF(11)} : std::vector<Call>{kFetch}),
                Each(true));
    ExpectBatchDone(office);
  }
}

TEST(Mishaps, ALockedRowStopsARequestOrLeavesItsNoteToBeFetched) {
  Office office;
  platform::db::Connection other(office.UseServer().Login());
  // The update is never committed, so the row stays locked until Rollback. The value written does
  // not matter.
  const auto lock = [&] { other.Execute("UPDATE NFSE_RPS SET RET_FASE1_XML_GERADO = 0 WHERE ID = 11"); };

  lock();
  // Row 11 is locked, but the send names row 10. It must still stop, because both rows belong to
  // the batch.
  EXPECT_THAT(office.RunAll({ProcessarLote(10), CancelarNota(11, "7002")}), ElementsAre(false, true));
  EXPECT_THAT(office.Journal().at(0), HasSubstr("Nada foi enviado: o RPS está em uso por outra conexão"));
  EXPECT_THAT(office.Messages(), AllOf(HasSubstr(kAnotherMaySend), Not(HasSubstr(kNothingLeft))));
  EXPECT_THAT(office.Service().Exchanges(), IsEmpty());
  other.Rollback();

  // While the send waits for its answer the host holds the batch's rows, so another connection
  // cannot lock row 11.
  office.BeforeAnswer(0, [&](Reply&) { EXPECT_THROW(lock(), platform::db::Error); });
  // By the second answer, which brings the notes, the host has let the rows go and this lock
  // succeeds. Note 7001 can then be stored but 7002 cannot, and the message must name the one that
  // was left out.
  office.BeforeAnswer(0, [&](Reply&) { lock(); });
  EXPECT_FALSE(office.SendBatch());
  EXPECT_THAT(office.Messages(), AllOf(HasSubstr("VERI7002, RPS Nº 2) não gravada"), HasSubstr("Não reenvie")));
  EXPECT_EQ(office.Number(10), "7001");
  // Without this the fetch would meet the same lock and fail again.
  other.Rollback();

  EXPECT_TRUE(office.Run(kFetch));
  ExpectBatchDone(office);
}

// Two stations send the same batch at once. The batch leaves one of them, once, and the other is told to consult it.
TEST(Mishaps, TheStationThatFindsTheBatchInUseIsNotToldToSendItAgain) {
  // Either row may be named by the second station, and both must lead to the same batch being
  // found in use.
  for (const int row : {10, 11}) {
    SCOPED_TRACE(fmt::format("the second station names row {}", row));
    Office office;
    office.UseServer();
    std::vector<bool> second;
    std::string told;
    // The second station starts and finishes inside the first one's wait, so the two sends are
    // certain to overlap.
    office.BeforeAnswer(0, [&](Reply&) {
      second = office.RunAll({ProcessarLote(row)});
      // The messages are read here, before the first station goes on and can add its own.
      told = office.Messages();
    });
    office.Start({ProcessarLote(10)})->Wait();

    EXPECT_THAT(second, ElementsAre(false));
    EXPECT_THAT(told, AllOf(HasSubstr(kAnotherMaySend), Not(HasSubstr(kNothingLeft))));
    EXPECT_THAT(office.Journal(), Contains(StartsWith("Consulte a NFSe de cada RPS antes de reenviar o lote")));
    EXPECT_EQ(std::ranges::count(office.Service().Exchanges(), Kind::kSend, &Exchange::kind), 1);
    EXPECT_EQ(office.Number(11), "7002");
  }
}

TEST(Mishaps, NotesThatADeadDatabaseCannotTakeAreInTheErrorLog) {
  Office office({.synchronous = true});
  DatabaseServer& server = office.UseServer();
  // The notes exist by now but have not reached the host. With the database gone, the error log is
  // the only place checked for their codes.
  office.BeforeAnswer(0, [&](Reply&) { server.Kill(); });
  EXPECT_FALSE(office.SendBatch());
  EXPECT_THAT(office.ErrorLog(), AllOf(HasSubstr("VERI7001"), HasSubstr("VERI7002"), HasSubstr("Não reenvie")));
}

// The row was committed before the request left, and the killed host's own transaction is gone with it.
TEST(Mishaps, AHostKilledWhileItWaitsForTheAnswerLeavesTheSendInTheJournal) {
  for (const bool synchronous : {false, true}) {
    SCOPED_TRACE(synchronous ? "synchronous, in homologation" : "asynchronous, in production");
    Office office({.synchronous = synchronous});
    if (synchronous) office.SetConfig("Ambiente", "2");
    office.BeforeAnswer(0, [&](Reply&) { kill(office.HostProcess(), SIGKILL); });
    // A process ended by a signal is reported as 128 plus the signal's number, here 137.
    ASSERT_EQ(office.Start({ProcessarLote(10, {.synchronous = synchronous})})->Wait(), 128 + SIGKILL);

    ASSERT_THAT(office.Logs("envio"), SizeIs(1));
    const std::string request = office.Logs("envio").front();
    EXPECT_THAT(office.Journal(true),
                ElementsAre(AllOf(testing::MatchesRegex("Enviando o lote 57 em [0-9/]{10} [0-9:]{8}\\. .*"),
                                  EndsWith("Requisição: " + request))));
    EXPECT_THAT(platform::ReadText(request), AllOf(HasSubstr("<Numero>1</Numero>"), HasSubstr("<Numero>2</Numero>")));
    EXPECT_THAT(office.Service().Exchanges(), SizeIs(1));
  }
}

TEST(Mishaps, AHostKilledAfterTheSendFinishesWithoutSendingAgain) {
  // With 0 the host dies before it learns the protocol, and with 1 while it waits for the notes,
  // the protocol already stored.
  for (const int answered : {0, 1}) {
    Office office;
    office.BeforeAnswer(answered, [&](Reply&) { kill(office.HostProcess(), SIGKILL); });
    ASSERT_EQ(office.Start({ProcessarLote(10)})->Wait(), 128 + SIGKILL);

    const bool has_protocol = answered == 1;
    // Only the stored protocol lets the fetch succeed. Without it the call must warn that the
    // batch may have arrived, and each RPS is consulted instead.
    EXPECT_EQ(office.Run(kFetch), has_protocol);
    if (has_protocol) {
      ExpectBatchDone(office);
    } else {
      EXPECT_THAT(office.Messages(), HasSubstr(kMayHaveArrived));
      RecoverRpsByRps(office);
    }
  }
}

// The limit lets the logs through, and the host dies in the middle of the first larger file: the logo, which is written
// right after the notes are stored, or without one the first PDF.
TEST(Mishaps, AHostKilledWhileWritingKeepsItsNotesAndLeavesNoPartOfAFile) {
  for (const bool logo : {true, false}) {
    SCOPED_TRACE(logo ? "in the logo" : "in a PDF");
    Office office;
    office.UseServer();
    if (logo) office.AddLogo(".png");
    // The limit is taken from the answer itself, so its log still fits with 100 bytes to spare. A
    // fixed limit would stop working when the answer grew.
    office.BeforeAnswer(1, [&](Reply& reply) { LimitFiles(office, reply.body.size() + 100); });
    // Here SIGXFSZ keeps its default action, so the host dies in the middle of the write.
    ASSERT_EQ(office.Start({ProcessarLote(10)})->Wait(), 128 + SIGXFSZ);

    EXPECT_EQ(office.Number(11), "7002");
    // Dying in the logo comes before the lot's folder is made, and dying in a PDF comes after.
    EXPECT_EQ(platform::FolderExists(office.BatchPath("Lote57")), !logo);
    EXPECT_THAT(office.Pdfs(57), IsEmpty());
    EXPECT_THAT(platform::ListFiles(office.BatchPath("")), ElementsAre("Lote57.tx2"));
    EXPECT_THAT(office.RunAll(logo ? std::vector<Call>{kFetch} : std::vector{ExportaPDF(10), ExportaPDF(11)}),
                Each(true));
    ExpectBatchDone(office);
    ExpectNoTemporaryFile(office);
  }
}

}  // namespace
}  // namespace test
