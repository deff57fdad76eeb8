// From a TX2 file to XML, with the mapping file and the schema read anew each time, as a generate command does it.
#include <fmt/core.h>

#include "bench/bench.h"
#include "platform/xml/document.h"
#include "tests/support/folders.h"

namespace {

void Run() {
  const test::TempFolder folder;
  for (const std::string provider : {"ABRASF", "ABRASF22"}) {
    const auto measure = [&](int count) {
      const std::string file = folder.Write(fmt::format("{}.tx2", count), bench::Tx2Batch(provider, count));
      const std::string xml = bench::Tx2ToXml(provider, file);
      bench::Work convert = [&provider, file] { bench::Tx2ToXml(provider, file); };
      bench::Compare(fmt::format("{}, {} RPS / libxml2 parsing and writing the result", provider, count), 5, convert,
                     [&] { platform::xml::Document::Parse(xml).Xml(); });
      return convert;
    };
    const bench::Work small = measure(50);
    bench::Compare(provider + ", 500 RPS / 50 RPS", 12, measure(500), small);
  }
}

const bench::Subject subject("tx2", Run);

}  // namespace
