#include "platform/text/charset.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "platform/text/text.h"

namespace platform {
namespace {

enum class Charset { kUnknown, kUtf8, kLatin1, kWindows1252, kAscii };

constexpr char32_t kReplacement = 0xFFFD;

// Bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char32_t, 32> kWindows1252High = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                                       0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

Charset CharsetNamed(std::string_view name) {
  const std::string key = ReplaceAll(ReplaceAll(ToLower(Trim(name)), "-", ""), "_", "");
  if (key == "utf8") return Charset::kUtf8;
  if (key == "iso88591" || key == "latin1") return Charset::kLatin1;
  if (key == "windows1252" || key == "cp1252") return Charset::kWindows1252;
  if (key == "usascii" || key == "ascii") return Charset::kAscii;
  return Charset::kUnknown;
}

void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
    return;
  }
  const int following = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  text += static_cast<char>((0xFF80 >> following) | (c >> (6 * following)));
  for (int i = following - 1; i >= 0; --i) text += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
}

// Reads the character at `at` and moves past it; none, and one byte further, for an invalid sequence.
std::optional<char32_t> NextUtf8(std::string_view text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  const size_t following = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  if (lead < 0xC2 || lead > 0xF4 || text.size() - at < following) return std::nullopt;
  char32_t c = lead & (0x3F >> following);
  for (size_t i = 0; i < following; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  constexpr std::array<char32_t, 4> kSmallest = {0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[following] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += following;
  return c;
}

bool BeginsWithAsciiWord(std::string_view bytes) {
  uint64_t word = 0;
  if (bytes.size() < sizeof word) return false;
  std::memcpy(&word, bytes.data(), sizeof word);
  return (word & 0x8080808080808080) == 0;
}

std::optional<char> ByteIn(Charset charset, char32_t c) {
  if (c < 0x80 || (charset != Charset::kAscii && c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  const auto* high = std::find(kWindows1252High.begin(), kWindows1252High.end(), c);
  if (charset != Charset::kWindows1252 || high == kWindows1252High.end()) return std::nullopt;
  return static_cast<char>(0x80 + (high - kWindows1252High.begin()));
}

std::string ToSingleBytes(std::string_view text, Charset charset, std::string (*missing)(char32_t)) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const char32_t c = NextUtf8(text, at).value_or(kReplacement);
    if (const auto byte = ByteIn(charset, c)) {
      bytes += *byte;
    } else {
      bytes += missing(c);
    }
  }
  return bytes;
}

std::string FromUtf16(std::string_view bytes, bool big_endian) {
  const auto unit = [&](size_t at) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return big_endian ? first << 8 | second : second << 8 | first;
  };
  std::string text;
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    char32_t c = unit(at);
    if ((c & 0xFC00) == 0xD800 && at + 3 < bytes.size() && (unit(at + 2) & 0xFC00) == 0xDC00) {
      at += 2;
      c = 0x10000 + ((c & 0x3FF) << 10) + (unit(at) & 0x3FF);
    }
    AppendUtf8(text, c >= 0xD800 && c <= 0xDFFF ? kReplacement : c);
  }
  return text;
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    if (BeginsWithAsciiWord(bytes.substr(at))) {
      at += sizeof(uint64_t);
    } else if (!NextUtf8(bytes, at)) {
      return false;
    }
  }
  return true;
}

std::string FromWindows1252(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const unsigned char byte : bytes) {
    AppendUtf8(text, byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte);
  }
  return text;
}

std::string ToWindows1252(std::string_view text) {
  return ToSingleBytes(text, Charset::kWindows1252, [](char32_t) { return std::string("?"); });
}

std::string ToLatin1(std::string_view text) {
  return ToSingleBytes(text, Charset::kLatin1, [](char32_t) { return std::string("?"); });
}

std::string Decode(std::string_view bytes, std::string_view charset) {
  if (bytes.starts_with("\xFF\xFE")) return FromUtf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return FromUtf16(bytes.substr(2), true);
  if (bytes.starts_with("\xEF\xBB\xBF")) return Decode(bytes.substr(3), "UTF-8");
  const Charset named = CharsetNamed(charset.empty() ? DeclaredEncoding(bytes) : charset);
  const bool single_byte = named == Charset::kLatin1 || named == Charset::kWindows1252;
  return !single_byte && IsUtf8(bytes) ? std::string(bytes) : FromWindows1252(bytes);
}

std::string DecodeLines(std::string_view bytes) {
  // A program that wrote one line in Windows-1252 may have kept the mark of a file that is otherwise UTF-8.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const bool has_mark = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
  if (has_mark || !DeclaredEncoding(bytes).empty()) return Decode(bytes);
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 4);
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
    const std::string_view line = bytes.substr(at, end - at);
    if (IsUtf8(line)) {
      text += line;
    } else {
      text += FromWindows1252(line);
    }
    at = std::min(bytes.find_first_not_of("\r\n", end), bytes.size());
    text += bytes.substr(end, at - end);
  }
  return text;
}

std::optional<char32_t> FindCharacterNotInXml(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const std::optional<char32_t> c = NextUtf8(text, at);
    if (!c) continue;
    const bool admitted = *c >= 0x20 ? *c <= 0xD7FF || (*c >= 0xE000 && *c <= 0xFFFD) || *c >= 0x10000
                                     : *c == '\t' || *c == '\n' || *c == '\r';
    if (!admitted) return c;
  }
  return std::nullopt;
}

std::optional<char32_t> FindCharacterNotIn(std::string_view text, std::string_view charset) {
  const Charset named = CharsetNamed(charset);
  if (named == Charset::kUtf8 || named == Charset::kUnknown) return std::nullopt;
  for (size_t at = 0; at < text.size();) {
    const std::optional<char32_t> c = NextUtf8(text, at);
    if (c && !ByteIn(named, *c)) return c;
  }
  return std::nullopt;
}

std::string DeclaredEncoding(std::string_view xml) {
  if (!xml.starts_with("<?xml")) return {};
  const std::string_view declaration = xml.substr(0, xml.find('>'));
  const size_t open = declaration.find_first_of("\"'", declaration.find("encoding"));
  if (open == xml.npos) return {};
  const std::string_view rest = declaration.substr(open + 1);
  return std::string(rest.substr(0, rest.find(declaration[open])));
}

std::string EncodeXml(std::string_view xml, std::string_view charset) {
  const std::string declared = DeclaredEncoding(xml);
  const std::string name = !charset.empty() ? std::string(charset) : !declared.empty() ? declared : "UTF-8";
  const Charset target = CharsetNamed(name);
  if (target == Charset::kUnknown) throw std::invalid_argument("Codificação de texto não suportada: " + name);
  std::string text(xml);
  if (!declared.empty() && CharsetNamed(declared) != target) {
    text.replace(text.find(declared, text.find("encoding") + 8), declared.size(), name);
  }
  if (target == Charset::kUtf8) return text;
  return ToSingleBytes(text, target, [](char32_t c) { return "&#" + std::to_string(c) + ";"; });
}

}  // namespace platform
