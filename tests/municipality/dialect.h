// How one provider's service speaks: what the simulated municipality demands of requests and how it answers them.
// Every member has the ABRASF default, so a dialect states only what differs.
//
// A *path* names a value by local names, each step at any depth: "Tomador/RazaoSocial". The last step may be an
// attribute ("LoteRps/@Id"), and "|" separates alternatives, of which the first that is found counts. Where a path
// gives a value, it may also be "=" and an XPath expression: "=substring-before(Nome, '|')".
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test {

// How a message travels inside the envelope.
enum class Form { kInline, kEscaped, kCData };

// Replacements in a text, made in order and everywhere.
using Edits = std::vector<std::pair<std::string, std::string>>;

enum class Kind { kSend, kSituation, kBatch, kByRps, kByNumber, kCancel, kOther };

struct Operation {
  // The local name of the request message's root, with "|" between alternatives. The message is the first element of
  // that name, be it inline, escaped, in CDATA or in a form field.
  std::string root;
  // Where operations share a root: a path that has a value in this one's requests. It is preferred to the others, and
  // then one whose `action` fits.
  std::string when;
  // The path of what the request asks for: the protocol, the RPS number or the note's number.
  std::string key;

  // What the request must carry; not checked when absent.
  std::optional<std::string> action;
  std::optional<int> signatures;

  // The published schemas of the request and of the answer, in place of the dialect's; "" for no check.
  std::optional<std::string> schema;
  std::optional<std::string> answer_schema;

  // In place of the ABRASF answer: a template (see canned_answer.h), or the name of a file that holds one.
  std::string answer;
  // The same for a rejection, in place of the dialect's.
  std::string rejection;
  // In place of the dialect's.
  std::string answer_namespace;
  std::string wrapper;
};

enum class Model { kAbrasf1, kAbrasf2 };

// Where the values of an RPS stand in a batch.
struct RpsPaths {
  // The local name of the element that is one RPS, with "|" between alternatives.
  std::string record = "InfDeclaracaoPrestacaoServico|InfRps";
  std::string number = "IdentificacaoRps/Numero";
  std::string series = "IdentificacaoRps/Serie";
  std::string taker = "Tomador/RazaoSocial|TomadorServico/RazaoSocial";
  std::string amount = "ValorServicos";
};

struct Dialect {
  Model model = Model::kAbrasf1;
  // Whether an "EnviarLoteRpsEnvio" is answered with the notes instead of a protocol.
  bool synchronous = false;
  // Whether a POST without a client certificate gets status 403.
  bool demands_certificate = true;

  // The published schema of every request and answer, relative to the folder of published schemas.
  std::string schema;
  // Off where the service's answers are not those of the common model.
  bool check_answers = true;
  // Applied to a request before validation only: for a service whose published schema is of another version.
  Edits before_validation;

  RpsPaths rps;
  Operation send;  // EnviarLoteRpsEnvio, EnviarLoteRpsSincronoEnvio or GerarNfseEnvio.
  Operation situation;
  Operation batch;
  Operation by_rps;
  Operation by_number;  // ConsultarNfseEnvio and the three 2.x consultations.
  Operation cancel;
  // Further operations, each with a root and an answer. They concern every note issued so far.
  std::vector<Operation> others;

  // The namespace of the answers' roots; by default that of the request's root.
  std::optional<std::string> answer_namespace;
  // The namespace of the notes and the messages, where it is not the root's; "" for none.
  std::optional<std::string> types_namespace;
  // Applied to every answer message, as {{"CompNfse", "ComplNfse"}}.
  Edits answer_edits;
  // In place of the ABRASF error list: a template, or the name of a file that holds one.
  std::string rejection;

  // By default that of the request. A request without a SOAP envelope gets the bare message in any case.
  std::optional<Form> form;
  // What stands in the SOAP body, with "%s" for the message; "%s" alone for no wrapper.
  std::string wrapper = R"(<Response xmlns="urn:municipality"><outputXML>%s</outputXML></Response>)";
  // Whether an escaped or CDATA message begins with an XML declaration of its own.
  bool inner_declaration = false;
  std::string charset = "UTF-8";
};

inline Dialect Abrasf1() { return {.schema = "ABRASF/nfse.xsd"}; }
inline Dialect Abrasf2() { return {.model = Model::kAbrasf2, .schema = "ABRASF22/nfse_v2_02.xsd"}; }

}  // namespace test
