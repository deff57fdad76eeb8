#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "platform/files/files.h"
#include "platform/text/owned.h"
#include "platform/text/text.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSeparators = "/\\";

std::string& HostFolderOverride() {
  static std::string folder;
  return folder;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The same few folders are searched again and again for optional files, so their listings are kept.
const std::vector<std::string>& EntriesOf(const std::string& folder) {
  constexpr size_t kMostFolders = 16;
  thread_local std::map<std::string, std::pair<Stamp, std::vector<std::string>>> listings;
  if (listings.size() >= kMostFolders && !listings.contains(folder)) listings.clear();
  auto& [listed, names] = listings[folder];
  const Stamp stamp(folder);
  if (stamp.SameAs(listed)) return names;

  names.clear();
  const Owned<DIR, closedir> entries(opendir(folder.c_str()));
  while (const dirent* entry = entries ? readdir(entries.get()) : nullptr) names.emplace_back(entry->d_name);
  listed = entries ? stamp : Stamp();
  return names;
}

// The entry of `folder` that is `name` but for case; `name` itself when there is none.
std::string MatchIgnoringCase(const std::string& folder, const std::string& name) {
  for (const std::string& entry : EntriesOf(folder)) {
    if (EqualsIgnoreCase(entry, name)) return entry;
  }
  return name;
}

// From the end, since it is nearly always the last step that is missing.
std::string MatchPath(const std::string& path) {
  if (path.size() <= 1 || Exists(path)) return path;
  if (path.ends_with('/')) return MatchPath(path.substr(0, path.size() - 1)) + '/';
  const std::string written = FolderOf(path);
  const std::string folder = MatchPath(written);
  const std::string step = NameOf(path);
  return folder + (folder != written && Exists(folder + step) ? step : MatchIgnoringCase(folder, step));
}

std::string Absolute(std::string_view path) {
  std::string text = ReplaceAll(path, "\\", "/");
  if (!path.starts_with('/') && !path.starts_with("\\\\")) text = HostFolder() + text;
  return Contains(text, "//") || Contains(text, "/.") ? fs::path(text).lexically_normal().string() : text;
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

std::string ResolvePath(std::string_view path) { return path.empty() ? "" : MatchPath(Absolute(path)); }

std::string ResolveOutputPath(std::string_view path) {
  if (path.empty()) return {};
  const std::string absolute = Absolute(path);
  return MatchPath(FolderOf(absolute)) + NameOf(absolute);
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
