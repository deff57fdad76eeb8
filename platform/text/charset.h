// The edges where bytes become UTF-8 text and text becomes bytes again.
//
// The charsets known are UTF-8, ISO-8859-1, Windows-1252 and US-ASCII, plus UTF-16 with a byte-order mark on the way
// in. ISO-8859-1 is read as Windows-1252, as browsers do.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

bool IsUtf8(std::string_view bytes);

std::string FromWindows1252(std::string_view bytes);
// A character that the code page lacks becomes "?".
std::string ToWindows1252(std::string_view text);
// The same for ISO-8859-1, which has no characters at 0x80 to 0x9F.
std::string ToLatin1(std::string_view text);

// Incoming bytes as text, without a byte-order mark. They follow `charset` when it is given, else their XML
// declaration; otherwise they are UTF-8 when valid, else Windows-1252. The result is always valid UTF-8.
std::string Decode(std::string_view bytes, std::string_view charset = "");

// A text of lines, such as a batch file, as Decode() reads it without a charset, except that a text with neither a
// UTF-16 byte-order mark nor a declaration is judged line by line, after its UTF-8 mark if it has one: a line that is
// valid UTF-8 is UTF-8, any other is Windows-1252. Line ends (CR and LF) stay as they are.
std::string DecodeLines(std::string_view bytes);

// The first character of a UTF-8 text that XML does not admit: outside #x9, #xA, #xD, #x20-#xD7FF, #xE000-#xFFFD
// and #x10000-#x10FFFF. None when there is none; an invalid sequence is passed over.
std::optional<char32_t> FindCharacterNotInXml(std::string_view text);

// The first character of a UTF-8 text that the charset lacks, which ToWindows1252() or ToLatin1() would make "?". None
// when there is none, or when the charset is UTF-8 or unknown; an invalid sequence is passed over.
std::optional<char32_t> FindCharacterNotIn(std::string_view text, std::string_view charset);

// The encoding named by the text's XML declaration; empty without one.
std::string DeclaredEncoding(std::string_view xml);

// An outgoing XML text as bytes, in `charset` when it is given (a declaration that says otherwise is corrected), else
// as its declaration says, else in UTF-8. A character that the charset lacks becomes a character reference.
// Throws std::invalid_argument for an unknown charset.
std::string EncodeXml(std::string_view xml, std::string_view charset = "");

}  // namespace platform
