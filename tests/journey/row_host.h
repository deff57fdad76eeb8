// The host that both journey tables give each row: the row's settings, its Extras stored for every operation, the
// example batch as batch 1 and the issuer in CLIENTE. The database gets the RPS rows once a send has shown them.
#pragma once

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/application/application.h"
#include "tests/journey/rows/row.h"
#include "tests/journey/rows/set_up.h"

namespace test {

void PrintTo(const Journey& journey, std::ostream* out);

inline constexpr int kBatch = 1;
// The NFSE_RPS row of the batch's first RPS; the others follow it.
inline constexpr int kFirstRow = 10;

// The row's host options, where an operation that states no number of signatures must have none.
HostOptions StrictOptions(const Journey& journey);

// Writes the row's settings, parameters, batch and issuer into the application's folder and database. The batch is
// the row's example, or `tx2` where it is given.
void PrepareHost(const Journey& journey, Application& app, const std::string& tx2 = "");

// A test of one row: its host is prepared before, and its report is printed after a failure.
class RowTest : public testing::TestWithParam<Journey> {
 protected:
  explicit RowTest(HostOptions (*options)(const Journey&) = HostOptionsOf) : app_(options(row_)) {}
  void SetUp() override { PrepareHost(row_, app_); }
  void TearDown() override {
    if (HasFailure()) fmt::print(stderr, "{}\n", app_.Report());
  }

  const Journey& row_ = GetParam();
  Application app_;
  Municipality& service_ = app_.Service();
};

// Gives each RPS of the batch, as it was sent, a row of NFSE_RPS, from kFirstRow on.
void AddRowsOf(const Journey& journey, const std::string& batch, Application& app);

// Sends the batch once to be refused, so that the municipality shows it as it was sent, and gives its RPS their rows:
// the batch, or empty, with a failure, where none reached the municipality.
std::string ShowTheBatch(const Journey& journey, Application& app);

// Runs the call: the rows that it added to the journal, a line each, then what it showed; `result` gets its result.
std::string JournaledAndShown(Application& app, const Call& call, bool* result = nullptr);

// The IBGE code of the application's municipality; 0 when nfseLocais.ini has none.
int IbgeCodeOf(const Application& app);

// What no log, journal row or message may hold: the row's secrets, the certificate's password, and the values of the
// Extras whose names hold "senha", "password", "token" or "chave".
std::vector<std::string> SecretsOf(const Journey& journey);

// A template of the row (see canned_answer.h) for the note of the batch, as plain text.
std::string FilledFor(const std::string& text, const Note& note, const std::string& batch);

}  // namespace test
