// The flags of the answers, for every provider of the journey table, each in its own message model. Where a published
// schema types a flag as xs:boolean, "1" and "0" say the same as "true" and "false", and white space around them
// counts for nothing; any other text says neither.
#include <fmt/core.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "tests/journey/row_host.h"
#include "tests/municipality/host_settings.h"

namespace test {
namespace {

using testing::IsEmpty;
using testing::Not;

// The providers whose simulated answers hold a flag of that name, which their published schema types as xs:boolean.
const std::map<std::string, std::string, platform::LessIgnoreCase> kFlagOf = {
    {"AUAD", "Sucesso"}, {"BLUMENAU", "Sucesso"}, {"Conam", "Retorno"},    {"DEVEL", "Sucesso"},
    {"DSF", "Sucesso"},  {"GINFES", "Sucesso"},   {"INTERSOL", "Sucesso"}, {"SaoPaulo", "Sucesso"},
};

// Where the simulated confirmation leaves out the flag that the service's may hold.
const std::map<std::string, std::pair<std::string, std::string>, platform::LessIgnoreCase> kAddedFlag = {
    {"AUAD",
     {"<InfConfirmacaoCancelamento/>",
      "<InfConfirmacaoCancelamento><Sucesso>true</Sucesso>"
      "</InfConfirmacaoCancelamento>"}},
};

// The providers whose flag is also taken in capitals, as it always was.
const std::set<std::string, platform::LessIgnoreCase> kInAnyCase = {"Conam"};

std::string Flag(const std::string& name, const std::string& value) {
  return fmt::format("<{0}>{1}</{0}>", name, value);
}

// A row, and the spelling of the flag that its answers give in place of "true".
struct Case {
  Journey row;
  std::string value;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.row.name << " \"" << c.value << '"'; }

class Flags {
 protected:
  explicit Flags(const Journey& row) : row_(row) {
    PrepareHost(row_, app_);
    if (const auto flag = kFlagOf.find(row_.provider); flag != kFlagOf.end()) flag_ = flag->second;
  }

  // The service's answers from now on, with the flag that says true spelt as `value`.
  void SpellTrue(const std::string& value) {
    Dialect dialect = StrictOptions(row_).dialect;
    if (const auto added = kAddedFlag.find(row_.provider); added != kAddedFlag.end()) {
      dialect.answer_edits.push_back(added->second);
    }
    if (!flag_.empty()) dialect.answer_edits.push_back({Flag(flag_, "true"), Flag(flag_, value)});
    service_.SetDialect(dialect);
  }

  // Whether an answer since the `first` exchange holds the flag spelt as `value`.
  bool Answered(size_t first, const std::string& value) {
    const std::vector<Exchange> exchanges = service_.Exchanges();
    return std::any_of(exchanges.begin() + static_cast<ptrdiff_t>(std::min(first, exchanges.size())), exchanges.end(),
                       [&](const Exchange& exchange) {
                         return !flag_.empty() && platform::Contains(exchange.answer, Flag(flag_, value));
                       });
  }

  // A rejected send shows the batch, whose RPS then get their rows; the next send stores the first row's note, or
  // leaves it to a consultation.
  void StoreTheFirstNote() {
    batch_ = ShowTheBatch(row_, app_);
    ASSERT_FALSE(batch_.empty());
    app_.RunAll({Send()});
    ASSERT_THAT(service_.Notes(), Not(IsEmpty()));
    note_ = service_.Notes().front();
    if (!row_.refuses_batch.empty()) app_.RunAll({ConsultaNFSe(note_.rps_number)});
    ASSERT_EQ(Column("RET_NFSE_NUMERO"), note_.number) << "The note was not stored";
  }

  Call Send() const { return ProcessarLote(kFirstRow, {.synchronous = row_.synchronous}); }
  Call Cancel() const { return CancelarNota(kFirstRow, FilledFor(row_.cancel_key, note_, batch_), IbgeCodeOf(app_)); }
  std::string Column(const char* name) { return app_.Rps(kFirstRow).Text(name); }

  const Journey& row_;
  Application app_{StrictOptions(row_)};
  Municipality& service_ = app_.Service();
  std::string flag_;
  std::string batch_;
  Note note_;
};

class BooleanTest : public testing::TestWithParam<Journey>, public Flags {
 protected:
  BooleanTest() : Flags(GetParam()) {}
  void TearDown() override {
    if (HasFailure()) fmt::print(stderr, "{}\n", app_.Report());
  }
};

// Every answer of the journey says true as "1" between white space: the protocol, the notes and the cancellation are
// all taken as they are when it says "true".
TEST_P(BooleanTest, OneBetweenWhiteSpaceIsTrue) {
  constexpr char kOne[] = "\n 1 ";
  SpellTrue(kOne);
  ASSERT_NO_FATAL_FAILURE(StoreTheFirstNote());
  if (row_.refuses_cancellation.empty()) {
    app_.RunAll({Cancel()});
    EXPECT_NE(Column("RET_NFSE_DATA_CANCELAMENTO"), "") << "The cancellation was not recorded";
  }
  EXPECT_EQ(Answered(0, kOne), kFlagOf.contains(row_.provider))
      << "Name the flag of the provider's answers in kFlagOf, or take it out";
}

INSTANTIATE_TEST_SUITE_P(Providers, BooleanTest, testing::ValuesIn(Journeys()),
                         [](const auto& info) { return info.param.name; });

// What a cancellation's flag may say, and whether it then confirms the cancellation.
const std::vector<std::pair<std::string, bool>> kSpellings = {
    {" true ", true}, {"1", true},     {"false", false}, {" 0 ", false},
    {"False", false}, {"TRUE", false}, {"", false},      {"yes", false},
};

// Each row of a provider of kFlagOf that offers cancellation, with each spelling.
std::vector<Case> CancellationCases() {
  std::vector<Case> cases;
  for (const Journey& row : Journeys()) {
    if (!row.refuses_cancellation.empty() || !kFlagOf.contains(row.provider)) continue;
    for (const auto& [value, holds] : kSpellings) cases.push_back({row, value});
  }
  return cases;
}

class CancellationFlagTest : public testing::TestWithParam<Case>, public Flags {
 protected:
  CancellationFlagTest() : Flags(GetParam().row) {}
  void TearDown() override {
    if (HasFailure()) fmt::print(stderr, "{}\n", app_.Report());
  }
};

// A confirmation whose flag says false, or says nothing that a boolean may say, is not recorded.
TEST_P(CancellationFlagTest, OnlyAFlagThatSaysTrueConfirms) {
  const std::string& value = GetParam().value;
  const bool holds = std::ranges::find(kSpellings, std::pair{value, true}) != kSpellings.end() ||
                     (kInAnyCase.contains(row_.provider) && platform::EqualsIgnoreCase(platform::Trim(value), "true"));
  ASSERT_NO_FATAL_FAILURE(StoreTheFirstNote());
  SpellTrue(value);
  const size_t first = service_.Exchanges().size();
  app_.RunAll({Cancel()});
  ASSERT_TRUE(Answered(first, value)) << service_.Transcript();
  EXPECT_EQ(Column("RET_NFSE_DATA_CANCELAMENTO").empty(), !holds) << "The flag \"" << value << "\"";
}

INSTANTIATE_TEST_SUITE_P(Providers, CancellationFlagTest, testing::ValuesIn(CancellationCases()), [](const auto& info) {
  std::string value = info.param.value;
  std::erase(value, ' ');
  return fmt::format("{}_{}{}", info.param.row.name, info.index % kSpellings.size(), value.empty() ? "empty" : value);
});

TEST(Booleans, EveryFlagNamesAProvider) {
  const auto is_provider = [](const std::string& key) {
    return std::ranges::any_of(Journeys(), [&](const Journey& row) { return row.provider == key; });
  };
  for (const auto& [provider, flag] : kFlagOf) EXPECT_TRUE(is_provider(provider)) << provider;
  for (const auto& [provider, edit] : kAddedFlag) EXPECT_TRUE(kFlagOf.contains(provider)) << provider;
  for (const std::string& provider : kInAnyCase) EXPECT_TRUE(kFlagOf.contains(provider)) << provider;
}

}  // namespace
}  // namespace test
