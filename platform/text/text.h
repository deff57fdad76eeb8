// Searching, cutting and converting UTF-8 text, independent of the process's locale.
//
// "Ignoring case" covers ASCII and the accented letters of Latin-1. Positions are byte offsets; only Length(),
// Left() and Substring() count characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Without the blanks and control characters (codes 0 to 32) at both ends.
std::string Trim(std::string_view text);
bool IsBlank(std::string_view text);

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Orders the keys of a map or set ignoring case.
struct LessIgnoreCase {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }
size_t FindIgnoreCase(std::string_view text, std::string_view part, size_t from = 0);
bool ContainsIgnoreCase(std::string_view text, std::string_view part);

// Replacements scan left to right and never rescan what they put in. An empty `from` matches nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
std::string ReplaceAllIgnoreCase(std::string_view text, std::string_view from, std::string_view to);
std::string ReplaceFirst(std::string_view text, std::string_view from, std::string_view to);
std::string ReplaceFirstIgnoreCase(std::string_view text, std::string_view from, std::string_view to);

// The parts between separators, empty ones included; an empty text has none.
std::vector<std::string> Split(std::string_view text, char separator);
// The lines ended by CR LF, LF or CR; a final line end opens no further line.
std::vector<std::string> SplitLines(std::string_view text);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);

size_t Length(std::string_view text);
std::string Left(std::string_view text, size_t count);
// `count` characters from the zero-based character `first`; shorter when the text ends before.
std::string Substring(std::string_view text, size_t first, size_t count = std::string_view::npos);

// The whole text (blanks around it aside) as a decimal number with an optional sign; none when it is not one.
std::optional<int64_t> ParseInt(std::string_view text);
// The same for a number whose decimal separator is the point.
std::optional<double> ParseDouble(std::string_view text);

// Accented Latin letters become their base letter, and the ordinal signs "a" and "o". All else stays.
std::string RemoveAccents(std::string_view text);

}  // namespace platform
