/*
 * Works on UTF-8 as plain bytes, without decoding it into code points. Case-insensitive functions
 * fold one byte at a time through LowerAt(), which looks at the byte before to recognise a Latin-1
 * letter. The replacing functions share one loop and differ in the search function and the limit
 * that they hand to it. Functions that count characters do so by skipping continuation bytes, and
 * number parsing trims first and then demands that nothing is left over.
 */
#include "platform/text/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform {
namespace {

constexpr unsigned char kLatin1Lead = 0xC3;  // First byte of U+00C0 to U+00FF.

// Where char is signed, bytes from 0x80 on would be negative and fail the range comparisons below.
unsigned char ByteAt(std::string_view text, size_t i) { return static_cast<unsigned char>(text[i]); }

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool FollowsLatin1Lead(std::string_view text, size_t i) { return i > 0 && ByteAt(text, i - 1) == kLatin1Lead; }

// Both cases of a letter have the same length in bytes, so case can be changed byte by byte.
unsigned char LowerAt(std::string_view text, size_t i) {
  const unsigned char c = ByteAt(text, i);
  // After the lead byte, 0x80 to 0x9E are the capitals U+00C0 to U+00DE, and 0x97 is the
  // multiplication sign, which has no case. "É" is C3 89 and becomes C3 A9, which is "é".
  const bool upper = (c >= 'A' && c <= 'Z') || (c >= 0x80 && c <= 0x9E && c != 0x97 && FollowsLatin1Lead(text, i));
  return upper ? c + 0x20 : c;
}

unsigned char UpperAt(std::string_view text, size_t i) {
  const unsigned char c = ByteAt(text, i);
  // 0xB7 is the division sign. The range stops before 0xBF, because the capital of "ÿ" lies
  // outside Latin-1.
  const bool lower = (c >= 'a' && c <= 'z') || (c >= 0xA0 && c <= 0xBE && c != 0xB7 && FollowsLatin1Lead(text, i));
  return lower ? c - 0x20 : c;
}

// The result points into the caller's text and lives no longer than that. Bytes of multibyte
// characters are above the blank, so they stay.
std::string_view TrimView(std::string_view text) {
  while (!text.empty() && ByteAt(text, 0) <= ' ') text.remove_prefix(1);
  while (!text.empty() && ByteAt(text, text.size() - 1) <= ' ') text.remove_suffix(1);
  return text;
}

size_t Find(std::string_view text, std::string_view part, size_t from) { return text.find(part, from); }

std::string Replace(std::string_view text, std::string_view from, std::string_view to, decltype(Find)* find,
                    size_t limit) {
  // An empty match would never move `done` forward, and the loop would insert `to` until the limit
  // ran out.
  if (from.empty()) return std::string(text);
  std::string result;
  result.reserve(text.size());
  size_t done = 0;
  for (; limit > 0; --limit) {
    const size_t at = find(text, from, done);
    if (at == text.npos) break;
    result.append(text, done, at - done).append(to);
    // Continues in the source behind the match, so the inserted text is not searched.
    done = at + from.size();
  }
  result.append(text, done);
  return result;
}

// The byte offset of a zero-based character, or the text's size.
size_t OffsetOf(std::string_view text, size_t character) {
  for (size_t i = 0; i < text.size(); ++i) {
    // The counter drops only at the first byte of a character. In "aéb", character 2 is at offset
    // 3, since "é" takes offsets 1 and 2.
    if (!IsContinuation(text[i]) && character-- == 0) return i;
  }
  return text.size();
}

template <class Number>
std::optional<Number> Parse(std::string_view text) {
  text = TrimView(text);
  // from_chars() accepts a minus but no plus. In "+-5" the plus is kept, so that the text fails
  // instead of being read as -5.
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both an overflow and a remainder, as in "12a", give no number.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

bool IsBlank(std::string_view text) { return TrimView(text).empty(); }

std::string ToLower(std::string_view text) {
  std::string result(text);
  for (size_t i = 0; i < text.size(); ++i) result[i] = static_cast<char>(LowerAt(text, i));
  return result;
}

std::string ToUpper(std::string_view text) {
  std::string result(text);
  for (size_t i = 0; i < text.size(); ++i) result[i] = static_cast<char>(UpperAt(text, i));
  return result;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAt(a, i) != LowerAt(b, i)) return false;
  }
  return true;
}

// The first differing folded byte decides, and a prefix sorts before the longer text. Two keys are
// therefore equivalent exactly when EqualsIgnoreCase() holds.
bool LessIgnoreCase::operator()(std::string_view a, std::string_view b) const {
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (LowerAt(a, i) != LowerAt(b, i)) return LowerAt(a, i) < LowerAt(b, i);
  }
  return a.size() < b.size();
}

size_t FindIgnoreCase(std::string_view text, std::string_view part, size_t from) {
  if (part.empty()) return text.find(part, from);
  const unsigned char first = ByteAt(part, 0) | 0x20;  // The two cases of a letter differ in that bit alone.
  // `i < text.size()` has to be tested first, or the subtraction could wrap around when `from`
  // lies beyond the end.
  for (size_t i = from; i < text.size() && part.size() <= text.size() - i; ++i) {
    // The cheap test of one byte spares most full comparisons. It also lets through pairs such as
    // "@" and "`", which the full comparison then rejects.
    if ((ByteAt(text, i) | 0x20) == first && EqualsIgnoreCase(text.substr(i, part.size()), part)) return i;
  }
  return text.npos;
}

bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
  return FindIgnoreCase(text, part) != text.npos;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  return Replace(text, from, to, Find, text.npos);
}

std::string ReplaceAllIgnoreCase(std::string_view text, std::string_view from, std::string_view to) {
  return Replace(text, from, to, FindIgnoreCase, text.npos);
}

std::string ReplaceFirst(std::string_view text, std::string_view from, std::string_view to) {
  return Replace(text, from, to, Find, 1);
}

std::string ReplaceFirstIgnoreCase(std::string_view text, std::string_view from, std::string_view to) {
  return Replace(text, from, to, FindIgnoreCase, 1);
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  // Running while `start` equals the size yields the empty part after a final separator: "a;"
  // gives "a" and "".
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find(separator, start), text.size());
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = std::find_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
    text.remove_prefix(lines.emplace_back(text.begin(), end).size());
    // Taking CR before LF makes the pair one line end, whereas LF followed by CR counts as two.
    if (text.starts_with('\r')) text.remove_prefix(1);
    if (text.starts_with('\n')) text.remove_prefix(1);
  }
  return lines;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string result;
  for (size_t i = 0; i < parts.size(); ++i) result.append(i > 0 ? separator : "").append(parts[i]);
  return result;
}

size_t Length(std::string_view text) { return text.size() - std::count_if(text.begin(), text.end(), IsContinuation); }

std::string Left(std::string_view text, size_t count) { return Substring(text, 0, count); }

std::string Substring(std::string_view text, size_t first, size_t count) {
  text.remove_prefix(OffsetOf(text, first));
  // The second offset is counted from the first character kept. A count of npos is not reached, so
  // the rest of the text is returned.
  return std::string(text.substr(0, OffsetOf(text, count)));
}

std::optional<int64_t> ParseInt(std::string_view text) { return Parse<int64_t>(text); }

std::optional<double> ParseDouble(std::string_view text) {
  const auto value = Parse<double>(text);
  // from_chars() also reads "inf" and "nan", which are not decimal numbers.
  return value && std::isfinite(*value) ? value : std::nullopt;
}

std::string RemoveAccents(std::string_view text) {
  // The base letters of U+00C0 to U+00FF; a blank where there is none.
  constexpr std::string_view kBase = "AAAAAA CEEEEIIII NOOOOO OUUUUY  aaaaaa ceeeeiiii nooooo ouuuuy y";
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char base = ' ';
    if (ByteAt(text, i) >= 0xC2 && i + 1 < text.size() && IsContinuation(text[i + 1])) {
      // The second byte, 0x80 to 0xBF, gives an index from 0 to 63: "É" is C3 89, index 9, which
      // holds "E".
      if (ByteAt(text, i) == kLatin1Lead) base = kBase[ByteAt(text, i + 1) - 0x80];
      if (text.substr(i, 2) == "ª") base = 'a';
      if (text.substr(i, 2) == "º") base = 'o';
    }
    result += base == ' ' ? text[i] : base;
    // Skips the second byte only when the pair was replaced. Otherwise the next round copies it,
    // as it is too small to pass for a lead byte.
    if (base != ' ') ++i;
  }
  return result;
}

}  // namespace platform
