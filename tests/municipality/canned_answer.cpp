/*
 * Fills a template in one pass from left to right: Fill copies the text between marks and replaces
 * each mark, calling itself for the inside of a block. Inserted values are not scanned again, so
 * braces in a note's data stay as they are. Names with "$" are looked up in Named, and other
 * places are read from XML by Echoed. FillCannedAnswer joins the template's lines first, so a mark
 * may even span a line break.
 */
#include "tests/municipality/canned_answer.h"

#include <map>
#include <stdexcept>

#include "platform/text/date_time.h"
#include "platform/text/text.h"
#include "tests/municipality/paths.h"

namespace test {
namespace {

namespace xml = platform::xml;

std::string Named(const std::string& name, const Note& note, const CannedValues& values) {
  // Without a rejection, "$error" and "$reason" are known names with empty values rather than
  // errors.
  const Rejection rejection = values.outcome.rejection.value_or(Rejection{});
  const std::map<std::string, std::string> known = {{"$number", note.number},
                                                    {"$code", note.verification_code},
                                                    {"$protocol", note.protocol},
                                                    {"$rps", note.rps_number},
                                                    {"$series", note.rps_series},
                                                    {"$taker", note.taker},
                                                    {"$amount", note.amount},
                                                    {"$issued", note.issued_at},
                                                    {"$cancelled", note.cancelled_at},
                                                    {"$count", std::to_string(values.outcome.notes.size())},
                                                    {"$today", platform::DateTime::Now().IsoDate()},
                                                    {"$provider", kProviderName},
                                                    {"$url", values.url},
                                                    {"$error", rejection.code},
                                                    {"$reason", rejection.message}};
  const auto found = known.find(name);
  if (found == known.end()) throw std::invalid_argument("A canned answer names the unknown value " + name);
  return xml::Escape(found->second);
}

std::string Echoed(const std::string& place, const Note& note, const CannedValues& values) {
  // A note without a readable RPS, such as the blank one used when there are no notes, counts as
  // an empty document, and the search goes on to the request.
  const xml::Document rps = xml::Document::TryParse(note.rps).value_or(xml::Document());
  if (place == "*") return PlainContent(rps.Root());
  const bool whole = place.starts_with('*');
  const xml::Document batch = xml::Document::TryParse(values.last_batch).value_or(xml::Document());
  // The first source with a non-empty value wins, so an element that is present but empty in the
  // RPS still gives way to the request and then to the batch.
  for (const xml::Node source : {rps.Top(), values.request, batch.Top()}) {
    // PlainContent returns markup and must stay unescaped; TextAt returns bare text and needs
    // escaping.
    std::string value = whole ? PlainContent(At(source, place.substr(1))) : xml::Escape(TextAt(source, place));
    if (!value.empty()) return value;
  }
  return {};
}

// Removes and returns what stands before `mark`, and removes the mark.
std::string_view TakeUntil(std::string_view& text, const std::string& mark) {
  const size_t at = text.find(mark);
  if (at == text.npos) throw std::invalid_argument("A canned answer lacks " + mark);
  // Still valid after the prefix is removed, since that moves only the start of `text`. From
  // "a{{b" with the mark "{{" it returns "a" and leaves "b".
  const std::string_view before = text.substr(0, at);
  text.remove_prefix(at + mark.size());
  return before;
}

std::string Fill(std::string_view text, const Note& note, const CannedValues& values) {
  std::string filled;
  while (platform::Contains(text, "{{")) {
    filled += TakeUntil(text, "{{");
    const std::string place(TakeUntil(text, "}}"));
    if (place == "#notes") {
      // The block ends at the first closing mark, so a notes block can't contain another. A
      // cancelled block inside it works and is decided for each note in turn.
      const std::string_view block = TakeUntil(text, "{{/notes}}");
      for (const Note& each : values.outcome.notes) filled += Fill(block, each, values);
    } else if (place == "#cancelled") {
      const std::string_view block = TakeUntil(text, "{{/cancelled}}");
      if (!note.cancelled_at.empty()) filled += Fill(block, note, values);
    } else {
      filled += place.starts_with('$') ? Named(place, note, values) : Echoed(place, note, values);
    }
  }
  return filled.append(text);
}

}  // namespace

std::string FillCannedAnswer(const std::string& text, const CannedValues& values) {
  std::string joined;
  for (const std::string& line : platform::SplitLines(text)) {
    // A tag may go on in the next line.
    const bool inside_tag = joined.rfind('<') + 1 > joined.rfind('>') + 1;
    joined += (inside_tag ? " " : "") + platform::Trim(line);
  }
  return Fill(joined, values.outcome.notes.empty() ? Note() : values.outcome.notes.front(), values);
}

}  // namespace test
