// From a TX2 file to XML, with the mapping file and the schema read anew each time, as a generate command does it.
#include <fmt/core.h>

#include "Dados/zunNFSeDataset.h"
#include "bench/bench.h"
#include "platform/xml/document.h"
#include "tests/support/folders.h"

namespace {

std::string Convert(const std::string& provider, const std::string& tx2_file) {
  nfse::TzunNFSeDataSet data;
  data.SetMappingFileName(test::BuildPath("host/Esquemas/" + provider + "/Mapping.txt"));
  data.CarregarConfiguracao();
  data.CarregarArquivoTX2(tx2_file);
  return data.ObterXml();
}

void Run() {
  const test::TempFolder folder;
  for (const std::string provider : {"ABRASF", "ABRASF22"}) {
    const auto measure = [&](int count) {
      const std::string file = folder.Write(fmt::format("{}.tx2", count), bench::Tx2Batch(provider, count));
      const std::string xml = Convert(provider, file);
      const bench::Work convert = [&provider, file] { Convert(provider, file); };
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
