// An INI file in memory. Section and key names ignore case, names and values are trimmed, and a line that begins with
// ";" is a comment. Where a section or a key is repeated, a lookup finds the first key.
//
// Saving keeps every line that was not written to, the file's encoding and its line ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace platform {

class IniFile {
 public:
  struct Entry {
    std::string name;
    std::string value;
  };

  // Reads the file; one that does not exist is empty. Throws FileError when it exists and cannot be read.
  explicit IniFile(std::string_view path);
  // An INI text that belongs to no file.
  static IniFile FromText(std::string_view text);

  const std::string& Path() const { return path_; }

  // The section names as written, in file order.
  std::vector<std::string> Sections() const;
  bool HasSection(std::string_view section) const;
  // The section's name=value lines in file order, repeated names included.
  std::vector<Entry> Entries(std::string_view section) const;

  std::optional<std::string> Find(std::string_view section, std::string_view name) const;
  std::string ReadString(std::string_view section, std::string_view name, std::string_view fallback = "") const;
  // A value that is not a number counts as absent.
  int ReadInt(std::string_view section, std::string_view name, int fallback) const;
  // 0 is false and any other number true.
  bool ReadBool(std::string_view section, std::string_view name, bool fallback) const;

  // Line breaks in the value become blanks, so that a value never adds a line.
  void WriteString(std::string_view section, std::string_view name, std::string_view value);
  void WriteInt(std::string_view section, std::string_view name, int value);
  void WriteBool(std::string_view section, std::string_view name, bool value);

  std::string Text() const;
  // Replaces the file, when anything was changed. Throws FileError.
  void Save(Access access = Access::kDefault);

 private:
  struct Section {
    std::string name;
    std::vector<std::string> lines;  // The header first, except in the nameless section that opens the file.
  };

  IniFile() = default;
  void Parse(std::string_view text);

  std::string path_;
  std::vector<Section> sections_;
  std::string line_end_ = "\r\n";
  bool byte_order_mark_ = false;
  bool windows_1252_ = false;
  bool changed_ = false;
};

// For a file that is consulted often: it is read again only when it may have changed.
class IniCache {
 public:
  // The result lasts until the next call. Throws as IniFile's constructor does.
  const IniFile& Read(std::string_view path);
  // What Read() last returned; empty before.
  const IniFile& Last() const { return ini_; }

 private:
  Stamp stamp_;
  IniFile ini_ = IniFile::FromText("");
};

}  // namespace platform
