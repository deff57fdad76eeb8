#include "platform/files/ini_file.h"

#include <algorithm>
#include <utility>

#include "platform/text/charset.h"
#include "platform/text/text.h"

namespace platform {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

char FirstMark(std::string_view line) {
  const size_t at = line.find_first_not_of(" \t");
  return at == line.npos ? '\0' : line[at];
}

std::optional<std::string> HeaderOf(std::string_view line) {
  const size_t close = FirstMark(line) == '[' ? line.rfind(']') : line.npos;
  if (close == line.npos) return std::nullopt;
  const size_t start = line.find('[') + 1;
  return Trim(line.substr(start, close - start));
}

std::optional<IniFile::Entry> EntryOf(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == line.npos || FirstMark(line) == ';' || HeaderOf(line)) return std::nullopt;
  return IniFile::Entry{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

}  // namespace

IniFile::IniFile(std::string_view path) : path_(ResolvePath(path)) {
  const std::string bytes = FileExists(path_) ? ReadBytes(path_) : "";
  byte_order_mark_ = bytes.starts_with(kByteOrderMark) || bytes.starts_with("\xFF\xFE");
  windows_1252_ = !byte_order_mark_ && !IsUtf8(bytes);
  Parse(Decode(bytes));
}

IniFile IniFile::FromText(std::string_view text) {
  IniFile ini;
  ini.Parse(text);
  return ini;
}

void IniFile::Parse(std::string_view text) {
  if (Contains(text, "\n") && !Contains(text, "\r\n")) line_end_ = "\n";
  sections_.emplace_back();
  for (std::string& line : SplitLines(text)) {
    if (auto name = HeaderOf(line)) sections_.push_back({std::move(*name), {}});
    sections_.back().lines.push_back(std::move(line));
  }
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> names;
  for (const Section& section : sections_) {
    const auto same = [&](const std::string& name) { return EqualsIgnoreCase(name, section.name); };
    if (!section.name.empty() && std::none_of(names.begin(), names.end(), same)) names.push_back(section.name);
  }
  return names;
}

bool IniFile::HasSection(std::string_view section) const {
  return !section.empty() && std::any_of(sections_.begin(), sections_.end(),
                                         [&](const Section& s) { return EqualsIgnoreCase(s.name, section); });
}

std::vector<IniFile::Entry> IniFile::Entries(std::string_view section) const {
  std::vector<Entry> entries;
  for (const Section& candidate : sections_) {
    if (section.empty() || !EqualsIgnoreCase(candidate.name, section)) continue;
    for (const std::string& line : candidate.lines) {
      if (auto entry = EntryOf(line)) entries.push_back(std::move(*entry));
    }
  }
  return entries;
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view name) const {
  for (const Section& candidate : sections_) {
    if (section.empty() || !EqualsIgnoreCase(candidate.name, section)) continue;
    for (const std::string& line : candidate.lines) {
      if (!ContainsIgnoreCase(std::string_view(line).substr(0, line.find('=')), name)) continue;
      if (auto entry = EntryOf(line); entry && EqualsIgnoreCase(entry->name, name)) return std::move(entry->value);
    }
  }
  return std::nullopt;
}

std::string IniFile::ReadString(std::string_view section, std::string_view name, std::string_view fallback) const {
  return Find(section, name).value_or(std::string(fallback));
}

int IniFile::ReadInt(std::string_view section, std::string_view name, int fallback) const {
  const auto number = ParseInt(ReadString(section, name));
  return number && std::in_range<int>(*number) ? static_cast<int>(*number) : fallback;
}

bool IniFile::ReadBool(std::string_view section, std::string_view name, bool fallback) const {
  return ReadInt(section, name, fallback) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view name, std::string_view value) {
  const std::string flat = Join(SplitLines(value), " ");
  if (Find(section, name) == flat) return;
  changed_ = true;

  Section* home = nullptr;
  for (Section& candidate : sections_) {
    if (!EqualsIgnoreCase(candidate.name, section)) continue;
    if (!home) home = &candidate;
    for (std::string& line : candidate.lines) {
      if (const auto entry = EntryOf(line); entry && EqualsIgnoreCase(entry->name, name)) {
        line = entry->name + "=" + flat;
        return;
      }
    }
  }
  if (!home) home = &sections_.emplace_back(Section{std::string(section), {"[" + std::string(section) + "]"}});
  const auto last = std::find_if_not(home->lines.rbegin(), home->lines.rend(), IsBlank);
  home->lines.insert(last.base(), std::string(name) + "=" + flat);
}

void IniFile::WriteInt(std::string_view section, std::string_view name, int value) {
  WriteString(section, name, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view name, bool value) { WriteInt(section, name, value); }

std::string IniFile::Text() const {
  std::string text;
  for (const Section& section : sections_) {
    for (const std::string& line : section.lines) text.append(line).append(line_end_);
  }
  return text;
}

void IniFile::Save(Access access) {
  if (!changed_) return;
  const std::string text = Text();
  ReplaceFile(path_, windows_1252_ ? ToWindows1252(text) : std::string(byte_order_mark_ ? kByteOrderMark : "") + text,
              access);
  changed_ = false;
}

const IniFile& IniCache::Read(std::string_view path) {
  const std::string resolved = ResolvePath(path);
  const Stamp stamp(resolved);
  if (!stamp.SameAs(stamp_)) ini_ = IniFile(resolved);
  stamp_ = stamp;
  return ini_;
}

}  // namespace platform
