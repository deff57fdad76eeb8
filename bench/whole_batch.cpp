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

constexpr int kRounds = 3;
constexpr int kSmallPerRound = 2;
constexpr int kBatch = 1;

// The best times of the rounds, and the worst memory.
struct Cost {
  Milliseconds call = Milliseconds::max();
  Milliseconds bare = Milliseconds::max();
  double megabytes = 0;
};

void Send(const test::HostOptions& options, int count, Cost& cost) {
  test::Application app(options);
  std::vector<test::Application::RpsRow> rows;
  for (int number = 1; number <= count; ++number) rows.push_back({.id = number, .number = number});
  app.AddBatch(kBatch, bench::Tx2Batch(options.provider, count), rows);
  std::filesystem::copy_file(NFSE_TIMED_HOST, app.Path("host"), std::filesystem::copy_options::overwrite_existing);

  const auto host = app.Start({});
  if (host->Wait() != 0 || std::ssize(app.Pdfs(kBatch)) != count)
    throw std::runtime_error(host->Errors() + app.ErrorLog());
  double milliseconds = 0;
  double kilobytes = 0;
  std::istringstream(host->Output()) >> milliseconds >> kilobytes;
  cost.call = std::min(cost.call, Milliseconds(milliseconds));
  cost.megabytes = std::max(cost.megabytes, kilobytes / 1024);

  const size_t signatures = app.Service().Exchanges().front().signatures.size();
  const auto certificate = platform::crypto::CertificateStore(app.Path("Certificados"))
                               .Open(test::kCertificateName, {test::kCertificatePassword});
  const std::string text =
      test::PdfText(app.BatchPath("Lote1/NFSe_" + app.Rps(count).Text("RET_NFSE_NUMERO") + ".pdf"));
  const bench::Work page = bench::BarePage(app.Path("bare.pdf"), text);
  cost.bare = std::min(cost.bare, bench::Time([&] {
                         for (size_t i = 0; i < signatures; ++i) certificate->SignSha1("digest");
                         for (int i = 0; i < count; ++i) page();
                       }));
}

void Measure(const test::HostOptions& options) {
  Cost small;
  Cost large;
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < kSmallPerRound; ++i) Send(options, 50, small);
    Send(options, 500, large);
  }
  const std::string& provider = options.provider;
  bench::ReportRatio(provider + ", 50 RPS / their bare RSA operations and PDF pages", 3, small.call, small.bare);
  bench::ReportRatio(provider + ", 500 RPS / their bare RSA operations and PDF pages", 3, large.call, large.bare);
  bench::ReportRatio(provider + ", 500 RPS / 50 RPS", 12, large.call, small.call);
  bench::Report(provider + ", 500 RPS: the host's peak memory", 250, large.megabytes, "MB");
}

const bench::Subject subject("whole_batch", [] {
  const platform::gui::Application application(platform::gui::Application::Use::kPainting);
  Measure({.provider = "ABRASF22", .dialect = test::Abrasf2()});
});

}  // namespace
