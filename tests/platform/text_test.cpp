/*
 * Tests the text, charset and date helpers with literal inputs and no files. Text inside the
 * program is UTF-8 and is counted in characters; the charset tests cover the way in, where bytes
 * may be mislabelled, and the way out, where a target charset may lack a character.
 */
#include "platform/text/text.h"

#include <gmock/gmock.h>

#include "platform/text/charset.h"
#include "platform/text/date_time.h"

namespace platform {
namespace {

using testing::ElementsAre;

TEST(Text, CaseCoversAccentedLetters) {
  // The signs ÷ and × sit among the Latin-1 letters, 32 apart as the two cases are, so a plain
  // shift would swap them. The capital of ÿ lies outside Latin-1, so ÿ stays.
  EXPECT_EQ(ToUpper("ação ÷ ÿ"), "AÇÃO ÷ ÿ");
  EXPECT_EQ(ToLower("AÇÃO × €"), "ação × €");
  EXPECT_EQ(ReplaceAllIgnoreCase("São SÃO sao", "são", "x"), "x x sao");
  EXPECT_EQ(RemoveAccents("Conceição nº 1ª – Ünï"), "Conceicao no 1a – Uni");
}

TEST(Text, CutsCountCharacters) {
  // Five characters, but 1 + 2 + 2 + 1 + 3 = 9 bytes.
  EXPECT_EQ(Length("ação€"), 5u);
  EXPECT_EQ(Left("ação", 2), "aç");
  // Positions count from 0, and a length past the end is cut short.
  EXPECT_EQ(Substring("ação", 2, 9), "ão");
  EXPECT_EQ(Substring("ação", 9), "");
}

TEST(Text, SplitsAtEveryKindOfLineEnd) {
  // "\r\n" is one line end, and the final one opens no further line. Split() below does keep the
  // empty last piece.
  EXPECT_THAT(SplitLines("a\r\nb\n\nc\rd\r\n"), ElementsAre("a", "b", "", "c", "d"));
  EXPECT_THAT(Split(";a;", ';'), ElementsAre("", "a", ""));
}

TEST(Text, ANumberIsTheWholeText) {
  EXPECT_EQ(ParseInt(" +12 "), 12);
  EXPECT_EQ(ParseDouble("-1.5"), -1.5);
  // The last text has 20 digits, too many for 64 bits, and must fail rather than wrap or stop at
  // the limit.
  for (const char* text : {"", "1x", "+-1", "1.0", "99999999999999999999"}) EXPECT_FALSE(ParseInt(text)) << text;
  for (const char* text : {"1,5", "nan", "inf"}) EXPECT_FALSE(ParseDouble(text)) << text;
}

TEST(Charset, IncomingBytesFollowTheirCharsetElseAreGuessed) {
  const std::string latin1 = R"(<?xml version="1.0" encoding='ISO-8859-1'?>)";
  EXPECT_EQ(Decode("aç"), "aç");
  EXPECT_EQ(Decode("\xEF\xBB\xBFé"), "é");
  // E7 opens a three-byte UTF-8 sequence that 80 alone does not complete, so both bytes are read
  // as Windows-1252.
  EXPECT_EQ(Decode("\xE7\x80"), "ç€");
  // A named charset that the bytes contradict is dropped.
  EXPECT_EQ(Decode("\xE7", "UTF-8"), "ç");
  EXPECT_EQ(Decode("\xED\xA0\x80"), "í\u00A0€");  // A surrogate is not UTF-8.
  EXPECT_EQ(Decode(latin1 + "ç"), latin1 + "Ã§");
  // The charset passed in goes before the one in the XML declaration, which decided the case
  // above.
  EXPECT_EQ(Decode(latin1 + "ç", "utf-8"), latin1 + "ç");
  // The length is explicit because the text holds zero bytes. After the UTF-16 mark come 00E7 and
  // the pair D83D DE00, which is one character.
  EXPECT_EQ(Decode(std::string_view("\xFF\xFE\xE7\x00\x3D\xD8\x00\xDE", 8)), "ç😀");
}

TEST(Charset, EachLineOfALineTextIsGuessedOnItsOwn) {
  // In the last case an XML declaration opens the text, which is then decoded as a whole: the
  // stray E7 rules out UTF-8, so the valid "ç" before it turns into two characters.
  const std::pair<std::string, std::string> cases[] = {
      {"aç\r\n\xE7\x80\n\nç\r\xE7", "aç\r\nç€\n\nç\rç"},
      {"ç\n\xC0\xA7\n\xE0\x80\xA7\n\xED\xA0\x80\n\xF4\x90\x80\x80",  // Overlong, surrogate, beyond U+10FFFF.
       "ç\nÀ§\nà€§\ní\u00A0€\nô\u0090€€"},
      {"\xEF\xBB\xBFç\n\xE7", "ç\nç"},  // A UTF-8 mark does not speak for every line.
      {"<?xml version='1.0' encoding='UTF-8'?>ç\n\xE7", "<?xml version='1.0' encoding='UTF-8'?>Ã§\nç"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(DecodeLines(bytes), text) << bytes;
}

TEST(Charset, FindsWhatXmlDoesNotAdmit) {
  // Each text is paired with the first character that XML 1.0 forbids. 7F is allowed, so the third
  // case finds 1F.
  const std::pair<std::string, std::optional<char32_t>> cases[] = {
      {"a\t\r\n\u00A0\uD7FF\uE000\uFFFD😀\U0010FFFF", std::nullopt},
      {"a\x01", 0x01},
      {"\x7F\x1F", 0x1F},
      {"\xEF\xBF\xBE", 0xFFFE},
      {"\xED\xA0\x80\xEF\xBF\xBF", 0xFFFF},  // The surrogate is no character.
  };
  for (const auto& [text, found] : cases) EXPECT_EQ(FindCharacterNotInXml(text), found) << text;
}

TEST(Charset, OutgoingXmlLosesNoCharacter) {
  // ISO-8859-1 has no euro sign, so it becomes a reference: 20AC in hexadecimal is 8364. The
  // declaration is changed to match the bytes.
  EXPECT_EQ(EncodeXml(R"(<?xml version="1.0" encoding="utf-8"?><a>ç€</a>)", "ISO-8859-1"),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE7&#8364;</a>");
  EXPECT_EQ(ToWindows1252("ç€😀"), "\xE7\x80?");
  EXPECT_THROW(EncodeXml("<a/>", "EBCDIC"), std::invalid_argument);
}

TEST(DateTime, KnowsTheCalendar) {
  EXPECT_EQ((DateTime{2024, 2, 28}).AddDays(2).IsoDate(), "2024-03-01");
  EXPECT_FALSE((DateTime{2023, 2, 29}).IsValid());
  // Kept in one byte, 257 would become 1 and pass for January.
  EXPECT_FALSE((DateTime{2023, 257, 1}).IsValid());
}

}  // namespace
}  // namespace platform
