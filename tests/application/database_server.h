// A Firebird server of the test's own, on loopback. It runs as whoever runs the test, and its settings, lock files,
// log and security database lie in a temporary folder; its locale is its own, not the caller's.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/db/connection.h"
#include "tests/application/process.h"

namespace test {

class DatabaseServer {
 public:
  // Returns once the server opens the database file `path`. Throws when it does not. The server runs in `locale`, the
  // UTF-8 one unless a test needs another.
  explicit DatabaseServer(const std::string& path, const std::string& locale = "C.UTF-8");
  ~DatabaseServer();

  const platform::db::Login& Login() const { return login_; }
  // As in a power cut.
  void Kill();

 private:
  class ReservedPort;

  std::unique_ptr<ReservedPort> port_;
  TempFolder root_;
  platform::db::Login login_;
  std::optional<Process> process_;
};

}  // namespace test
