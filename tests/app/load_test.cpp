// The library as an office uses it: several hosts at once, and one that runs all day.

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <thread>

#include "tests/app/office.h"

namespace test {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::Contains;
using testing::Each;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

std::vector<std::string> Texts(const std::vector<std::string>& files) {
  std::vector<std::string> texts;
  texts.reserve(files.size());
  for (const std::string& file : files) texts.push_back(platform::ReadText(file));
  return texts;
}

TEST(Load, SeveralHostsSendAtOnceFromOneFolderToOneServer) {
  constexpr int kHosts = 4;
  // Eight batches, two for each host: batch % 4 gives batches 4 and 8 to host 0, and 1 and 5 to
  // host 1.
  constexpr int kBatches = 2 * kHosts;
  for (const bool synchronous : {false, true}) {
    SCOPED_TRACE(synchronous ? "synchronous" : "asynchronous");
    Office office({.synchronous = synchronous});
    office.UseServer();
    office.AddLogo(".png");
    std::vector<std::vector<Call>> calls(kHosts);
    for (int batch = 1; batch <= kBatches; ++batch) {
      office.AddOtherBatch(batch + 10);
      // Batch 1 becomes lot 11, whose rows AddOtherBatch numbers 111 and 112. The call names the
      // first of them.
      calls[batch % kHosts].push_back(ProcessarLote(10 * (batch + 10) + 1, {.synchronous = synchronous}));
    }
    // No host gets an answer until all are in the middle of a send.
    office.BeforeAnswer(0, [&](Reply&) {
      // The wait is bounded at 6000 × 10 ms, one minute, so a host that never logs its request
      // ends in failed expectations instead of a hung test.
      for (int i = 0; i < 6000 && office.Logs("envio").size() < kHosts; ++i) std::this_thread::sleep_for(10ms);
    });
    std::vector<std::unique_ptr<Process>> hosts;
    hosts.reserve(kHosts);
    // Every host is started before the first Wait. Waiting inside this loop would run them one
    // after another, and the held answer would never see four requests.
    for (const auto& own : calls) hosts.push_back(office.Start(own));
    for (const auto& host : hosts) {
      EXPECT_EQ(host->Wait(), 0);
      EXPECT_EQ(host->Errors(), "");
    }

    EXPECT_THAT(office.Service().Faults(), IsEmpty());
    EXPECT_EQ(office.ErrorLog(), "");
    EXPECT_THAT(office.Journal(), AllOf(SizeIs(kBatches), Each(kWhole)));
    const auto requests = Texts(office.Logs("envio"));
    const auto answers = Texts(office.Logs("resposta"));
    // One request file and one answer file per exchange. Hosts share the folder, so two that
    // picked the same file name would leave fewer files than exchanges.
    EXPECT_THAT(requests, SizeIs(office.Service().Exchanges().size()));
    EXPECT_THAT(answers, SizeIs(requests.size()));
    ASSERT_THAT(office.Service().Notes(), SizeIs(2 * kBatches));
    for (const Note& note : office.Service().Notes()) {
      // AddOtherBatch uses one number as both row ID and RPS number, so the number in the note
      // leads straight to its row.
      const int id = std::stoi(note.rps_number);
      const auto row = office.Rps(id);
      EXPECT_EQ(row.Text("RET_NFSE_NUMERO"), note.number);
      EXPECT_THAT(row.Text("RET_NFSE_XML"), HasSubstr(note.verification_code));
      // The protocol is expected on the first row of an asynchronous batch only: row 111 holds it,
      // row 112 stays empty.
      EXPECT_EQ(row.Text("RET_PROTOCOLO_ASSINCRONO"), !synchronous && id % 10 == 1 ? note.protocol : "");
      EXPECT_THAT(requests, Contains(HasSubstr(fmt::format("<Numero>{}</Numero><Serie>", id))).Times(1));
      EXPECT_THAT(answers, Contains(HasSubstr(note.verification_code)).Times(1));
      EXPECT_THAT(office.Pdfs(id / 10), SizeIs(2));
      EXPECT_THAT(office.PdfText(id / 10, note.number), HasSubstr(note.verification_code));
    }
  }
}

struct Usage {
  int64_t open_files = 0;
  int64_t memory_kb = 0;
};

Usage UsageOf(pid_t process) {
  const std::string folder = fmt::format("/proc/{}/", process);
  const std::string status = platform::ReadBytes(folder + "status");
  constexpr std::string_view kMemory = "RssAnon:";
  // A default-constructed iterator marks the end, so the distance is the number of entries in fd,
  // one per open descriptor.
  return {std::distance(std::filesystem::directory_iterator(folder + "fd"), {}),
          std::stoll(status.substr(status.find(kMemory) + kMemory.size()))};
}

TEST(Load, TwoHundredCallsLeaveMemoryAndOpenFilesFlat) {
  constexpr int kRounds = 40;
  constexpr int kWarmUp = 8;
  Office office({.synchronous = true});
  std::vector<Call> calls;
  std::vector<bool> results;
  // Taken at the same point of every round, while the host waits for the answer to its consultation.
  std::vector<Usage> usage;
  for (int round = 0; round < kRounds; ++round) {
    const int id = 10 * (100 + round) + 1;
    office.AddOtherBatch(id / 10);
    const Call send = ProcessarLote(id, {.synchronous = true});
    calls.insert(calls.end(), {send, send, ConsultaNFSe(std::to_string(id)), ExportaPDF(id),
                               CancelarNota(id, std::to_string(7001 + 2 * round))});
    results.insert(results.end(), {true, false, true, true, true});
    // A call queues its skipped answers plus one: three in round 0 and four in each later round.
    // The samples therefore fall on answers 3, 7, 11 and so on.
    office.BeforeAnswer(round == 0 ? 2 : 3, [&](Reply&) { usage.push_back(UsageOf(office.HostProcess())); });
  }
  EXPECT_EQ(office.RunAll(calls), results);
  EXPECT_THAT(office.Sql("SELECT 1 FROM NFSE_RPS WHERE RET_NFSE_DATA_CANCELAMENTO IS NOT NULL"), SizeIs(kRounds));

  ASSERT_THAT(usage, SizeIs(kRounds));
  // Index 8 is compared with index 39, so a descriptor leaked once per round would show as 31
  // extra.
  EXPECT_EQ(usage.back().open_files, usage[kWarmUp].open_files);
#ifndef __SANITIZE_ADDRESS__  // The sanitizer holds freed memory back, and reports leaks itself.
  // 1024 kB over those 31 rounds allows a growth of about 33 kB a round.
  EXPECT_LT(usage.back().memory_kb - usage[kWarmUp].memory_kb, 1024);
#endif
}

}  // namespace
}  // namespace test
