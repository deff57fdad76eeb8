// The municipality quotes every secret of the settings back in its refusal of each operation that the row offers: as
// its markup escapes it, and raw, where the certificate's password "&" and ";" then read as a reference to an entity.
// Neither reaches the journal, the window or the error log, whichever entry of the settings holds the secret.
#include <fmt/core.h>
#include <gmock/gmock.h>

#include "tests/journey/row_host.h"
#include "tests/journey/rows/set_up.h"
#include "tests/pki/pki.h"

namespace test {
namespace {

using testing::AnyOf;
using testing::HasSubstr;
using testing::Not;

// Its part after "&" is what an answer that quotes it raw refers to as an entity.
constexpr char kPassword[] = "Muito&Forte2024;";
constexpr char kAfterAmpersand[] = "Forte2024";
constexpr char kRefused[] = "Credenciais recusadas:";

// The escaping of the answer that quotes the password taken off once, where the message is carried escaped too.
std::string QuotedRaw(std::string body) {
  const std::string once = platform::xml::Escape(kPassword);
  const std::string twice = platform::xml::Escape(once);
  return platform::Contains(body, twice) ? platform::ReplaceAll(body, twice, once)
                                         : platform::ReplaceAll(body, once, kPassword);
}

class QuotedSecrets : public testing::TestWithParam<Journey> {
 protected:
  void SetUp() override {
    PrepareHost(row_, app_);
    Municipality::Authority().Install(app_.Path(), kCertificateName, kPassword);
    app_.SetConfig("SenhaCertificado", kPassword);
    // The settings' own secrets; a value that the library derives from them is not quoted.
    for (const std::string& secret : SecretsOf(row_)) {
      if (platform::Contains(row_.extras, secret)) secrets_.push_back(secret);
    }
    secrets_.emplace_back(kPassword);
  }

  void TearDown() override {
    if (HasFailure()) fmt::print(stderr, "{}\n", app_.Report());
  }

  // The send is answered as `sent` holds, once the municipality has answered it; unless `sent` is null.
  void AnswerTheSend(Reply* sent) {
    if (!sent) return;
    app_.Service().HandleNext([sent](const Exchange&, const std::function<Reply()>& serve) {
      if (sent->body.empty()) *sent = serve();
      return *sent;
    });
  }

  // The next request, after the send where `sent` is given, is refused with a message that quotes every secret; and
  // what the call journaled and showed.
  std::string RefusedQuoting(const Call& call, bool raw, Reply* sent) {
    const std::string message = fmt::format("{} {}", kRefused, platform::Join(secrets_, " "));
    Municipality& service = app_.Service();
    AnswerTheSend(sent);
    service.HandleNext([&service, message, raw](const Exchange& exchange, const std::function<Reply()>& serve) {
      service.RejectNext(exchange.kind, "E5", message);
      Reply reply = serve();
      if (raw) reply.body = QuotedRaw(reply.body);
      return reply;
    });
    return JournaledAndShown(app_, call) + app_.ErrorLog();
  }

  void ExpectNoSecret(const Call& call, Reply* sent = nullptr) {
    for (const bool raw : {false, true}) {
      SCOPED_TRACE(raw ? "quoted raw" : "quoted as markup escapes it");
      const std::string said = RefusedQuoting(call, raw, sent);
      EXPECT_THAT(said, AnyOf(HasSubstr(kRefused), HasSubstr("não é válida")));
      EXPECT_THAT(said, Not(HasSubstr(kAfterAmpersand)));
      for (std::string secret : secrets_) {
        for (int escapes = 0; escapes < 3; ++escapes, secret = platform::xml::Escape(secret)) {
          EXPECT_THAT(said, Not(HasSubstr(secret)));
        }
      }
    }
  }

  const Journey& row_ = GetParam();
  Application app_{HostOptionsOf(row_)};
  std::vector<std::string> secrets_;
};

TEST_P(QuotedSecrets, ReachNoPersonInTheRefusalOfAnyOperation) {
  const Call send = ProcessarLote(kFirstRow, {.synchronous = row_.synchronous});
  {
    SCOPED_TRACE("the send");
    ExpectNoSecret(send);
  }
  AddRowsOf(row_, app_.Service().Exchanges().at(0).message, app_);
  Reply sent;
  if (!row_.synchronous && row_.refuses_batch.empty()) {
    SCOPED_TRACE("the batch's consultation");
    ExpectNoSecret(send, &sent);
    AnswerTheSend(&sent);
  }
  app_.Run(send);
  ASSERT_FALSE(app_.Service().Notes().empty()) << "The municipality issued no note";
  const Note note = app_.Service().Notes().at(0);
  if (!row_.refuses_batch.empty()) app_.Run(ConsultaNFSe(note.rps_number.empty() ? "1" : note.rps_number));

  if (row_.refuses_consultation.empty()) {
    SCOPED_TRACE("the consultation");
    ExpectNoSecret(ConsultaNFSe(note.rps_number.empty() ? "1" : note.rps_number));
  }
  if (row_.refuses_cancellation.empty()) {
    SCOPED_TRACE("the cancellation");
    ExpectNoSecret(CancelarNota(kFirstRow, FilledFor(row_.cancel_key, note, ""), IbgeCodeOf(app_)));
  }
}

INSTANTIATE_TEST_SUITE_P(Providers, QuotedSecrets, testing::ValuesIn(Journeys()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace test
