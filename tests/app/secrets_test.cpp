// The values of a run's secrets are masked in the municipality's messages on their way to a person, and nowhere else:
// what the library reads, stores and prints is what the municipality issued, even where a secret has the letters or
// digits of a CNPJ, a note's number, an amount or a word of a name.

#include <fmt/core.h>
#include <gmock/gmock.h>

#include "tests/app/office.h"
#include "tests/pki/pki.h"

namespace test {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The note number that the municipality gives the first RPS in the cases that need a long one.
constexpr char kLongNumber[] = "123456";

// How the host hands a secret to the library.
struct Holder {
  const char* name;
  void (*give)(Application& app, const std::string& secret);
};

void InTheExtras(Application& app, const std::string& secret) {
  for (const char* parameter : {"PAR_ENVIO", "PAR_CONSU_LOTE", "PAR_CANCELA"})
    app.SetParameter(parameter, "Senha=" + secret);
}

void AsTheCertificatePassword(Application& app, const std::string& secret) {
  Municipality::Authority().Install(app.Path(), kCertificateName, secret);
  app.SetConfig("SenhaCertificado", secret);
}

void AsThePin(Application& app, const std::string& secret) {
  Municipality::Authority().Install(app.Path(), kCertificateName, secret);
  app.SetConfig("SenhaCertificado", "");
  app.SetParameter("PAR_NFSE_PINCONDE", secret);
}

void PrintTo(const Holder& holder, std::ostream* out) { *out << holder.name; }

constexpr Holder kHolders[] = {
    {"Extras", InTheExtras}, {"CertificatePassword", AsTheCertificatePassword}, {"Pin", AsThePin}};

// What of the first note the secret also is, and how the stored note and its printout show it.
struct Likeness {
  const char* name;
  const char* secret;
  const char* in_xml;
  const char* in_pdf;
};

void PrintTo(const Likeness& likeness, std::ostream* out) { *out << likeness.name; }

constexpr Likeness kLikenesses[] = {
    {"IssuersCnpj", "11222333000181", "<Cnpj>11222333000181</Cnpj>", "11.222.333/0001-81"},
    // The issuer's municipal registration is 123456 too.
    {"NoteNumber", kLongNumber, "<Numero>123456</Numero>", "123456"},
    {"Amount", "1500.00", "<ValorServicos>1500.00</ValorServicos>", "1.500,00"},
    {"WordOfTheTradeName", "Simulada", kProviderName, "Simulada"},
};

// With a synchronous send, or with an asynchronous one.
using Case = std::tuple<Holder, Likeness, bool>;

class ASecretLikeANotesValue : public testing::TestWithParam<Case> {
 protected:
  const Holder& holder_ = std::get<0>(GetParam());
  const Likeness& likeness_ = std::get<1>(GetParam());
  const Send send_{.synchronous = std::get<2>(GetParam())};
};

TEST_P(ASecretLikeANotesValue, LeavesTheNoteAsIssuedStoredPrintedAndCancelled) {
  Office office(send_);
  office.Service().NumberNotesFrom(std::stoi(kLongNumber));
  holder_.give(office, likeness_.secret);

  ASSERT_THAT(office.RunAll({ProcessarLote(10, send_), ExportaPDF(10)}), ElementsAre(true, true)) << office.Report();
  ASSERT_EQ(office.Number(10), kLongNumber) << office.Report();
  const std::string xml = office.Rps(10).Text("RET_NFSE_XML");
  EXPECT_THAT(xml, AllOf(HasSubstr(likeness_.in_xml), Not(HasSubstr("***"))));
  EXPECT_THAT(office.Pdfs(57), ElementsAre("NFSe_123456.pdf", "NFSe_123457.pdf"));
  const std::string pdf = office.PdfText(57, kLongNumber);
  EXPECT_THAT(pdf, AllOf(HasSubstr(likeness_.in_pdf), Not(HasSubstr("***"))));

  ASSERT_TRUE(office.Run(CancelarNota(10, kLongNumber))) << office.Report();
  EXPECT_NE(office.Service().Notes().at(0).cancelled_at, "");
  EXPECT_NE(office.Rps(10).Text("RET_NFSE_DATA_CANCELAMENTO"), "") << office.Report();
  // The library's own words, and the note's number in them, are not masked.
  EXPECT_THAT(office.Journal(), Contains(HasSubstr("NFSe Nº 123456 Cancelamento retornado,")));
  EXPECT_THAT(office.Journal(), Each(Not(HasSubstr("***"))));
}

INSTANTIATE_TEST_SUITE_P(, ASecretLikeANotesValue,
                         testing::Combine(testing::ValuesIn(kHolders), testing::ValuesIn(kLikenesses), testing::Bool()),
                         [](const testing::TestParamInfo<Case>& info) {
                           return fmt::format("{}_{}{}", std::get<0>(info.param).name, std::get<1>(info.param).name,
                                              std::get<2>(info.param) ? "_sync" : "");
                         });

// ---- The municipality's messages

constexpr char kSecret[] = "abre-te-sesamo";

Reply HtmlPage(const std::string& title) {
  return {.body = fmt::format("<html><head><title>{}</title></head><body>Volte mais tarde.</body></html>", title),
          .content_type = "text/html; charset=utf-8"};
}

// A message that quotes the secret, and the request that gets it.
struct Quoting {
  const char* name;
  void (*answer)(Office& office, const std::string& message);
  Call call;
  // Whether an exchange's log holds it: a download is logged nowhere.
  bool logged = true;
};

void PrintTo(const Quoting& quoting, std::ostream* out) { *out << quoting.name; }

void SendFirst(Office& office) { ASSERT_TRUE(office.SendBatch()) << office.Report(); }

const Quoting kQuotings[] = {
    {"ErrorList", [](Office& office, const std::string& message) { office.Service().RejectNext("E5", message); },
     ProcessarLote(10)},
    {"SoapFault", [](Office& office, const std::string& message) { office.Service().FaultNext(message); },
     ProcessarLote(10)},
    {"WebPage", [](Office& office, const std::string& message) { office.Service().ReplyNext(HtmlPage(message)); },
     ProcessarLote(10)},
    {"UnknownAnswer",
     [](Office& office, const std::string& message) {
       office.Service().ReplyNext({.body = fmt::format("<Aviso>{}</Aviso>", message)});
     },
     ProcessarLote(10)},
    {"Cancellation",
     [](Office& office, const std::string& message) {
       SendFirst(office);
       office.Service().RejectNext(Kind::kCancel, "E5", message);
     },
     CancelarNota(10, "7001")},
    {"Consultation",
     [](Office& office, const std::string& message) { office.Service().RejectNext(Kind::kByRps, "E5", message); },
     ConsultaNFSe("1")},
    // The portal that serves a note's PDF answers with a page.
    {"Download",
     [](Office& office, const std::string& message) {
       const std::string link = office.Service().Publish(
           "/portal.example/nota", fmt::format("<html><body><p>{}</p></body></html>", message), "text/html");
       office.SetConfig("MarcadorSigiss", "portal.example");
       office.EditAnswers({{"</InfNfse>", fmt::format("<LinkImpressao>{}</LinkImpressao></InfNfse>", link)}});
     },
     ProcessarLote(10), false},
};

class AQuotedSecret : public testing::TestWithParam<Quoting> {};

TEST_P(AQuotedSecret, ReachesNoPersonButTheLogHoldsTheExchange) {
  Office office;
  InTheExtras(office, kSecret);
  GetParam().answer(office, fmt::format("Senha {} incorreta", kSecret));
  office.Run(GetParam().call);

  const std::string read = platform::Join(office.Journal(), "\n") + office.ErrorLog() + office.Messages();
  EXPECT_THAT(read, AllOf(HasSubstr("Senha *** incorreta"), Not(HasSubstr(kSecret)))) << office.Report();
  if (!GetParam().logged) return;
  std::string answers;
  for (const std::string& log : office.Logs("resposta")) answers += platform::ReadText(log);
  EXPECT_THAT(answers, HasSubstr(fmt::format("Senha {} incorreta", kSecret)));
}

INSTANTIATE_TEST_SUITE_P(, AQuotedSecret, testing::ValuesIn(kQuotings),
                         [](const testing::TestParamInfo<Quoting>& info) { return info.param.name; });

// ExportaPDF runs without the window, but knows the same secrets, wherever the host keeps them.
class AQuotedSecretOnThePortal : public testing::TestWithParam<Holder> {};

TEST_P(AQuotedSecretOnThePortal, ReachesNoPersonWhenTheStoredNoteIsExported) {
  Office office;
  GetParam().give(office, kSecret);
  ASSERT_TRUE(office.SendBatch()) << office.Report();
  const std::string link = office.Service().Publish(
      "/portal.example/nota", fmt::format("<html><body><p>Senha {} incorreta</p></body></html>", kSecret), "text/html");
  office.SetConfig("MarcadorSigiss", "portal.example");
  const std::string xml = office.Rps(10).Text("RET_NFSE_XML");
  office.Sql("UPDATE NFSE_RPS SET RET_NFSE_XML = :XML WHERE ID = 10",
             {{"XML", platform::ReplaceAll(xml, "</InfNfse>",
                                           fmt::format("<LinkImpressao>{}</LinkImpressao></InfNfse>", link))}});
  EXPECT_FALSE(office.Run(ExportaPDF(10)));

  const std::string read = platform::Join(office.Journal(), "\n") + office.ErrorLog() + office.Messages();
  EXPECT_THAT(read, AllOf(HasSubstr("Senha *** incorreta"), Not(HasSubstr(kSecret)))) << office.Report();
}

INSTANTIATE_TEST_SUITE_P(, AQuotedSecretOnThePortal, testing::ValuesIn(kHolders),
                         [](const testing::TestParamInfo<Holder>& info) { return info.param.name; });

}  // namespace
}  // namespace test
