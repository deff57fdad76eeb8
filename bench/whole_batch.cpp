// A whole ProcessarLote, as the first call of a host process, with the embedded Firebird engine and the simulated
// municipality. The time is the host's own: the server runs in this process, and without a display no timer is waited.
#include <fmt/core.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "bench/bench.h"
#include "platform/crypto/certificate_store.h"
#include "platform/gui/gui.h"
#include "tests/application/application.h"
#include "tests/pki/pki.h"
#include "tests/support/programs.h"

namespace {

using bench::Milliseconds;

constexpr int kRounds = 5;
constexpr int kBatch = 1;

struct Cost {
  bench::Round times;
  double megabytes;
};

// Runs one host process on a fresh application, then times the yardstick for the same batch in
// this process. Throws unless the host succeeded and left one PDF per RPS, since a failed run
// would look cheap.
Cost Send(const test::HostOptions& options, int count) {
  test::Application app(options);
  std::vector<test::Application::RpsRow> rows;
  // Ids start at 1 because the timed host always sends the batch of row 1.
  for (int number = 1; number <= count; ++number) rows.push_back({.id = number, .number = number});
  app.AddBatch(kBatch, bench::Tx2Batch(options.provider, count), rows);
  std::filesystem::copy_file(NFSE_TIMED_HOST, app.Path("host"), std::filesystem::copy_options::overwrite_existing);

  const auto host = app.Start({});
  if (host->Wait() != 0 || std::ssize(app.Pdfs(kBatch)) != count)
    throw std::runtime_error(host->Errors() + app.ErrorLog());
  double milliseconds = 0;
  double kilobytes = 0;
  // The order in which the timed host prints them: milliseconds, then kilobytes.
  std::istringstream(host->Output()) >> milliseconds >> kilobytes;

  // Counted in the first request that the service received, so the yardstick does as many RSA
  // operations as that request has signatures.
  const size_t signatures = app.Service().Exchanges().front().signatures.size();
  const auto certificate = platform::crypto::CertificateStore(app.Path("Certificados"))
                               .Open(test::kCertificateName, {test::kCertificatePassword});
  const std::string text =
      test::PdfText(app.BatchPath("Lote1/NFSe_" + app.Rps(count).Text("RET_NFSE_NUMERO") + ".pdf"));
  const bench::Work page = bench::BarePage(app.Path("bare.pdf"), text);
  const Milliseconds bare = bench::Time([&] {
    for (size_t i = 0; i < signatures; ++i) certificate->SignSha1("digest");
    // One bare page for each note, all with the text of the last note's PDF.
    for (int i = 0; i < count; ++i) page();
  });
  return {{Milliseconds(milliseconds), bare}, kilobytes / 1024};
}

void Run() {
  const platform::gui::Application application(platform::gui::Application::Use::kPainting);
  const test::HostOptions options{.provider = "ABRASF22", .dialect = test::Abrasf2()};
  std::vector<bench::Round> small;
  std::vector<bench::Round> large;
  std::vector<bench::Round> growth;
  double megabytes = 0;
  // Small and large batches alternate, so that each growth ratio compares two neighbouring runs.
  for (int round = 0; round < kRounds; ++round) {
    small.push_back(Send(options, 50).times);
    const Cost cost = Send(options, 500);
    large.push_back(cost.times);
    // Here the yardstick is the small batch's host time, not its bare operations.
    growth.push_back({large.back().work, small.back().work});
    // The peak is the worst of all rounds, while the ratios are medians.
    megabytes = std::max(megabytes, cost.megabytes);
  }
  bench::ReportRatio("50 RPS / their bare RSA operations and PDF pages", 3, small);
  bench::ReportRatio("500 RPS / their bare RSA operations and PDF pages", 3, large);
  bench::ReportRatio("500 RPS / 50 RPS", 12, growth);
  bench::Report("the host's peak memory for 500 RPS", 250, megabytes, "MB");
}

const bench::Subject subject("whole_batch", Run);

}  // namespace
