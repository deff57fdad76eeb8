// Signing each RPS of a batch and then the batch, from text to text.
#include <fmt/core.h>

#include "bench/bench.h"
#include "olmarc/Olmarc.h"
#include "platform/crypto/certificate_store.h"
#include "tests/pki/pki.h"
#include "tests/support/folders.h"

namespace {

constexpr int kRpsCount = 500;
constexpr int kFieldsPerRps = 50;

void Run() {
  const test::TempFolder folder;
  test::Pki().Install(folder.Path());
  const auto certificate = platform::crypto::CertificateStore(folder.Path("Certificados"))
                               .Open(test::kCertificateName, {test::kCertificatePassword});

  // Each field is 39 bytes, so an RPS carries 1950 bytes of them and the batch close to a
  // megabyte.
  std::string fields;
  for (int i = 0; i < kFieldsPerRps; ++i) fields += "<ValorServicos>12345.67</ValorServicos>";
  std::vector<std::string> ids;
  std::string batch = R"(<Envio xmlns="urn:nfse"><LoteRps Id="L1">)";
  for (int i = 0; i < kRpsCount; ++i) {
    ids.push_back(fmt::format("R{}", i));
    batch += fmt::format(R"(<Rps><InfRps Id="{}">{}</InfRps></Rps>)", ids.back(), fields);
  }
  batch += "</LoteRps></Envio>";

  // Parses anew in every round, because signing changes the document.
  const auto sign = [&] {
    auto document = platform::xml::Document::Parse(batch);
    const nfse::Olmarc signer(certificate);
    signer.AssinarTodos(document, ids);
    // The batch comes last: L1 contains every RPS, and a change inside it after its signature
    // would no longer match the digest.
    signer.Assinar(document, "L1");
    document.Xml();
  };
  bench::Compare(fmt::format("signing {} RPS and their batch / the bare RSA operations", kRpsCount), 2, sign, [&] {
    // Runs 501 times, once for each RPS and once for the batch. With a target of 2, all the XML
    // work together may cost as much as the RSA operations themselves.
    for (int i = 0; i <= kRpsCount; ++i) certificate->SignSha1("digest");
  });
}

const bench::Subject subject("signing", Run);

}  // namespace
