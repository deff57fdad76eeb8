// From a note's XML to its PDF file, inside one Qt application as a send has it.
#include <fmt/core.h>

#include "Componente/Impressao/NfsePrint.h"
#include "Componente/zunNFSe.h"
#include "bench/bench.h"
#include "platform/gui/gui.h"
#include "platform/text/text.h"
#include "tests/host/host.h"
#include "tests/support/programs.h"

namespace {

// A component whose note has its RPS among `count` in the request log.
class Printer {
 public:
  // Writes a log of `count` RPS and an index file whose name carries the number and series of the
  // last one, ending in _50_S50_1.txt for 50. The series contains the count, which keeps the files
  // and notes of two printers on one host apart.
  Printer(const test::Host& host, int count) : pdf_(host.Path("note.pdf")) {
    const std::string note = platform::ReadText(test::SourcePath("tests/print/notas/abrasf1.xml"));
    const auto numbered = [&](int number) {
      return platform::ReplaceFirst(note, ">58</Numero><Serie>NF<",
                                    fmt::format(">{}</Numero><Serie>S{}<", number, count));
    };
    std::string batch;
    for (int number = 1; number <= count; ++number)
      batch += platform::ReplaceAll(numbered(number), "InfNfse", "InfRps");
    const std::string log =
        host.Write(fmt::format("Log/{}.xml", count), "<Body><![CDATA[<L>" + batch + "</L>]]></Body>");
    host.Write(fmt::format("XmlImpressao/11222333000181_{0}_S{0}_1.txt", count), log);
    // The note to print is the last RPS of the log.
    note_ = numbered(count);
    nfse_.LoadConfig("");
    nfse_.ConfiguracoesImpressao().ModoImpressao = nfse::printNFSe;
  }

  void Export() { nfse_.Impressao().Exportar(note_, "", pdf_); }

 private:
  std::string pdf_;
  std::string note_;
  nfse::TzunNFSe nfse_;
};

void Run() {
  const test::Host host;
  const platform::gui::Application application(platform::gui::Application::Use::kPainting);
  Printer small(host, 50);
  Printer large(host, 500);
  // One untimed export each, so that first-use costs stay out of the figures. Both write the same
  // note.pdf, and the yardstick's text is read from it next, so the small one goes last.
  large.Export();
  small.Export();
  const bench::Work bare = bench::BarePage(host.Path("bare.pdf"), test::PdfText(host.Path("note.pdf")));

  bench::Compare(
      "a note's PDF / a bare QPdfWriter page of its text", 3, [&] { small.Export(); }, bare);
  // The large log has ten times the RPS, so a target of 1.1 leaves almost no room for work that
  // grows with the batch.
  bench::Compare(
      "a further note of a batch of 500 RPS / of 50 RPS", 1.1, [&] { large.Export(); }, [&] { small.Export(); });
}

const bench::Subject subject("print", Run);

}  // namespace
