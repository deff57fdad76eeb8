// What a broken or hostile municipality answers, for every provider of the journey table and in its own message model:
// each answer is the one that the simulated municipality gives, spoilt on its way back. Every refused answer is a
// failure that stores nothing; a note's own text, whatever it looks like, is stored and printed as it was written.
#include <fmt/core.h>
#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <set>

#include "platform/files/ini_file.h"
#include "tests/journey/row_host.h"
#include "tests/journey/rows/set_up.h"
#include "tests/municipality/canned_answer.h"
#include "tests/municipality/paths.h"

namespace test {

namespace {

using platform::xml::Document;
using testing::HasSubstr;
using testing::Not;

// What a clerk may write in a description, which the TX2 file carries as it is.
constexpr char kDescription[] =
    "Servico<br/>Total&nbsp;R$ 10,00 Site: <!DOCTYPE html><p>ola</p> ]]> Relatorio P&D; fim";

constexpr char kNoDescription[] = "the note that its service gives back holds no description";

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

// The elements from the root of the innermost message of an answer (inline, escaped or in CDATA, after any stray
// prefix) down to the one whose own text holds `text`; none where no message holds it.
std::vector<platform::xml::Node> PathTo(const std::string& body, const std::string& text,
                                        std::optional<Document>& document) {
  document = Document::TryParse(body);
  for (int depth = 0; document && depth < 4; ++depth) {
    const platform::xml::Node found = document->SelectFirst("//text()[contains(., '" + text + "')]");
    if (!found) break;
    const std::string inner = found.Parent().Text();
    if (inner.find('<') == inner.npos) {
      std::vector<platform::xml::Node> path;
      for (platform::xml::Node node = found.Parent(); node; node = node.Parent()) {
        if (node.IsElement()) path.insert(path.begin(), node);
      }
      return path;
    }
    document = Document::TryParse(inner.substr(inner.find('<')));
  }
  return {};
}

constexpr char kRefused[] = "Lote recusado pelo fisco";
constexpr char kRemark[] = "Lote recebido com ressalvas";

// The accepted answer with the messages of the rejection (`remark`, as XML, for its reason) beside the protocol: at the
// end of the element that holds both the protocol in the answer and the messages in the rejection. "" where the two
// have no such element below the envelope, or the rejection no element of its own for its messages.
std::string WithMessagesBeside(const std::string& accepted, const std::string& protocol, const std::string& rejected,
                               const std::string& remark = kRemark) {
  std::optional<Document> rejection;
  std::optional<Document> answer;
  const std::vector<platform::xml::Node> to_reason = PathTo(rejected, kRefused, rejection);
  const std::vector<platform::xml::Node> to_protocol = PathTo(accepted, protocol, answer);
  size_t shared = 0;
  while (shared + 1 < to_reason.size() && shared + 1 < to_protocol.size() &&
         to_reason[shared].LocalName() == to_protocol[shared].LocalName()) {
    ++shared;
  }
  const std::string name(shared ? to_protocol[shared - 1].LocalName() : "");
  if (name.empty() || name == "Envelope" || name == "Body") return "";
  std::string messages = platform::ReplaceAll(to_reason[shared].Xml(), kRefused, remark);
  for (const bool escaped : {false, true}) {
    const std::string lt = escaped ? "&lt;" : "<";
    const std::string gt = escaped ? "&gt;" : ">";
    const size_t at = accepted.find(std::string(gt).append(protocol).append(lt));
    if (at == accepted.npos) continue;
    if (escaped) messages = platform::xml::Escape(messages);
    for (size_t end = accepted.find(lt + "/", at); end != accepted.npos; end = accepted.find(lt + "/", end + 1)) {
      const std::string tag = accepted.substr(end + lt.size() + 1, accepted.find(gt, end) - end - lt.size() - 1);
      if (tag.substr(tag.find(':') + 1) == name) return accepted.substr(0, end) + messages + accepted.substr(end);
    }
  }
  return "";
}

// A SOAP 1.1 fault in place of the message that the answer carries escaped or in CDATA, whose detail holds that
// message; a fault of the whole answer where it carries none. The values of a message, such as a copy of its note, are
// left alone.
std::string CarriedFault(const std::string& body) {
  std::optional<Document> document = Document::TryParse(body);
  for (const platform::xml::Node text : document ? document->Select("//text()") : std::vector<platform::xml::Node>()) {
    const std::string inner = text.Text();
    const size_t message = inner.find('<');
    int depth = 0;
    for (platform::xml::Node above = text.Parent().Parent(); above; above = above.Parent()) depth += above.IsElement();
    if (message == inner.npos || depth > 3 || !Document::TryParse(inner.substr(message))) continue;
    text.Parent().SetText(Soap11Fault(inner.substr(message)));
    return document->Xml();
  }
  return Soap11Fault(body);
}

// The answer with a second element beside the one that carries its message escaped or in CDATA, of the same name: a
// short message of its own, escaped. "" for an answer that carries no message so.
std::string WithPartBeside(const std::string& body, const std::string& message) {
  std::optional<Document> document = Document::TryParse(body);
  if (!document) return "";
  for (const platform::xml::Node text : document->Select("//text()")) {
    const platform::xml::Node carrier = text.Parent();
    if (!carrier.Parent().IsElement() || !carrier.Elements().empty()) continue;
    const std::string inner = platform::Trim(carrier.Text());
    if (!Document::TryParse(inner.substr(std::min(inner.find('<'), inner.size())))) continue;
    carrier.Parent().AppendElement(carrier.LocalName(), message);
    return document->Xml();
  }
  return "";
}

std::string FaultBeside(const std::string& body) { return WithPartBeside(body, Soap11Fault("<a/>")); }
std::string DoctypeBeside(const std::string& body) { return WithPartBeside(body, "<!DOCTYPE a><a>1</a>"); }

// Remarks that the service writes as a bit of a web page, or that spell a SOAP fault: values that are text, however
// much they look like markup.
const std::string kRemarkInHtml =
    platform::xml::Escape("<p><b>Aviso:</b>&nbsp;") + kRemark + platform::xml::Escape("</p>");
const std::string kRemarkAsAFault = platform::xml::Escape(
    R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body><s:Fault><faultstring>)" +
    std::string(kRemark) + "</faultstring></s:Fault></s:Body></s:Envelope>");

// The elements of an answer whose text is a message, as markup escaped or in CDATA, at the places where a service
// passes its parameters (the SOAP body, the operation's answer and that answer's parts; the root of a document without
// an envelope and its parts), and so on inside each message.
void AddCarriersOf(const std::string& body, std::set<std::string>& carriers, int depth = 0) {
  const std::optional<Document> document = Document::TryParse(body);
  if (!document || depth == 4) return;
  std::vector<platform::xml::Node> answers;
  std::vector<platform::xml::Node> places;
  const platform::xml::Node root = document->Root();
  if (root.LocalName() == "Envelope") {
    for (const platform::xml::Node soap_body : root.Elements()) {
      if (soap_body.LocalName() != "Body") continue;
      places.push_back(soap_body);
      for (const platform::xml::Node answer : soap_body.Elements()) answers.push_back(answer);
    }
  } else {
    answers.push_back(root);
  }
  for (const platform::xml::Node answer : answers) {
    places.push_back(answer);
    for (const platform::xml::Node part : answer.Elements()) places.push_back(part);
  }
  for (const platform::xml::Node place : places) {
    std::string text = platform::Trim(place.Text());
    if (!place.Elements().empty() || !platform::Contains(text, "<")) continue;
    text.erase(0, text.find('<'));
    if (!platform::Contains(text, "</") && !platform::Contains(text, "/>")) continue;
    carriers.emplace(place.LocalName());
    AddCarriersOf(text, carriers, depth + 1);
  }
}

// The elements that the row's provider declares as carriers of its messages, in its answer map; "*Result" stands for
// every name that ends so.
std::set<std::string> DeclaredCarriersOf(const Journey& row) {
  const platform::IniFile map(BuildPath("host/Scripts/" + row.provider + "/Retorno.ini"));
  std::string names = platform::ReplaceAll(map.ReadString("Geral", "Mensagens"), "|", " ");
  std::set<std::string> carriers;
  for (const std::string& name : platform::Split(names, ' ')) {
    if (!platform::Trim(name).empty()) carriers.insert(platform::Trim(name));
  }
  return carriers;
}

// A remark beside the operation's answer, in a part of its own: a bit of a web page, which is text.
const std::string kAlertInHtml = std::string("<p><b>Aviso:</b>&nbsp;") + kRemark + "</p>";
// "" for an answer that is no XML. The answer stays as it came but for the alert.
std::string WithAlertBeside(const std::string& body) {
  const std::optional<Document> document = Document::TryParse(body);
  if (!document) return "";
  platform::xml::Node answer = document->Root();
  if (answer.LocalName() == "Envelope") answer = answer.Child("Body").Elements().at(0);
  // Beside a message that stands in the body by itself, not in it.
  const std::string end_tag = "</" + answer.QualifiedName() + ">";
  const size_t end = body.rfind(end_tag) + (answer.Elements().empty() ? end_tag.size() : 0);
  return body.substr(0, end) + "<Aviso>" + platform::xml::Escape(kAlertInHtml) + "</Aviso>" + body.substr(end);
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
const Hostile kFaults[] = {{"a SOAP 1.1 fault", Soap11Fault, kFault},
                           {"a SOAP 1.2 fault", Soap12Fault, kFault},
                           {"a SOAP fault in the message that it carries", CarriedFault, kFault}};
// Beside the message that the answer carries, which is examined as well, however much smaller it is.
const Hostile kBeside[] = {{"a SOAP fault beside its message", FaultBeside, kFault},
                           {"a DOCTYPE beside its message", DoctypeBeside, kNotValid}};

// The rows whose note cannot show that its description was stored as written, and why. The examples of the others
// that have no "Discriminacao" describe their services in records of their own, which are not changed.
const std::map<std::string, std::string, std::less<>> kDescriptionNotShown = {
    {"Consist", kNoDescription},          {"FGMAISS", kNoDescription},      {"Governa", kNoDescription},
    {"MAKERPLANET_sync", kNoDescription}, {"Saturno_sync", kNoDescription}, {"SIMPLISS_sync", kNoDescription},
    {"SIMPLISS_printed", kNoDescription},
};

// The rows of an asynchronous send whose answer has no place for messages beside its protocol, and why.
const std::map<std::string, std::string, std::less<>> kNoMessagesBesideAProtocol = {
    {"INFISC", "its receipt holds a situation, and its messages come in a document of their own"},
    {"INFISC_by_key", "its receipt holds a situation, and its messages come in a document of their own"},
    {"ISSONLINE", "its send's answer names the batch by its own number, from which the protocol is made"},
    {"SIL", "its rejection is a sentence, and its receipt holds no message"},
    {"SIL_simplified", "its rejection is a sentence, and its receipt holds no message"},
};

// The providers whose service gives a protocol with its rejections too: a message beside one makes the send a
// rejection.
const std::set<std::string, std::less<>> kRefusalBesideAProtocol = {"Fiorilli", "THEMA"};

class HostileAnswers : public testing::TestWithParam<Journey> {
 protected:
  void SetUp() override {
    std::string tx2 = platform::ReadBytes(ExampleOf(row_));
    describes_ = platform::Contains(tx2, "\nDiscriminacao=");
    PrepareHost(row_, app_,
                platform::ReplaceAll(tx2, "\nDiscriminacao=", std::string("\nDiscriminacao=") + kDescription + " "));
  }

  void TearDown() override {
    if (HasFailure()) fmt::print(stderr, "{}\n", app_.Report());
  }

  // The next request is answered by `answer`, from what the municipality would have answered; unless `serve` is
  // false, the municipality acts on it first. Until Run() ends: a call that posts nothing leaves the next one alone.
  void AnswerNext(const std::function<Reply(const std::function<Reply()>&)>& answer) {
    armed_ = std::make_shared<bool>(true);
    app_.Service().HandleNext([armed = armed_, answer](const Exchange&, const std::function<Reply()>& serve) {
      return *armed ? answer(serve) : serve();
    });
  }

  // What the call journaled and showed.
  std::string Run(const Call& call, bool* result = nullptr) {
    const std::string said = JournaledAndShown(app_, call, result);
    *armed_ = false;
    return said;
  }

  std::string Column(const char* name) { return app_.Rps(kFirstRow).Text(name); }
  void Forget() {
    app_.Sql(
        fmt::format("UPDATE NFSE_RPS SET RET_NFSE_NUMERO = NULL, RET_NFSE_XML = NULL, "
                    "RET_PROTOCOLO_ASSINCRONO = NULL WHERE ID = {}",
                    kFirstRow));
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
  Reply rejected;
  app_.Service().RejectNext(Kind::kSend, "E44", kRefused);
  AnswerNext([&](const std::function<Reply()>& serve) { return rejected = serve(); });
  ASSERT_THAT(Run(Send()), HasSubstr(kRefused));
  AddRowsOf(row_, app_.Service().Exchanges().at(0).message, app_);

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
  for (const Hostile& hostile : {kUnreadable[1], kFaults[0], kFaults[1], kFaults[2]}) {
    SCOPED_TRACE(std::string("the send's answer is ") + hostile.name);
    replay(hostile.spoil, hostile.status);
    SendAndStoreNothing(hostile);
  }

  // The same answer as it came stores the notes, with the description as the clerk wrote it.
  const Note note = app_.Service().Notes().at(0);
  replay(nullptr, 200);
  bool accepted = false;
  Run(Send(), &accepted);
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

  // Messages beside a protocol are shown and journaled, and the protocol is stored; where the provider's service gives
  // a protocol with its rejections too, they are shown as the reason of a rejection.
  const auto no_messages = kNoMessagesBesideAProtocol.find(row_.name);
  for (const std::string& remark : {std::string(kRemark), kRemarkInHtml, kRemarkAsAFault}) {
    if (row_.synchronous || no_messages != kNoMessagesBesideAProtocol.end()) break;
    SCOPED_TRACE("the send's answer holds messages beside its protocol: " + remark);
    const std::string with_messages = WithMessagesBeside(sent.body, note.protocol, rejected.body, remark);
    ASSERT_NE(with_messages, "") << "No place for messages beside " << note.protocol << " in " << sent.body;
    Forget();
    AnswerNext([&](const std::function<Reply()>&) { return Reply{.body = with_messages}; });
    bool result = false;
    const std::string said = Run(Send(), &result);
    const bool refusal = kRefusalBesideAProtocol.contains(row_.name);
    EXPECT_EQ(result, !refusal && accepted) << "The result of ProcessarLote, for " << with_messages << "\n" << said;
    EXPECT_THAT(said,
                testing::ContainsRegex(std::string(refusal ? "Falha Envio Assincrono:" : "Aviso da prefeitura: ") +
                                       "[^\n]*" + kRemark));
    EXPECT_EQ(Column("RET_PROTOCOLO_ASSINCRONO"), refusal ? "" : note.protocol);
  }
  // An alert in a web page's words beside the notes of a synchronous send is text, and the notes are stored.
  const std::string with_alert = WithMessagesBeside(sent.body, note.number, rejected.body, kRemarkInHtml);
  const std::string answer = with_alert.empty() ? WithAlertBeside(sent.body) : with_alert;
  if (row_.synchronous && !answer.empty()) {
    SCOPED_TRACE("the send's answer holds an alert in a web page's words beside its note");
    Forget();
    AnswerNext([&](const std::function<Reply()>&) { return Reply{.body = answer}; });
    const std::string said = Run(Send());
    EXPECT_THAT(said, Not(HasSubstr(kNotValid))) << answer;
    EXPECT_EQ(Column("RET_NFSE_NUMERO"), note.number) << answer << "\n" << said;
  }
  if (!row_.synchronous && no_messages != kNoMessagesBesideAProtocol.end()) {
    EXPECT_EQ(WithMessagesBeside(sent.body, note.protocol, rejected.body), "")
        << "No longer true: " << no_messages->second;
  }

  // The consultation's answers, of a note that exists.
  Reply consulted;
  if (row_.refuses_consultation.empty()) {
    for (const Hostile& hostile : {kUnreadable[0], kUnreadable[1], kFaults[0], kFaults[1], kFaults[2]}) {
      SCOPED_TRACE(std::string("the consultation's answer is ") + hostile.name);
      Forget();
      AnswerNext([&hostile](const std::function<Reply()>& serve) {
        return Reply{.body = hostile.spoil(serve().body), .status = hostile.status};
      });
      EXPECT_THAT(Run(ConsultaNFSe(RpsNumber())), HasSubstr(hostile.message));
      EXPECT_EQ(Column("RET_NFSE_NUMERO"), "");
    }
    AnswerNext([&](const std::function<Reply()>& serve) { return consulted = serve(); });
    Run(ConsultaNFSe(RpsNumber()));
    ASSERT_EQ(Column("RET_NFSE_NUMERO"), note.number) << "The consultation's answer as it came stored no note";
  }

  // The cancellation's answers. The municipality cancels the note once.
  Reply cancelled;
  if (row_.refuses_cancellation.empty()) {
    const std::string key = FilledFor(row_.cancel_key, note, "");
    for (const Hostile& hostile : {kFaults[0], kFaults[1], kFaults[2], kBeside[0], kBeside[1]}) {
      SCOPED_TRACE(std::string("the cancellation's answer is ") + hostile.name);
      if (!cancelled.body.empty() && hostile.spoil(cancelled.body).empty()) continue;
      AnswerNext([&cancelled, &hostile](const std::function<Reply()>& serve) {
        if (cancelled.body.empty()) cancelled = serve();
        return Reply{.body = hostile.spoil(cancelled.body), .status = hostile.status};
      });
      EXPECT_THAT(Run(CancelarNota(kFirstRow, key, IbgeCodeOf(app_))), HasSubstr(hostile.message));
      EXPECT_EQ(Column("RET_NFSE_DATA_CANCELAMENTO"), "") << "A fault was recorded as a cancellation";
    }
    SCOPED_TRACE("the cancellation's answer holds an alert in a web page's words beside its confirmation");
    ASSERT_NE(cancelled.body, "") << "The municipality was not asked to cancel";
    const std::string with_alert = WithAlertBeside(cancelled.body);
    AnswerNext([&](const std::function<Reply()>&) { return Reply{.body = with_alert}; });
    const std::string said = Run(CancelarNota(kFirstRow, key, IbgeCodeOf(app_)));
    EXPECT_THAT(said, Not(HasSubstr(kNotValid))) << with_alert;
    if (!with_alert.empty()) {
      EXPECT_NE(Column("RET_NFSE_DATA_CANCELAMENTO"), "") << "The confirmation was not recorded: " << said;
    }
  }

  // Every element in which the municipality passed a message is one that the provider declares as a carrier.
  std::set<std::string> used;
  for (const Reply* reply : {&rejected, &sent, &consulted, &cancelled}) AddCarriersOf(reply->body, used);
  const std::set<std::string> declared = DeclaredCarriersOf(row_);
  for (const std::string& carrier : used) {
    EXPECT_TRUE(std::ranges::any_of(declared,
                                    [&carrier](const std::string& name) {
                                      return name.starts_with('*') ? carrier.ends_with(name.substr(1))
                                                                   : carrier == name;
                                    }))
        << carrier << " carries a message, and is not declared";
  }
}

INSTANTIATE_TEST_SUITE_P(Providers, HostileAnswers, testing::ValuesIn(Journeys()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace test
