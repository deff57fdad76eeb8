/*
 * Keeps the issued notes in memory and answers requests from them. Issue appends the notes of an
 * accepted batch, the three queries return copies of those that match, and Cancel changes a stored
 * note in place, so later queries show it as cancelled. A refusal is an Outcome with a code and a
 * message, not an exception.
 */
#include "tests/municipality/ledger.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "platform/text/date_time.h"
#include "platform/text/text.h"
#include "tests/municipality/paths.h"

namespace test {
namespace {

// Each accepted batch raises the protocol by one, and all notes of a batch share it: 900001, then
// 900002.
constexpr int kFirstProtocol = 900001;

Outcome Rejected(std::string code, std::string message) {
  return {.rejection = Rejection{std::move(code), std::move(message)}};
}

// Some services pad their numbers with zeros.
bool SameNumber(const std::string& a, const std::string& b) {
  // "0015" equals "15"; texts that are not numbers must be identical.
  const auto number = platform::ParseInt(a);
  return a == b || (number && number == platform::ParseInt(b));
}

template <class Predicate>
Outcome Matching(const std::vector<Note>& notes, Predicate predicate, Outcome otherwise) {
  // `otherwise` is returned only when nothing matches, so a successful outcome never carries a
  // rejection.
  Outcome outcome;
  std::ranges::copy_if(notes, std::back_inserter(outcome.notes), predicate);
  return outcome.notes.empty() ? std::move(otherwise) : outcome;
}

}  // namespace

Outcome Ledger::Issue(platform::xml::Node batch, const RpsPaths& paths) {
  // Holds number and series together, so the same number may be used again in another series.
  std::set<std::pair<std::string, std::string>> taken;
  for (const Note& note : notes_) taken.emplace(note.rps_number, note.rps_series);

  const std::string batch_number = TextAt(batch, "NumeroLote");
  Outcome outcome;
  // The notes are gathered in `outcome` and stored only after all checks, so a rejected batch
  // leaves the ledger as it was and uses up no numbers.
  for (const platform::xml::Node record : AllAt(batch, paths.record)) {
    // With first_note_ at 100 and two notes stored, the second RPS of a batch gets 100 + 2 + 1 =
    // 103.
    const std::string number = std::to_string(first_note_ + notes_.size() + outcome.notes.size());
    const Note& note = outcome.notes.emplace_back(Note{.number = number,
                                                       .verification_code = "VERI" + number,
                                                       .protocol = std::to_string(kFirstProtocol + batches_),
                                                       .issued_at = platform::DateTime::Now().IsoDateTime(),
                                                       .rps_number = TextAt(record, paths.number),
                                                       .rps_series = TextAt(record, paths.series),
                                                       .taker = TextAt(record, paths.taker),
                                                       .amount = TextAt(record, paths.amount),
                                                       .batch_number = batch_number,
                                                       .rps = record.Xml()});
    // The insertion both tests and records the pair, so a repetition within the batch is caught as
    // well. An RPS without a number is not checked.
    if (!note.rps_number.empty() && !taken.emplace(note.rps_number, note.rps_series).second) {
      return Rejected("E10", "RPS já informado: " + note.rps_number);
    }
  }
  if (outcome.notes.empty()) return Rejected("E71", "O lote não contém nenhum RPS (" + paths.record + ")");
  const platform::xml::Node count = At(batch, "QuantidadeRps");
  // A batch that states no count is accepted; one that does may pad it, so "02" fits two notes.
  if (count && !SameNumber(count.Text(), std::to_string(outcome.notes.size()))) {
    return Rejected("E69", "Quantidade de RPS incorreta");
  }
  ++batches_;
  last_batch_ = batch.Xml();
  notes_.insert(notes_.end(), outcome.notes.begin(), outcome.notes.end());
  return outcome;
}

Outcome Ledger::ByProtocol(const std::string& protocol) const {
  return Matching(
      notes_, [&](const Note& note) { return note.protocol == protocol; },
      Rejected("E86", "Protocolo inexistente: " + protocol));
}

Outcome Ledger::ByRps(const std::string& number, const std::string& series) const {
  return Matching(
      notes_,
      [&](const Note& note) {
        // An empty series matches any, so the outcome may then hold several notes.
        return SameNumber(note.rps_number, number) && (series.empty() || note.rps_series == series);
      },
      Rejected("E89", "Não existe NFS-e emitida para o RPS " + number + " " + series));
}

Outcome Ledger::ByNumber(const std::string& number) const {
  // An empty number selects every note, and the rejection then means that none has been issued.
  return Matching(
      notes_, [&](const Note& note) { return number.empty() || SameNumber(note.number, number); },
      Rejected("E78", "NFS-e inexistente: " + number));
}

Outcome Ledger::Cancel(const std::string& number, platform::xml::Node request) {
  const auto note = std::ranges::find_if(notes_, [&](const Note& each) { return SameNumber(each.number, number); });
  if (note == notes_.end()) return Rejected("E78", "NFS-e inexistente: " + number);
  if (!note->cancelled_at.empty()) return Rejected("E79", "Essa NFS-e já está cancelada");
  note->cancelled_at = platform::DateTime::Now().IsoDateTime();
  note->cancellation = request.Xml();
  // Copied after both changes, so the answer can show the time and the request of the
  // cancellation.
  return {.notes = {*note}};
}

}  // namespace test
