// The simulated municipality as a program. It points an installed host folder at itself, prints its address on one
// line and serves until it is interrupted or terminated; it then tells on standard error what was wrong with the
// requests, and fails if anything was.
#include <fmt/core.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>

#include "tests/municipality/host_settings.h"
#include "tests/municipality/municipality.h"

namespace {

int Serve(std::span<char*> arguments) {
  const std::string_view model = arguments.size() == 4 ? arguments[1] : "";
  if (model != "ABRASF" && model != "ABRASF22") {
    fmt::print(stderr, "Usage: {} ABRASF|ABRASF22 HOST_FOLDER MUNICIPALITY\n", arguments[0]);
    return EXIT_FAILURE;
  }
  // Blocked before the server's threads start, so that only sigwait sees them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  const char* schemas = std::getenv("NFSE_REFERENCE_DIR");
  const test::Municipality municipality(
      {.dialect = model == "ABRASF" ? test::Abrasf1() : test::Abrasf2(),
       .schema_folder = schemas && *schemas ? std::filesystem::absolute(schemas).string() : ""});
  test::PointHostAt(municipality.Url(), std::filesystem::absolute(arguments[2]).string(), arguments[3], arguments[1]);
  fmt::print("{}\n", municipality.Url());
  std::fflush(stdout);

  int received = 0;
  sigwait(&stop, &received);
  const std::vector<std::string> faults = municipality.Faults();
  for (const std::string& fault : faults) fmt::print(stderr, "{}\n", fault);
  return faults.empty() ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Serve({argv, static_cast<size_t>(argc)});
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return EXIT_FAILURE;
  }
}
