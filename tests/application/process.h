// A child process without a display, whose two outputs are kept.
#pragma once

#include <sys/types.h>

#include <chrono>

#include <string>
#include <vector>

#include "tests/support/folders.h"

namespace test {

class Process {
 public:
  // The program is sought in PATH when its name has no slash. Throws when it cannot start.
  explicit Process(std::vector<std::string> command);
  // Ends the process when it still runs, as Stop() does.
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // 0 once it has been waited for.
  pid_t Id() const { return id_; }

  // The exit status; 128 plus the signal's number when one ended the process.
  int Wait();
  // Sends the signal and waits.
  int Kill(int signal);
  // Asks the process to end, and kills it when it has not within the grace.
  int Stop(std::chrono::milliseconds grace = std::chrono::seconds(10));

  // What it has written so far.
  std::string Output() const;
  std::string Errors() const;

 private:
  TempFolder outputs_;
  pid_t id_ = 0;
  int status_ = 0;
};

}  // namespace test
