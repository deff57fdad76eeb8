// compose_host RESOURCES HOST_FOLDER: the build's step that lays out a host's folder.
#include <fmt/core.h>

#include <exception>

#include "resources/compose/host_folder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fmt::print(stderr, "usage: compose_host RESOURCES HOST_FOLDER\n");
    return 2;
  }
  try {
    using std::filesystem::absolute;
    nfse::compose::WriteHostFolder(nfse::compose::ComposeHostFolder(absolute(argv[1])), absolute(argv[2]));
  } catch (const std::exception& failure) {
    fmt::print(stderr, "resources: error: {}\n", failure.what());
    return 1;
  }
}
