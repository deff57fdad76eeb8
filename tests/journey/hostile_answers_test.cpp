// What a broken or hostile municipality answers, for every provider of the journey table and in its own message model:
// each answer is the one that the simulated municipality gives, spoilt on its way back. Every refused answer is a
// failure that stores nothing; a note's own text, whatever it looks like, is stored and printed as it was written.
#include <fmt/core.h>
#include <gmock/gmock.h>

#include <map>
#include <memory>

#include "Base/Municipios.h"
#include "tests/application/application.h"
#include "tests/journey/rows/set_up.h"
#include "tests/municipality/canned_answer.h"
#include "tests/municipality/paths.h"

namespace test {

// In journey_test.cpp.
void PrintTo(const Journey& journey, std::ostream* out);

namespace {

using platform::xml::Document;
using testing::HasSubstr;
using testing::Not;

constexpr int kBatch = 1;
constexpr int kFirstRow = 10;

// What a clerk may write in a description, which the TX2 file carries as it is.
constexpr char kDescription[] =
    "Servico<br/>Total&nbsp;R$ 10,00 Site: <!DOCTYPE html><p>ola</p> ]]> Relatorio P&D; fim";

constexpr char kNoDescription[] = "the note that its service gives back holds no description";
constexpr char kWithoutBrackets[] = "a consulted note loses the < and > of its texts, as docs/providers.md says";

constexpr char kNotValid[] = "não é válida";
constexpr char kFault[] = "falha: Servico indisponivel";

// Only the letters and digits, in capitals: a PDF may break lines as it likes.
std::string Essence(std::string_view text) {
  std::string essence = platform::ToUpper(platform::RemoveAccents(text));
  std::erase_if(essence, [](char c) { return (c < '0' || c > '9') && (c < 'A' || c > 'Z'); });
  return essence;
}

std::string WithoutDeclaration(std::string body) {
  if (body.starts_with("<?xml")) body.erase(0, body.find("?>") + 2);
  return body;
}

// The message out of its SOAP envelope, or the answer as it is.
std::string Message(const std::string& body) {
  const auto document = Document::TryParse(body);
  if (!document || document->Root().LocalName() != "Envelope") return WithoutDeclaration(body);
  std::string message;
  for (const platform::xml::Node part : document->Root().Child("Body").Elements()) message += part.Xml();
  return message;
}

using Spoil = std::string (*)(const std::string& body);

std::string WithDoctype(const std::string& body) {
  const size_t at = body.starts_with("<?xml") ? body.find("?>") + 2 : 0;
  return body.substr(0, at) + "<!DOCTYPE a [<!ENTITY x \"P9\">]>" + body.substr(at);
}

// The first number of the innermost message that the answer carries, or else its first value, begins with a
// reference to an entity that nothing defines: "&x;" in the answer's own markup, "&amp;x;" in a message carried
// escaped.
std::string WithUndefinedEntity(const std::string& body) {
  for (const bool number : {true, false}) {
    for (const auto& [before, reference] : {std::pair{"&gt;", "&amp;x;"}, {">", "&x;"}}) {
      for (size_t at = body.find(before); at != body.npos; at = body.find(before, at + 1)) {
        const size_t value = at + std::string_view(before).size();
        const char c = value < body.size() ? body[value] : '<';
        if (number ? c >= '0' && c <= '9' : c != '<' && c != '&' && c != ' ' && c != '\r' && c != '\n') {
          return body.substr(0, value) + reference + body.substr(value);
        }
      }
    }
  }
  ADD_FAILURE() << "No value in " << body;
  return body;
}

// A fault whose detail holds what the municipality answered.
std::string Soap11Fault(const std::string& body) {
  return R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body><s:Fault>)"
         "<faultcode>s:Server</faultcode><faultstring>Servico indisponivel</faultstring><detail>" +
         Message(body) + "</detail></s:Fault></s:Body></s:Envelope>";
}

std::string Soap12Fault(const std::string& body) {
  return R"(<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope"><s:Body><s:Fault>)"
         "<s:Code><s:Value>s:Receiver</s:Value></s:Code><s:Reason><s:Text xml:lang=\"pt\">Servico indisponivel"
         "</s:Text></s:Reason><s:Detail>" +
         Message(body) + "</s:Detail></s:Fault></s:Body></s:Envelope>";
}

struct Hostile {
  const char* name;
  Spoil spoil;
  const char* message;
  int status = 200;
};

const Hostile kUnreadable[] = {{"a DOCTYPE", WithDoctype, kNotValid},
                               {"an undefined entity", WithUndefinedEntity, kNotValid}};
// Under status 200, so that no transport refuses them for their status before they are read.
const Hostile kFaults[] = {{"a SOAP 1.1 fault", Soap11Fault, kFault}, {"a SOAP 1.2 fault", Soap12Fault, kFault}};

// The rows whose note cannot show that its description was stored as written, and why. The examples of the others
// that have no "Discriminacao" describe their services in records of their own, which are not changed.
const std::map<std::string, std::string, std::less<>> kDescriptionNotShown = {
    {"Consist", kNoDescription},          {"FGMAISS", kNoDescription},      {"Governa", kNoDescription},
    {"MAKERPLANET_sync", kNoDescription}, {"Saturno_sync", kNoDescription}, {"SIMPLISS_sync", kNoDescription},
    {"SIMPLISS_printed", kNoDescription}, {"CSM", kWithoutBrackets},        {"SIMPLISS", kWithoutBrackets},
};

class HostileAnswers : public testing::TestWithParam<Journey> {
 protected:
  void SetUp() override {
    ApplySettings(row_, app_);
    for (const char* name : {"PAR_ENVIO", "PAR_CONSU_LOTE", "PAR_CANCELA"}) app_.SetParameter(name, row_.extras);
    std::string tx2 = platform::ReadBytes(ExampleOf(row_));
    describes_ = platform::Contains(tx2, "\nDiscriminacao=");
    tx2 = platform::ReplaceAll(tx2, "\nDiscriminacao=", std::string("\nDiscriminacao=") + kDescription + " ");
    app_.AddBatch(kBatch, tx2, {{.id = kFirstRow, .number = 0}});
    app_.Sql("INSERT INTO CLIENTE VALUES (1, :CNPJ, :NOME, 'Rua A', '1', 'Sala 2', 'Centro', '80000000')",
             {{"CNPJ", kCnpj}, {"NOME", kIssuerInDatabase}});
  }

  void TearDown() override {
    if (HasFailure()) fmt::print(stderr, "{}\n", app_.Report());
  }

  // The next request is answered by `answer`, from what the municipality would have answered; unless `serve` is
  // false, the municipality acts on it first. Until Run() ends: a call that posts nothing leaves the next one alone.
  void AnswerNext(std::function<Reply(const std::function<Reply()>&)> answer) {
    armed_ = std::make_shared<bool>(true);
    app_.Service().HandleNext([armed = armed_, answer](const Exchange&, const std::function<Reply()>& serve) {
      return *armed ? answer(serve) : serve();
    });
  }

  // What the call journaled and showed.
  std::string Run(const Call& call, bool* result = nullptr) {
    const size_t before = app_.Journal().size();
    const bool done = app_.Run(call);
    if (result) *result = done;
    *armed_ = false;
    const std::vector<std::string> journal = app_.Journal();
    return platform::Join(std::vector(journal.begin() + static_cast<long>(before), journal.end()), "\n") +
           app_.Messages();
  }

  std::string Column(const char* name) { return app_.Rps(kFirstRow).Text(name); }
  void Forget() {
    app_.Sql(
        fmt::format("UPDATE NFSE_RPS SET RET_NFSE_NUMERO = NULL, RET_NFSE_XML = NULL, "
                    "RET_PROTOCOLO_ASSINCRONO = NULL WHERE ID = {}",
                    kFirstRow));
  }

  void AddRows(const std::string& batch) {
    const Document message = Document::Parse(batch);
    int id = kFirstRow;
    for (const platform::xml::Node rps : AllAt(message.Top(), row_.service.rps.record)) {
      app_.Sql(
          fmt::format("UPDATE OR INSERT INTO NFSE_RPS (ID, LOT_NUMEROLOTE, RPS_NUMERO, PRE_CPFCNPJPRESTADOR) "
                      "VALUES ({}, {}, {}, '{}')",
                      id++, kBatch, platform::ParseInt(TextAt(rps, row_.service.rps.number)).value_or(0), kCnpj));
    }
  }

  int IbgeCode() const {
    for (const auto& [key, code] : nfse::LinhasDeLocais()) {
      if (platform::EqualsIgnoreCase(key, app_.City())) return static_cast<int>(platform::ParseInt(code).value_or(0));
    }
    return 0;
  }

  Call Send() const { return ProcessarLote(kFirstRow, {.synchronous = row_.synchronous}); }
  std::string RpsNumber() {
    const std::string number = app_.Service().Notes().at(0).rps_number;
    return number.empty() ? "1" : number;
  }

  void SendAndStoreNothing(const Hostile& hostile) {
    Forget();
    bool result = true;
    const std::string said = Run(Send(), &result);
    EXPECT_FALSE(result) << "The result of ProcessarLote";
    EXPECT_THAT(said, HasSubstr(hostile.message));
    EXPECT_EQ(Column("RET_PROTOCOLO_ASSINCRONO"), "");
    EXPECT_EQ(Column("RET_NFSE_NUMERO"), "");
  }

  const Journey& row_ = GetParam();
  Application app_{HostOptionsOf(row_)};
  bool describes_ = false;

 private:
  std::shared_ptr<bool> armed_ = std::make_shared<bool>(false);
};

TEST_P(HostileAnswers, AreFailuresThatStoreNothingAndANotesTextIsStoredAsWritten) {
  // Once the batch has been seen, the database gets a row for each of its RPS.
  app_.Service().RejectNext(Kind::kSend, "E44", "Lote recusado pelo fisco");
  ASSERT_THAT(Run(Send()), HasSubstr("Lote recusado pelo fisco"));
  AddRows(app_.Service().Exchanges().at(0).message);

  // The send's answers. The municipality issues the notes once; its answer is then given again, spoilt each time.
  Reply sent;
  AnswerNext([&](const std::function<Reply()>& serve) {
    sent = serve();
    Reply reply = sent;
    reply.body = WithDoctype(reply.body);
    return reply;
  });
  {
    SCOPED_TRACE("the send's answer holds a DOCTYPE");
    SendAndStoreNothing(kUnreadable[0]);
  }
  ASSERT_THAT(app_.Service().Notes(), Not(testing::IsEmpty())) << "The municipality issued no note";
  const auto replay = [&](Spoil spoil, int status) {
    AnswerNext([&sent, spoil, status](const std::function<Reply()>&) {
      Reply reply = sent;
      if (spoil) reply = {.body = spoil(sent.body), .status = status};
      return reply;
    });
  };
  for (const Hostile& hostile : {kUnreadable[1], kFaults[0], kFaults[1]}) {
    SCOPED_TRACE(std::string("the send's answer is ") + hostile.name);
    replay(hostile.spoil, hostile.status);
    SendAndStoreNothing(hostile);
  }

  // The same answer as it came stores the notes, with the description as the clerk wrote it.
  const Note note = app_.Service().Notes().at(0);
  replay(nullptr, 200);
  Run(Send());
  if (!row_.refuses_batch.empty()) {
    Run(ConsultaNFSe(RpsNumber()));
    Run(ExportaPDF(kFirstRow));
  }
  ASSERT_EQ(Column("RET_NFSE_NUMERO"), note.number) << "The answer as it came stored no note";
  const auto not_shown = kDescriptionNotShown.find(row_.name);
  if (describes_ && not_shown != kDescriptionNotShown.end()) {
    const std::string stored = Document::Parse(Column("RET_NFSE_XML")).Root().Text();
    EXPECT_THAT(stored, Not(HasSubstr(kDescription))) << "No longer true: " << not_shown->second;
  } else if (describes_) {
    const std::string stored = Document::Parse(Column("RET_NFSE_XML")).Root().Text();
    EXPECT_THAT(stored, HasSubstr(kDescription)) << "The stored note changed the description";
    // A line break tag prints as a line break.
    if (row_.refuses_printing.empty() && !row_.downloads_pdf) {
      EXPECT_THAT(Essence(app_.PdfText(kBatch, note.number)),
                  HasSubstr(Essence(platform::ReplaceAll(kDescription, "<br/>", " "))))
          << "The PDF lacks the description";
    }
  }

  // The consultation's answers, of a note that exists.
  if (row_.refuses_consultation.empty()) {
    for (const Hostile& hostile : {kUnreadable[0], kUnreadable[1], kFaults[0], kFaults[1]}) {
      SCOPED_TRACE(std::string("the consultation's answer is ") + hostile.name);
      Forget();
      AnswerNext([&hostile](const std::function<Reply()>& serve) {
        return Reply{.body = hostile.spoil(serve().body), .status = hostile.status};
      });
      EXPECT_THAT(Run(ConsultaNFSe(RpsNumber())), HasSubstr(hostile.message));
      EXPECT_EQ(Column("RET_NFSE_NUMERO"), "");
    }
    Run(ConsultaNFSe(RpsNumber()));
    ASSERT_EQ(Column("RET_NFSE_NUMERO"), note.number) << "The consultation's answer as it came stored no note";
  }

  // The cancellation's answers. The municipality cancels the note once.
  if (row_.refuses_cancellation.empty()) {
    const std::string key = FillCannedAnswer(row_.cancel_key, {.outcome = {.notes = {note}}});
    Reply cancelled;
    for (const Hostile& hostile : kFaults) {
      SCOPED_TRACE(std::string("the cancellation's answer is ") + hostile.name);
      AnswerNext([&cancelled, &hostile](const std::function<Reply()>& serve) {
        if (cancelled.body.empty()) cancelled = serve();
        return Reply{.body = hostile.spoil(cancelled.body), .status = hostile.status};
      });
      EXPECT_THAT(Run(CancelarNota(kFirstRow, Document::Parse("<t>" + key + "</t>").Root().Text(), IbgeCode())),
                  HasSubstr(hostile.message));
      EXPECT_EQ(Column("RET_NFSE_DATA_CANCELAMENTO"), "") << "A fault was recorded as a cancellation";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Providers, HostileAnswers, testing::ValuesIn(Journeys()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace test
