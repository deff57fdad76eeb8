#include "tests/application/database_server.h"

#include <fmt/core.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <system_error>
#include <thread>

namespace test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The server cannot ask the system for a free port. So a port is held on 127.0.0.1, which keeps it
// from every other test, and the server listens on the same port of another loopback address.
constexpr char kAddress[] = "127.0.0.2";

}  // namespace

class DatabaseServer::ReservedPort {
 public:
  ReservedPort() {
    socklen_t size = sizeof address_;
    auto* address = reinterpret_cast<sockaddr*>(&address_);
    if (bind(socket_, address, size) != 0 || getsockname(socket_, address, &size) != 0) {
      throw std::system_error(errno, std::generic_category(), "No port for the Firebird server");
    }
  }
  ~ReservedPort() { close(socket_); }
  ReservedPort(const ReservedPort&) = delete;
  ReservedPort& operator=(const ReservedPort&) = delete;

  int Number() const { return ntohs(address_.sin_port); }

 private:
  int socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address_{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
};

DatabaseServer::DatabaseServer(const std::string& path, const std::string& locale)
    : port_(std::make_unique<ReservedPort>()) {
  login_ = {fmt::format("{}/{}:{}", kAddress, port_->Number(), path), "SYSDBA", "senha-do-teste"};

  // FIREBIRD_BOOT_BUILD makes the server seek everything under its root, and it loads no plug-in through a link.
  for (const char* name : {"plugins", "plugins.conf", "intl", "firebird.msg"}) {
    fs::copy(fs::path(NFSE_FIREBIRD_PLUGINS).parent_path() / name, root_.Path(name), fs::copy_options::recursive);
  }
  const std::string security = root_.Path("security.fdb");
  root_.Write("firebird.conf",
              fmt::format("ServerMode=Super\nRemoteBindAddress={}\nRemoteServicePort={}\nSecurityDatabase={}\n",
                          kAddress, port_->Number(), security));
  // The server opens a file by its name in the charset of its locale: without a UTF-8 one, whatever the caller's
  // login names, no accented name opens.
  const auto in_root = [&](std::vector<std::string> command) {
    command.insert(command.begin(),
                   {"setpriv", "--pdeathsig=KILL", "env", "LC_ALL=" + locale, "FIREBIRD_BOOT_BUILD=1",
                    "FIREBIRD=" + root_.Path(), "FIREBIRD_LOCK=" + root_.Path(), "FIREBIRD_TMP=" + root_.Path()});
    return command;
  };

  const std::string script = root_.Write(
      "user.sql", fmt::format("CREATE DATABASE '{}'; CREATE USER SYSDBA PASSWORD '{}';\n", security, login_.password));
  Process isql(in_root({"isql-fb", "-quiet", "-bail", "-user", "SYSDBA", "-input", script}));
  if (isql.Wait() != 0) throw std::runtime_error("No security database: " + isql.Errors());

  process_.emplace(in_root({NFSE_FIREBIRD_SERVER}));
  for (const auto deadline = std::chrono::steady_clock::now() + 2min;; std::this_thread::sleep_for(20ms)) {
    try {
      const platform::db::Connection trial(login_);
      return;
    } catch (const platform::db::Error& error) {
      if (std::chrono::steady_clock::now() <= deadline) continue;
      // Asked politely, a server that did not start may never end.
      process_->Stop(2s);
      throw std::runtime_error(fmt::format("The Firebird server did not open {}: {}\n{}{}", path, error.what(),
                                           process_->Errors(), process_->Output()));
    }
  }
}

// Asked politely, the server now and then never ends.
DatabaseServer::~DatabaseServer() { Kill(); }

void DatabaseServer::Kill() { process_->Kill(SIGKILL); }

}  // namespace test
