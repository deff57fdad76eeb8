// Paths and whole-file operations.
//
// Every function that touches the file system passes its path through ResolvePath(), so callers may write paths as on
// Windows; ReplaceFile() and FileInUse() take ResolveOutputPath(). Failures throw FileError with a Portuguese message
// that names the path.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The folder of the process's executable, ending in a separator.
std::string HostFolder();

// Makes HostFolder() answer another folder for as long as it lives.
class ScopedHostFolder {
 public:
  explicit ScopedHostFolder(std::string_view folder);
  ~ScopedHostFolder();
  ScopedHostFolder(const ScopedHostFolder&) = delete;
  ScopedHostFolder& operator=(const ScopedHostFolder&) = delete;

 private:
  std::string previous_;
};

// The absolute path that the operating system understands. Backslash and slash both separate; a relative path, and
// one that begins with a single backslash, lies under HostFolder(); a step that does not exist as written is matched
// ignoring case. The path need not exist. A final separator is kept, and an empty path stays empty.
std::string ResolvePath(std::string_view path);
// The same, but the last step stays as written. Matching the name of a new file would read its whole folder, and the
// folders that are written to grow by a file for each invoice.
std::string ResolveOutputPath(std::string_view path);

// These work on the text alone.
std::string JoinPath(std::string_view folder, std::string_view name);
std::string FolderOf(std::string_view path);     // Up to and including the last separator.
std::string NameOf(std::string_view path);       // After the last separator.
std::string ExtensionOf(std::string_view path);  // With its point; empty without one.

// Outside text as a file name that stays in its folder: without separators, control characters and the other
// characters that Windows forbids, never "." or "..", and at most 100 characters long.
std::string PlainName(std::string_view text);

bool FileExists(std::string_view path);
bool FolderExists(std::string_view path);
// Whether the file exists and cannot be opened for exclusive reading and writing.
bool FileInUse(std::string_view path);

// What a cache keeps to know that a file or folder has not changed since.
class Stamp {
 public:
  Stamp() = default;
  // Take it before reading. The path is one that ResolvePath() gave.
  explicit Stamp(const std::string& path);

  // Never true of a missing file, nor of one so fresh that its next change could have got the same time.
  bool SameAs(const Stamp& earlier) const { return earlier.settled_ && marks_ == earlier.marks_; }

 private:
  std::array<int64_t, 5> marks_{};
  bool settled_ = false;
};

// The names of the folder's files, or of its sub-folders, sorted; none when the folder is missing.
std::vector<std::string> ListFiles(std::string_view folder);
std::vector<std::string> ListFolders(std::string_view folder);

// Creates the folder with its missing parents.
void CreateFolders(std::string_view folder);
// Does nothing when the file is missing.
void RemoveFile(std::string_view path);

std::string ReadBytes(std::string_view path);
// The file as UTF-8 text, by the rules of Decode().
std::string ReadText(std::string_view path);

enum class Access { kDefault, kOwnerOnly };
// kSynced waits until the bytes are on the disk; kCached survives the process's death but not the machine's.
enum class Durability { kSynced, kCached };

// Writes beside the file and renames, so that a reader, or a crash, sees the old content or the new and nothing else.
// Where the file system allows it, the new file has no name until it is whole, so a crash leaves no part of it behind.
void ReplaceFile(std::string_view path, std::string_view bytes, Access access = Access::kDefault,
                 Durability durability = Durability::kSynced);
// Writes a new file; false, and nothing written, when the name is taken.
bool CreateNewFile(std::string_view path, std::string_view bytes, Access access = Access::kDefault);
// Adds to the end of the file, creating it when missing.
void AppendToFile(std::string_view path, std::string_view bytes, Access access = Access::kDefault);

// The operating system's number for the calling thread.
long CurrentThreadId();

}  // namespace platform
