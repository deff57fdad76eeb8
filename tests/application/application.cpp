/*
 * Runs the example host in a process of its own against a temporary database, then reads back what
 * the calls left in tables, files and standard error. The call builders make command-line words;
 * RunAll() hands them to Start(), waits, and turns each line of output into a result. This object
 * and the host take turns at the database: Start() drops the connection, and Sql() opens one again
 * when it is next needed, to the server if UseServer() has made one and to the file otherwise.
 */
#include "tests/application/application.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/files/ini_file.h"
#include "tests/application/database/database.h"

namespace test {

using std::to_string;

// The words are positional. A bool is promoted to int by to_string, so a default Send gives "1",
// "0" and "0" for its three fields.
Call ProcessarLote(int id, const Send& send) {
  return {"ProcessarLote",
          to_string(id),
          to_string(kUser),
          "1",
          to_string(send.first),
          to_string(send.synchronous),
          to_string(send.interactive)};
}

Call CancelarNota(int id, const std::string& number, int ibge) {
  return {"CancelarNota", to_string(id), number, to_string(ibge), to_string(kUser)};
}

Call ConsultaNFSe(const std::string& rps_number) { return {"ConsultaNFSe", rps_number, to_string(kUser)}; }

Call ExportaPDF(int id) { return {"ExportaPDF", to_string(id)}; }

std::string ExampleTx2(const std::string& name) {
  return platform::ReadBytes(SourcePath("examples/tx2/" + name + ".tx2"));
}

Application::Application(const HostOptions& options, const std::string& charset) : Host(options) {
  // A link would not do for the program: the host's folder is where its executable really lies.
  std::filesystem::copy_file(NFSE_EXAMPLE_HOST, Path("host"));
  std::filesystem::create_symlink(NFSE_LIBRARY, Path("libnfse.so"));
  std::filesystem::create_symlink(NFSE_PRINT_LIBRARY, Path("libTrovisk.so"));
  // Must come before the first child process, which inherits the lock folder that this call puts
  // in the environment.
  CreateHostDatabase(DatabasePath(), charset);
  Write("connection.ini", "[CONNECTION]\nDATABASENAME=host.fdb\nCOLUNA_NUMERO_RPS=RPS_NUMERO\n");
}

// The batch number ties the two together: batch 57 writes Lote57.tx2 and rows whose LOT_NUMEROLOTE
// is 57. With no rows, only the file is written.
void Application::AddBatch(int batch, std::string_view tx2, const std::vector<RpsRow>& rows) {
  Write(fmt::format("NFSe/Engine/PadraoTx2/Lote{}.tx2", batch), tx2);
  for (const RpsRow& row : rows) {
    Sql("INSERT INTO NFSE_RPS (ID, LOT_NUMEROLOTE, RPS_NUMERO, PRE_CPFCNPJPRESTADOR) VALUES (:ID, :LOTE, :RPS, :CNPJ)",
        {{"ID", int64_t{row.id}}, {"LOTE", int64_t{batch}}, {"RPS", row.number}, {"CNPJ", kCnpj}});
  }
}

void Application::SetParameter(const std::string& name, const std::string& value) {
  // Without a MATCHING clause Firebird looks for the row by primary key.
  Sql("UPDATE OR INSERT INTO PARAMETRO (NOME, VALOR) VALUES (:NOME, :VALOR)", {{"NOME", name}, {"VALOR", value}});
}

void Application::SetConnection(const std::string& name, const std::string& value) const {
  platform::IniFile ini(Path("connection.ini"));
  ini.WriteString("CONNECTION", name, value);
  ini.Save();
}

DatabaseServer& Application::UseServer(const std::string& locale) {
  // The embedded engine must let go of the file before the server opens it, and a later Sql() must
  // not go on with the old connection.
  connection_.reset();
  // Returns only once the server answers; a second call destroys the earlier server first. The
  // reference stays valid as long as server_ holds this server.
  const platform::db::Login& login = server_.emplace(DatabasePath(), locale).Login();
  SetConnection("DATABASENAME", login.database);
  SetConnection("PASSWORD", login.password);
  return *server_;
}

void Application::UseDialect1() {
  // gfix opens the file from another process, so this one closes it first.
  connection_.reset();
  Process gfix({NFSE_GFIX, "-user", "SYSDBA", "-sql_dialect", "1", DatabasePath()});
  if (gfix.Wait() != 0) throw std::runtime_error("gfix: " + gfix.Errors());
}

// No line of output, or more than one, counts as false too.
bool Application::Run(const Call& call) { return RunAll({call}) == std::vector{true}; }

std::vector<bool> Application::RunAll(const std::vector<Call>& calls) {
  const auto process = Start(calls);
  // The outputs are complete only after the process has ended, so they are read after this.
  const int status = process->Wait();
  messages_ = process->Errors();

  std::vector<bool> results;
  for (const std::string& line : platform::SplitLines(process->Output())) results.push_back(line.ends_with("True"));
  // A host that dies midway prints fewer lines than it was given calls.
  EXPECT_EQ(results.size(), calls.size()) << messages_;
  // The host is to end with 0 when all calls gave True and with 1 otherwise. A death by signal
  // gives 128 or more, such as 139 for SIGSEGV, and fails here.
  EXPECT_EQ(status, std::ranges::count(results, false) == 0 ? 0 : 1) << messages_;
  EXPECT_FALSE(platform::Contains(messages_, "Sanitizer")) << messages_;
  return results;
}

std::unique_ptr<Process> Application::Start(const std::vector<Call>& calls) {
  connection_.reset();
  std::vector<std::string> command = launcher_;
  command.push_back(Path("host"));
  // The calls follow one another without a separator: two of them give "ExportaPDF 10 ExportaPDF
  // 11".
  for (const Call& call : calls) command.insert(command.end(), call.begin(), call.end());
  // Zero makes a HostProcess() call on another thread wait for the new id, where it would
  // otherwise get that of the earlier process.
  host_process_ = 0;
  auto process = std::make_unique<Process>(std::move(command));
  host_process_ = process->Id();
  host_process_.notify_all();
  return process;
}

pid_t Application::HostProcess() const {
  // Blocks while the id is zero, so it does not return if no process is ever started.
  host_process_.wait(0);
  return host_process_;
}

std::vector<platform::db::Row> Application::Sql(std::string_view sql, const platform::db::Parameters& parameters) {
  if (!connection_) connection_.emplace(server_ ? server_->Login() : platform::db::Login{DatabasePath(), "SYSDBA"});
  auto rows = connection_->Query(sql, parameters);
  connection_->Commit();
  return rows;
}

platform::db::Row Application::Rps(int id) {
  // Throws std::out_of_range when no row has the id.
  return Sql("SELECT * FROM NFSE_RPS WHERE ID = :ID", {{"ID", int64_t{id}}}).at(0);
}

std::vector<std::string> Application::Journal(bool with_announcements) {
  std::vector<std::string> texts;
  for (const auto& row : Sql("SELECT LOG FROM USUARIO_LOG ORDER BY ID")) {
    std::string text = row.Text("LOG");
    const bool announcement = text.starts_with(kSending) || text.starts_with(kCancelling);
    if (with_announcements || !announcement) texts.push_back(std::move(text));
  }
  return texts;
}

std::vector<std::string> Application::Pdfs(int batch) const {
  return platform::ListFiles(BatchPath(fmt::format("Lote{}", batch)));
}

std::string Application::PdfText(int batch, const std::string& number) const {
  Process reader({"pdftotext", "-layout", BatchPath(fmt::format("Lote{}/NFSe_{}.pdf", batch, number)), "-"});
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
  EXPECT_EQ(reader.Wait(), 0) << reader.Errors();
  return reader.Output();
}

// Reads the journal through Sql(), so it must not be called while a host from Start() is still
// using the embedded engine.
std::string Application::Report() {
  return fmt::format("Messages:\n{}\nJournal:\n{}\n\nError log:\n{}\nExchanges:\n{}", messages_,
                     platform::Join(Journal(true), "\n"), ErrorLog(), Service().Transcript());
}

}  // namespace test
