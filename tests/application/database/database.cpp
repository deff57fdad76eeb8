/*
 * Hands out copies of databases built beforehand, one for each character set, and sets up one lock
 * folder for the process.
 */
#include "tests/application/database/database.h"

#include <cstdlib>
#include <filesystem>

#include "tests/support/folders.h"

namespace test {

void CreateHostDatabase(const std::string& path, const std::string& charset) {
  static const TempFolder locks;
  setenv("FIREBIRD_LOCK", locks.Path().c_str(), 1);
  // Throws when a file already lies at the path.
  std::filesystem::copy_file(BuildPath("tests/application/" + charset + ".fdb"), path);
}

}  // namespace test
