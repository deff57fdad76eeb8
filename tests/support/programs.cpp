/*
 * Runs outside programs and captures their standard output through a pipe. Start forks and returns
 * the text together with the child's process id; the caller must wait for that child. PdfText
 * reads to the end and checks the exit status, while VirtualDisplay reads one line and leaves its
 * server running until destruction.
 */
#include "tests/support/programs.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/text/text.h"

namespace test {
namespace {

// Starts the program and reads its output, up to the end or to the first line's.
std::string Start(std::vector<const char*> arguments, bool first_line, pid_t& child) {
  // execvp needs a null pointer to mark the end of the arguments.
  arguments.push_back(nullptr);
  std::array<int, 2> ends{};
  if (pipe(ends.data()) != 0 || (child = fork()) < 0) throw std::runtime_error("cannot start a program");
  if (child == 0) {
    // Ends the child if the tests die without running destructors; the setting survives the exec.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(ends[1], STDOUT_FILENO);
    execvp(arguments[0], const_cast<char**>(arguments.data()));
    _exit(127);
  }
  // While the parent holds the writing end, read would never report the end of the output.
  close(ends[1]);
  std::string output;
  std::array<char, 4096> buffer{};
  // A server keeps its output open, so waiting for the end would block; first_line stops at the
  // line break.
  for (ssize_t count = 0;
       !(first_line && output.ends_with('\n')) && (count = read(ends[0], buffer.data(), buffer.size())) > 0;) {
    output.append(buffer.data(), count);
  }
  close(ends[0]);
  return output;
}

}  // namespace

std::string PdfText(const std::string& path) {
  pid_t reader = 0;
  const std::string raw = Start({"pdftotext", "-layout", "-enc", "UTF-8", path.c_str(), "-"}, false, reader);
  int status = 0;
  if (waitpid(reader, &status, 0) < 0 || status != 0) throw std::runtime_error("pdftotext cannot read " + path);
  std::string text;
  for (const char c : raw) {
    // Form feeds are copied, so page ends stay visible.
    if (c != ' ' && c != '\n') {
      text += c;
    } else if (!text.ends_with(' ')) {
      text += ' ';
    }
  }
  return text;
}

VirtualDisplay::VirtualDisplay() {
  // The server picks a free display and prints its number; "99" and a line break become ":99".
  const std::string number =
      Start({"Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", "1280x900x24"}, true, server_);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  setenv("DISPLAY", (":" + platform::Trim(number)).c_str(), 1);
  unsetenv("QT_QPA_PLATFORM");
  // Otherwise D-Bus tries to start a desktop session on the new display, and leaks a buffer when that fails.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

VirtualDisplay::~VirtualDisplay() {
  unsetenv("DISPLAY");
  kill(server_, SIGTERM);
  waitpid(server_, nullptr, 0);
}

}  // namespace test
