#include "platform/files/files.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/text/charset.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(std::string_view action, std::string_view path, int error) {
  throw FileError(fmt::format("Não foi possível {} \"{}\": {}", action, path, std::generic_category().message(error)));
}

class OpenFile {
 public:
  OpenFile(const std::string& path, int flags, Access access = Access::kDefault)
      : descriptor_(open(path.c_str(), flags | O_CLOEXEC, access == Access::kOwnerOnly ? 0600 : 0666)) {}
  ~OpenFile() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  explicit operator bool() const { return descriptor_ >= 0; }
  int Descriptor() const { return descriptor_; }

  // False, with errno set, when not all could be written.
  bool Write(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t written = write(descriptor_, bytes.data(), bytes.size());
      if (written < 0 && errno != EINTR) return false;
      if (written > 0) bytes.remove_prefix(written);
    }
    return true;
  }

 private:
  int descriptor_;
};

// Removes the incomplete file `leftover` and reports that `path` could not be written.
[[noreturn]] void AbandonWrite(const std::string& leftover, std::string_view path) {
  const int error = errno;
  unlink(leftover.c_str());
  Fail("gravar o arquivo", path, error);
}

// Gives a name to a file that was opened without one. False, with errno set, when that fails.
bool Link(const OpenFile& file, const std::string& path) {
  const std::string nameless = fmt::format("/proc/self/fd/{}", file.Descriptor());
  return linkat(AT_FDCWD, nameless.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

fs::file_type TypeOf(std::string_view path) {
  if (path.size() > PATH_MAX) return fs::file_type::not_found;
  std::error_code ignored;
  return fs::status(ResolvePath(path), ignored).type();
}

std::vector<std::string> List(std::string_view folder, fs::file_type type) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(ResolvePath(folder), ignored)) {
    if (entry.status(ignored).type() == type) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

bool FileExists(std::string_view path) { return TypeOf(path) == fs::file_type::regular; }

bool FolderExists(std::string_view path) { return TypeOf(path) == fs::file_type::directory; }

Stamp::Stamp(const std::string& path) {
  using namespace std::chrono;
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return;
  const auto since_epoch = [](const timespec& time) { return seconds(time.tv_sec) + nanoseconds(time.tv_nsec); };
  const nanoseconds written = since_epoch(status.st_mtim);
  const nanoseconds changed = since_epoch(status.st_ctim);
  marks_ = {static_cast<int64_t>(status.st_dev), static_cast<int64_t>(status.st_ino), status.st_size, written.count(),
            changed.count()};
  // File times advance by clock ticks, or by up to two seconds where they have no fraction.
  const nanoseconds step = status.st_mtim.tv_nsec == 0 ? 2100ms : 50ms;
  settled_ = std::max(written, changed) + step < system_clock::now().time_since_epoch();
}

bool FileInUse(std::string_view path) {
  const std::string resolved = ResolveOutputPath(path);
  if (std::error_code ignored; !fs::is_regular_file(resolved, ignored)) return false;
  const OpenFile file(resolved, O_RDWR);
  return !file || flock(file.Descriptor(), LOCK_EX | LOCK_NB) != 0;
}

std::vector<std::string> ListFiles(std::string_view folder) { return List(folder, fs::file_type::regular); }

std::vector<std::string> ListFolders(std::string_view folder) { return List(folder, fs::file_type::directory); }

void CreateFolders(std::string_view folder) {
  const std::string resolved = ResolvePath(folder);
  std::error_code error;
  fs::create_directories(resolved, error);
  if (!FolderExists(resolved)) Fail("criar a pasta", resolved, error.value());
}

void RemoveFile(std::string_view path) {
  const std::string resolved = ResolvePath(path);
  if (unlink(resolved.c_str()) != 0 && errno != ENOENT) Fail("excluir o arquivo", resolved, errno);
}

std::string ReadBytes(std::string_view path) {
  const std::string resolved = ResolvePath(path);
  const OpenFile file(resolved, O_RDONLY);
  if (!file) Fail("ler o arquivo", resolved, errno);
  std::string bytes;
  if (struct stat status{}; fstat(file.Descriptor(), &status) == 0) bytes.reserve(status.st_size);
  std::array<char, 16384> block;
  while (const ssize_t count = read(file.Descriptor(), block.data(), block.size())) {
    if (count < 0 && errno != EINTR) Fail("ler o arquivo", resolved, errno);
    if (count > 0) bytes.append(block.data(), count);
  }
  return bytes;
}

std::string ReadText(std::string_view path) { return Decode(ReadBytes(path)); }

void ReplaceFile(std::string_view path, std::string_view bytes, Access access, Durability durability) {
  const std::string resolved = ResolveOutputPath(path);
  const std::string beside = fmt::format("{}.{:08x}.tmp", resolved, std::random_device()());
  const auto fill = [&](const OpenFile& file) {
    if (struct stat old{}; access == Access::kDefault && stat(resolved.c_str(), &old) == 0) {
      fchmod(file.Descriptor(), old.st_mode & 0777);
    }
    const bool written = file.Write(bytes) && (durability == Durability::kCached || fdatasync(file.Descriptor()) == 0);
    if (!written) AbandonWrite(beside, resolved);
  };

  // A file without a name goes with the process that dies while writing it. Not every file system has such files.
  const OpenFile nameless(FolderOf(resolved), O_WRONLY | O_TMPFILE, access);
  if (nameless) {
    fill(nameless);
    if (Link(nameless, resolved)) return;
  }
  if (!nameless || !Link(nameless, beside)) {
    const OpenFile named(beside, O_WRONLY | O_CREAT | O_EXCL, access);
    if (!named) Fail("gravar o arquivo", resolved, errno);
    fill(named);
  }
  if (rename(beside.c_str(), resolved.c_str()) != 0) AbandonWrite(beside, resolved);
}

bool CreateNewFile(std::string_view path, std::string_view bytes, Access access) {
  const std::string resolved = ResolvePath(path);
  const OpenFile file(resolved, O_WRONLY | O_CREAT | O_EXCL, access);
  if (!file && errno == EEXIST) return false;
  if (!file) Fail("gravar o arquivo", resolved, errno);
  if (!file.Write(bytes)) AbandonWrite(resolved, resolved);
  return true;
}

void AppendToFile(std::string_view path, std::string_view bytes, Access access) {
  const std::string resolved = ResolvePath(path);
  const OpenFile file(resolved, O_WRONLY | O_CREAT | O_APPEND, access);
  if (!file || !file.Write(bytes)) Fail("gravar o arquivo", resolved, errno);
}

long CurrentThreadId() { return gettid(); }

}  // namespace platform
