/*
 * Starts a child whose outputs go to two files in a temporary folder, and reaps it once. An id of
 * zero means that it has been waited for: Kill() and Stop() end in Wait(), which then only decodes
 * the stored status, so they can be called repeatedly. As the outputs are files and not pipes, a
 * child that writes a lot does not block while this process merely waits.
 */
#include "tests/application/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>
#include <thread>

namespace test {

Process::Process(std::vector<std::string> command) {
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  // These pointers lead into the strings of command, which must stay unchanged until the spawn.
  for (std::string& word : command) arguments.push_back(word.data());
  arguments.push_back(nullptr);

  std::vector<char*> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text = *entry;
    const std::string_view name = text.substr(0, text.find('='));
    if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM") environment.push_back(*entry);
  }
  environment.push_back(nullptr);

  // The files must exist beforehand, because the child opens them without O_CREAT.
  const std::string output = outputs_.Write("output", "");
  const std::string errors = outputs_.Write("errors", "");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY, 0);
  // A database file or a socket that the child inherited would stay locked, or open, after this process closed it.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  const int error = posix_spawnp(&id_, arguments[0], &actions, nullptr, arguments.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error and need not set errno.
  if (error) throw std::system_error(error, std::generic_category(), command[0]);
}

Process::~Process() { Stop(); }

int Process::Wait() {
  while (id_ != 0 && waitpid(id_, &status_, 0) < 0 && errno == EINTR) {
  }
  id_ = 0;
  // A process ended by SIGKILL, signal 9, gives 137.
  return WIFSIGNALED(status_) ? 128 + WTERMSIG(status_) : WEXITSTATUS(status_);
}

int Process::Kill(int signal) {
  // With an id of zero, kill() would signal this process's whole group.
  if (id_ != 0) kill(id_, signal);
  return Wait();
}

int Process::Stop(std::chrono::milliseconds grace) {
  if (id_ == 0) return Wait();
  kill(id_, SIGTERM);
  for (const auto deadline = std::chrono::steady_clock::now() + grace; std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
    const pid_t ended = waitpid(id_, &status_, WNOHANG);
    // The child is reaped here, so the id is cleared before Wait(), which would otherwise wait for
    // it again. An error other than EINTR means there is nothing left to wait for.
    if (ended == id_ || (ended < 0 && errno != EINTR)) {
      id_ = 0;
      return Wait();
    }
  }
  return Kill(SIGKILL);
}

std::string Process::Output() const { return platform::ReadText(outputs_.Path("output")); }
std::string Process::Errors() const { return platform::ReadText(outputs_.Path("errors")); }

}  // namespace test
