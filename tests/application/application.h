// A test::Host that is a whole business application: it also has a database, and the example host program, which
// loads the built library in a process of its own.
//
//   test::Application app({.provider = "ABRASF22", .dialect = test::Abrasf2()});
//   app.AddBatch(57, test::ExampleTx2("ABRASF22"), {{.id = 10, .number = 1}, {.id = 11, .number = 2}});
//   ASSERT_TRUE(app.Run(test::ProcessarLote(10))) << app.Report();
//   EXPECT_EQ(app.Rps(11).Text("RET_NFSE_NUMERO"), "7002");
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "tests/application/database_server.h"
#include "tests/application/process.h"
#include "tests/host/host.h"

namespace test {

// The IdUsuario of every call.
inline constexpr int kUser = 7;

// How the rows begin that a send and a cancellation journal before their request leaves.
inline constexpr char kSending[] = "Enviando o lote ";
inline constexpr char kCancelling[] = "Cancelando a NFSe ";

// One call of an export, as the example host's words.
using Call = std::vector<std::string>;

struct Send {
  bool first = true;
  bool synchronous = false;
  bool interactive = false;
};

Call ProcessarLote(int id, const Send& send = {});
Call CancelarNota(int id, const std::string& number, int ibge = 4106902);
Call ConsultaNFSe(const std::string& rps_number);
Call ExportaPDF(int id);

// The bytes of examples/tx2/<name>.tx2.
std::string ExampleTx2(const std::string& name);

class Application : public Host {
 public:
  struct RpsRow {
    int id;
    int64_t number;
  };

  // connection.ini names the RPS-number column.
  explicit Application(const HostOptions& options = {}, const std::string& charset = "UTF8");

  // Writes the batch's TX2 file and its rows of NFSE_RPS.
  void AddBatch(int batch, std::string_view tx2, const std::vector<RpsRow>& rows);
  void SetParameter(const std::string& name, const std::string& value);
  void SetConnection(const std::string& name, const std::string& value) const;
  // From now on a Firebird server, in that locale, holds the database, in place of the embedded engine.
  DatabaseServer& UseServer(const std::string& locale = "C.UTF-8");
  // Makes the database one of SQL dialect 1, as a legacy host's, in which CURRENT_DATE is not known.
  void UseDialect1();

  // Make the calls in one new process, without a display, and return their results. A process that crashes, or in
  // which a sanitizer finds something, fails the test.
  bool Run(const Call& call);
  std::vector<bool> RunAll(const std::vector<Call>& calls);
  // The same without waiting. The embedded engine serves one process: leave the database alone until it has ended.
  std::unique_ptr<Process> Start(const std::vector<Call>& calls);
  // Words put before the host's command line from now on, such as a program that runs it with fewer rights.
  void SetLauncher(std::vector<std::string> launcher) { launcher_ = std::move(launcher); }
  // The process started last, for a handler of the municipality to act on.
  pid_t HostProcess() const;
  // What the last Run() or RunAll() wrote to standard error: the message boxes and the window's failures.
  const std::string& Messages() const { return messages_; }

  // Runs a statement and commits.
  std::vector<platform::db::Row> Sql(std::string_view sql, const platform::db::Parameters& parameters = {});
  platform::db::Row Rps(int id);
  // The journal's texts, oldest first; without the rows that a send or a cancellation commits before its request
  // leaves, unless asked.
  std::vector<std::string> Journal(bool with_announcements = false);
  std::string DatabasePath() const { return Path("host.fdb"); }

  // A path inside the folder of the TX2 files.
  std::string BatchPath(const std::string& relative) const { return Path("NFSe/Engine/PadraoTx2/" + relative); }
  // The names of the files in the batch's PDF folder, sorted; and the text of one note's PDF.
  std::vector<std::string> Pdfs(int batch) const;
  std::string PdfText(int batch, const std::string& number) const;

  // The messages, the journal, the error log and the exchanges, for a failure's message.
  std::string Report();

 private:
  std::optional<DatabaseServer> server_;
  std::optional<platform::db::Connection> connection_;
  std::vector<std::string> launcher_;
  std::atomic<pid_t> host_process_ = 0;
  std::string messages_;
};

}  // namespace test
