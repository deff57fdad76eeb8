#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/files/files.h"
#include "platform/text/text.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSeparators = "/\\";

std::string& HostFolderOverride() {
  static std::string folder;
  return folder;
}

bool Exists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

// The entry of `folder` that is `name` but for case; `name` itself when there is none.
std::string MatchIgnoringCase(const fs::path& folder, const std::string& name) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    std::string candidate = entry->path().filename().string();
    if (EqualsIgnoreCase(candidate, name)) return candidate;
  }
  return name;
}

// From the end, since it is nearly always the last step that is missing.
fs::path MatchPath(const fs::path& path) {
  if (!path.has_relative_path() || Exists(path)) return path;
  const fs::path folder = MatchPath(path.parent_path());
  const fs::path step = path.filename();
  if (step.empty() || (folder != path.parent_path() && Exists(folder / step))) return folder / step;
  return folder / MatchIgnoringCase(folder, step.string());
}

}  // namespace

std::string HostFolder() {
  if (!HostFolderOverride().empty()) return HostFolderOverride();
  static const std::string folder = FolderOf(fs::read_symlink("/proc/self/exe").string());
  return folder;
}

ScopedHostFolder::ScopedHostFolder(std::string_view folder)
    : previous_(std::exchange(HostFolderOverride(), JoinPath(folder, ""))) {}

ScopedHostFolder::~ScopedHostFolder() { HostFolderOverride() = previous_; }

std::string ResolvePath(std::string_view path) {
  if (path.empty()) return {};
  std::string text = ReplaceAll(path, "\\", "/");
  if (!path.starts_with('/') && !path.starts_with("\\\\")) text = HostFolder() + text;
  return MatchPath(fs::path(text).lexically_normal()).string();
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && kSeparators.find(path.back()) == kSeparators.npos) path += '/';
  return path.append(name);
}

std::string FolderOf(std::string_view path) { return std::string(path.substr(0, path.find_last_of(kSeparators) + 1)); }

std::string NameOf(std::string_view path) { return std::string(path.substr(path.find_last_of(kSeparators) + 1)); }

std::string ExtensionOf(std::string_view path) {
  const std::string name = NameOf(path);
  return name.substr(std::min(name.rfind('.'), name.size()));
}

std::string PlainName(std::string_view text) {
  std::string name;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= ' ' && !Contains("/\\:*?\"<>|", {&c, 1})) name += c;
  }
  return name == "." || name == ".." ? "" : Left(name, 100);
}

}  // namespace platform
