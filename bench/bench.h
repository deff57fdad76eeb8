// Speed figures. Each is the ratio of two times taken in the same run, so it means the same on any machine.
//
// A subject is one source file of this folder:
//
//   const bench::Subject subject("name", [] { bench::Compare("work / yardstick", 2, work, yardstick); });
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace bench {

using Work = std::function<void()>;

struct Subject {
  Subject(std::string name, Work run);
};

// Runs the two in turn, several times, and prints the ratio of their best times beside the most that it may be.
void Compare(std::string_view figure, double target, const Work& work, const Work& yardstick);

// A provider's example TX2, with its first RPS repeated under the numbers 1 to `count`.
std::string Tx2Batch(const std::string& provider, int count);
// The XML of a TX2 file, by that section of the provider's installed mapping file.
std::string Tx2ToXml(const std::string& provider, const std::string& tx2_file, std::string_view section = "ENVIAR");

}  // namespace bench
