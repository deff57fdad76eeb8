/*
 * Collects the subjects that static Subject objects register, runs those named on the command line
 * and turns their times into figures. Compare() gathers rounds with Time() and hands them to
 * ReportRatio(), which picks the median round and passes it on to Report(). A miss only sets a
 * shared flag, so the remaining figures are still taken, and main() turns the flag into the exit
 * status.
 */
#include "bench/bench.h"

#include <fmt/core.h>

#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <ctime>
#include <exception>
#include <map>
#include <set>

#include "Dados/zunNFSeDataset.h"
#include "platform/gui/gui.h"
#include "platform/text/text.h"
#include "tests/support/folders.h"

namespace bench {
namespace {

constexpr size_t kFewestRounds = 5;
constexpr Milliseconds kTimePerFigure{1000};

bool missed = false;

// A static inside the function, since subjects in other source files register during static
// initialization, whose order across files is not defined. Being a map, it also runs the subjects
// in the order of their names.
std::map<std::string, Work>& Subjects() {
  static std::map<std::string, Work> subjects;
  return subjects;
}

}  // namespace

Subject::Subject(std::string name, Work run) { Subjects().emplace(std::move(name), std::move(run)); }

void Compare(std::string_view figure, double target, const Work& work, const Work& yardstick) {
  std::vector<Round> rounds;
  // Goes on until both limits are met. A pair that takes 10 ms together gets about 100 rounds; one
  // that takes 400 ms gets 5, though a second has passed after the third.
  for (Milliseconds spent{}; rounds.size() < kFewestRounds || spent < kTimePerFigure;) {
    const Round& round = rounds.emplace_back(Round{Time(work), Time(yardstick)});
    spent += round.work + round.yardstick;
  }
  ReportRatio(figure, target, std::move(rounds));
}

Milliseconds Time(const Work& work) {
  const std::clock_t start = std::clock();
  work();
  // The quotient is in seconds; the return type converts it to milliseconds.
  return std::chrono::duration<double>(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
}

void ReportRatio(std::string_view figure, double target, std::vector<Round> rounds) {
  // Whole rounds are sorted, not the two times apart, so the times printed belong to the ratio
  // printed. Of 5 rounds the third is taken, of 6 the fourth; there must be at least one.
  std::ranges::sort(rounds, {}, [](const Round& round) { return round.work / round.yardstick; });
  const auto [work, yardstick] = rounds[rounds.size() / 2];
  Report(figure, target, work / yardstick, fmt::format("{:.2f} / {:.2f} ms", work.count(), yardstick.count()));
}

void Report(std::string_view figure, double target, double value, std::string_view remark) {
  // A value equal to the target still passes.
  missed |= value > target;
  fmt::print("  {:<64}{:6.2f}  at most {:<3} {:<6} ({})\n", figure, value, target, value > target ? "MISSED" : "ok",
             remark);
}

Work BarePage(const std::string& file, std::string_view text) {
  // Holds its own copies of both texts, so the work may outlive the arguments. The painter is
  // declared after the writer and so ends first, while its device still exists.
  return [file = platform::gui::ToQString(file), text = platform::gui::ToQString(text)] {
    QPdfWriter writer(file);
    QPainter painter(&writer);
    painter.setFont(QFont("Liberation Sans", 9));
    painter.drawText(painter.viewport(), Qt::TextWordWrap, text);
  };
}

std::string Tx2Batch(const std::string& provider, int count) {
  using platform::ReplaceFirst;
  const std::string example = platform::ReadText(test::SourcePath("examples/tx2/" + provider + ".tx2"));
  const size_t first = example.find("INCLUIRRPS");
  // One RPS reaches from the first marker to just before the second; the rest of the example is
  // dropped. With a count of 3 the header says QuantidadeRps=3 and the RPS become R1, R2 and R3.
  const std::string rps = example.substr(first, example.find("INCLUIRRPS", first + 1) - first);
  std::string batch = ReplaceFirst(example.substr(0, first), "QuantidadeRps=2", fmt::format("QuantidadeRps={}", count));
  for (int number = 1; number <= count; ++number) {
    batch += platform::ReplaceFirstIgnoreCase(ReplaceFirst(rps, "IdRps=R1", fmt::format("IdRps=R{}", number)),
                                              "NumeroRps=1", fmt::format("NumeroRps={}", number));
  }
  return batch;
}

std::string Tx2ToXml(const std::string& provider, const std::string& tx2_file, std::string_view section) {
  nfse::TzunNFSeDataSet data;
  data.SetConfigSection(section);
  data.SetMappingFileName(test::BuildPath("host/Esquemas/" + provider + "/Mapping.txt"));
  data.CarregarConfiguracao();
  data.CarregarArquivoTX2(tx2_file);
  return data.ObterXml();
}

}  // namespace bench

// Runs the subjects named, or all of them. Fails when a figure misses its target.
int main(int argc, char** argv) try {
  std::set<std::string> names(argv + 1, argv + argc);
  const bool all = names.empty();
  for (const auto& [name, run] : bench::Subjects()) {
    // Erasing doubles as the lookup: whatever is left in the set after the loop was never
    // registered, and makes the run fail.
    if (names.erase(name) == 0 && !all) continue;
    fmt::print("{}\n", name);
    run();
  }
  for (const std::string& name : names) fmt::print(stderr, "There is no subject {}.\n", name);
  return bench::missed || !names.empty() ? 1 : 0;
} catch (const std::exception& error) {
  std::fputs(error.what(), stderr);
  return 1;
}
