/*
 * Resolves paths against the source, build and reference folders and manages temporary folders on
 * disk. A TempFolder creates its directory in the constructor, so its paths are usable at once,
 * and deletes the tree in the destructor.
 */
#include "tests/support/folders.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace test {

std::string SourcePath(std::string_view relative) { return platform::JoinPath(NFSE_SOURCE_DIR, relative); }

std::string BuildPath(std::string_view relative) { return platform::JoinPath(NFSE_BINARY_DIR, relative); }

std::optional<std::string> ReferencePath(std::string_view relative) {
  const char* folder = std::getenv("NFSE_REFERENCE_DIR");
  // A variable that is set but empty counts as not set.
  if (!folder || !*folder) return std::nullopt;
  return platform::JoinPath(folder, relative);
}

TempFolder::TempFolder() : path_(std::filesystem::temp_directory_path() / "nfse-test-XXXXXX") {
  // mkdtemp overwrites the six X in place and needs them at the very end, so the separator can be
  // added only afterwards.
  if (!mkdtemp(path_.data())) throw std::runtime_error("cannot create " + path_);
  path_ += '/';
}

TempFolder::~TempFolder() {
  // With an error code remove_all does not throw for a file system error, which must not leave a
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(std::string_view relative, std::string_view bytes) const {
  std::string path = Path(relative);
  platform::CreateFolders(platform::FolderOf(path));
  platform::ReplaceFile(path, bytes);
  return path;
}

}  // namespace test
