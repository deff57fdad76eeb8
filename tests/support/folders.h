// Where tests find the project's files, and throw-away folders for their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files/files.h"

namespace test {

// A path inside the source tree, or inside the build tree.
std::string SourcePath(std::string_view relative);
std::string BuildPath(std::string_view relative);

// A path inside the folder of published service descriptions that NFSE_REFERENCE_DIR names; none when the variable
// is not set, and the test then reports itself as skipped.
std::optional<std::string> ReferencePath(std::string_view relative);

// A new empty folder, removed with its content on destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder itself (ending in a separator), or a path inside it.
  std::string Path(std::string_view relative = "") const { return path_ + std::string(relative); }

  // Writes a file, creating its folders, and returns its path.
  std::string Write(std::string_view relative, std::string_view bytes) const;

 private:
  std::string path_;
};

// A TempFolder that stands in for the host executable's folder while it lives.
class TempHostFolder : public TempFolder {
  platform::ScopedHostFolder scope_{Path()};
};

}  // namespace test
