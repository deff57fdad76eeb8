// The edges where bytes become UTF-8 text and text becomes bytes again.
//
// The charsets known are UTF-8, ISO-8859-1, Windows-1252 and US-ASCII, plus UTF-16 with a byte-order mark on the way
// in. ISO-8859-1 is read as Windows-1252, as browsers do.
#pragma once

#include <string>
#include <string_view>

namespace platform {

bool IsUtf8(std::string_view bytes);

std::string FromWindows1252(std::string_view bytes);
// A character that the code page lacks becomes "?".
std::string ToWindows1252(std::string_view text);

// Incoming bytes as text, without a byte-order mark. They follow `charset` when it is given, else their XML
// declaration; otherwise they are UTF-8 when valid, else Windows-1252. The result is always valid UTF-8.
std::string Decode(std::string_view bytes, std::string_view charset = "");

// The encoding named by the text's XML declaration; empty without one.
std::string DeclaredEncoding(std::string_view xml);

// An outgoing XML text as bytes, in `charset` when it is given (a declaration that says otherwise is corrected), else
// as its declaration says, else in UTF-8. A character that the charset lacks becomes a character reference.
// Throws std::invalid_argument for an unknown charset.
std::string EncodeXml(std::string_view xml, std::string_view charset = "");

}  // namespace platform
