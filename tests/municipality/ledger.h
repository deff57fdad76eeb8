// The simulated municipality's books: which RPS became which note, whatever the message model.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xml/document.h"
#include "tests/municipality/dialect.h"

namespace test {

// The company name that the municipality has on file for every provider.
inline constexpr char kProviderName[] = "Prestadora Simulada de Serviços Ltda";

// Notes are numbered from 7001 unless told otherwise, with the verification codes "VERI7001" and so on; protocols from
// 900001.
struct Note {
  std::string number;
  std::string verification_code;
  std::string protocol;
  std::string issued_at;
  std::string rps_number;
  std::string rps_series;
  std::string taker;
  std::string amount;
  std::string batch_number;
  std::string rps;           // The record as it came.
  std::string cancelled_at;  // Empty while the note stands.
  std::string cancellation;  // The request that cancelled it.
};

struct Rejection {
  std::string code;
  std::string message;
};

// What a request comes to: a rejection, or the notes that it concerns.
struct Outcome {
  std::optional<Rejection> rejection;
  std::vector<Note> notes;
  bool in_processing = false;
};

class Ledger {
 public:
  // Issues a note for every RPS of the batch, or none: an RPS that has one already rejects the whole batch.
  Outcome Issue(platform::xml::Node batch, const RpsPaths& paths);

  Outcome ByProtocol(const std::string& protocol) const;
  // An empty series matches any.
  Outcome ByRps(const std::string& number, const std::string& series) const;
  // Every note for an empty number.
  Outcome ByNumber(const std::string& number) const;
  Outcome Cancel(const std::string& number, platform::xml::Node request);
  // The number of the next note, when none has been issued yet.
  void NumberFrom(int first) { first_note_ = first; }

  const std::vector<Note>& Notes() const { return notes_; }
  // The last batch accepted.
  const std::string& LastBatch() const { return last_batch_; }

 private:
  std::vector<Note> notes_;
  std::string last_batch_;
  int batches_ = 0;
  int first_note_ = 7001;
};

}  // namespace test
