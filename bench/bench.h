// Speed figures. Each is the ratio of two times taken in the same run, so it means the same on any machine.
// Times are processor times, which other work on the machine disturbs far less than it does the clock.
//
// A subject is one source file of this folder:
//
//   const bench::Subject subject("name", [] { bench::Compare("work / yardstick", 2, work, yardstick); });
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Milliseconds = std::chrono::duration<double, std::milli>;
using Work = std::function<void()>;

struct Subject {
  Subject(std::string name, Work run);
};

// Runs the two in turn, several times, and prints the median of the rounds' ratios beside the most that it may be.
void Compare(std::string_view figure, double target, const Work& work, const Work& yardstick);

// Two times taken one right after the other, and so under the same load.
struct Round {
  Milliseconds work;
  Milliseconds yardstick;
};

// The parts of Compare(), for a subject that takes its own times, or has a figure that is no ratio.
Milliseconds Time(const Work& work);
void ReportRatio(std::string_view figure, double target, std::vector<Round> rounds);
void Report(std::string_view figure, double target, double value, std::string_view remark);

// The yardstick for printing: a PDF file with that text in one font, and nothing else. Needs a gui::Application.
Work BarePage(const std::string& file, std::string_view text);

// A provider's example TX2, with its first RPS repeated under the numbers 1 to `count`.
std::string Tx2Batch(const std::string& provider, int count);
// The XML of a TX2 file, by that section of the provider's installed mapping file.
std::string Tx2ToXml(const std::string& provider, const std::string& tx2_file, std::string_view section = "ENVIAR");

}  // namespace bench
