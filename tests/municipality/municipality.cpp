/*
 * Plays a city's invoice service for tests. A POST is unwrapped, matched to one of the dialect's
 * operations, checked for schema, signatures and SOAP action, and answered from the ledger or with
 * a rejection. Serve drives this: Examine recognizes and checks the request, Answer decides and
 * builds the reply, and a scripted step may reject the request or take over the reply. Each POST
 * leaves an Exchange behind, faults included, which the test reads through the Municipality's
 * methods. The state sits in one Service under one lock, shared by the server's threads and the
 * test's own calls.
 */
#include "tests/municipality/municipality.h"

#include <fmt/core.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <mutex>
#include <variant>

#include "platform/files/files.h"
#include "platform/text/charset.h"
#include "platform/xml/schema.h"
#include "tests/municipality/abrasf_answer.h"
#include "tests/municipality/canned_answer.h"
#include "tests/municipality/paths.h"
#include "tests/support/folders.h"

namespace test {
namespace {

namespace xml = platform::xml;

// Ties an operation to the kind that selects its ledger action in Decide. RoutesOf fills the
// operation's blanks first, so later code need not look at the dialect's defaults for them.
struct Route {
  Kind kind;
  Operation operation;
};

// The dialect's operations with the ABRASF defaults filled in.
std::vector<Route> RoutesOf(const Dialect& dialect) {
  std::vector<Route> routes;
  // Takes the operation by value, so the defaults go into a copy and the dialect keeps its blanks.
  const auto add = [&](Kind kind, Operation operation, const char* root, const char* key) {
    if (operation.root.empty()) operation.root = root;
    if (operation.key.empty()) operation.key = key;
    if (operation.rejection.empty()) operation.rejection = dialect.rejection;
    if (operation.wrapper.empty()) operation.wrapper = dialect.wrapper;
    // Unset and empty differ here: an unset schema inherits the dialect's, while one set to ""
    // stays empty and makes Validate skip the message.
    if (!operation.schema) operation.schema = dialect.schema;
    if (!operation.answer_schema) operation.answer_schema = dialect.check_answers ? dialect.schema : "";
    routes.push_back({kind, std::move(operation)});
  };
  // These go first because Examine takes the first of equally good fits: an extra operation then
  // wins a tie against a standard one with the same root.
  for (const Operation& other : dialect.others) add(Kind::kOther, other, "", "");
  add(Kind::kSend, dialect.send, "EnviarLoteRpsEnvio|EnviarLoteRpsSincronoEnvio|GerarNfseEnvio", "");
  add(Kind::kSituation, dialect.situation, "ConsultarSituacaoLoteRpsEnvio", "Protocolo");
  add(Kind::kBatch, dialect.batch, "ConsultarLoteRpsEnvio", "Protocolo");
  add(Kind::kByRps, dialect.by_rps, "ConsultarNfseRpsEnvio|ConsultarNfsePorRpsEnvio", "IdentificacaoRps/Numero");
  add(Kind::kByNumber, dialect.by_number,
      "ConsultarNfseEnvio|ConsultarNfseServicoPrestadoEnvio|ConsultarNfseServicoTomadoEnvio|ConsultarNfseFaixaEnvio",
      "NumeroNfse|NumeroNfseInicial");
  add(Kind::kCancel, dialect.cancel, "CancelarNfseEnvio", "IdentificacaoNfse/Numero|NumeroNfse");
  return routes;
}

// Each edit works on the result of the one before, so their order can matter.
std::string Edited(std::string text, const Edits& edits) {
  for (const auto& [from, to] : edits) text = platform::ReplaceAll(text, from, to);
  return text;
}

// Text that does not parse as XML gives an empty value, not an exception.
std::string TextIn(const std::string& text, std::string_view path) {
  const auto document = xml::Document::TryParse(text);
  return document ? TextAt(document->Top(), path) : "";
}

// How well an operation suits a request; 0 for not at all.
int Fit(const Operation& operation, const Exchange& exchange) {
  // The bars on both sides make only whole names match: "NfseEnvio" is not found in
  // "|GerarNfseEnvio|".
  if (!platform::Contains("|" + operation.root + "|", "|" + exchange.root + "|")) return 0;
  // A wrong SOAP action lowers the score to 1 but still fits, so that Check can report the action
  // by name instead of the request going unrecognized.
  if (operation.when.empty()) return operation.action == exchange.action ? 2 : 1;
  // The condition may hold in the message or in its carrier. Removing "false" leaves nothing for
  // "", "false" or "falsefalse", which score 0; "falsetrue" leaves "true" and scores 3, above any
  // fit by action.
  const std::string value = exchange.Value(operation.when) + exchange.OuterValue(operation.when);
  return platform::ReplaceAll(value, "false", "").empty() ? 0 : 3;
}

// Some schemas have patterns in .NET's syntax, which libxml2 compiles only without their "(?:".
xml::Schema LoadXsd(const std::string& path) {
  // The file is tried as it is first. Only on failure is its whole folder copied, since the schema
  // may include its neighbours by relative path. "(?:" and "(" match the same text, as only the
  // capture differs. A second failure reaches the caller.
  try {
    return xml::Schema(path);
  } catch (const xml::Error&) {
    const TempFolder copy;
    for (const auto& file : std::filesystem::directory_iterator(platform::FolderOf(path))) {
      copy.Write(file.path().filename().string(),
                 platform::ReplaceAll(platform::ReadBytes(file.path().string()), "(?:", "("));
    }
    return xml::Schema(platform::JoinPath(copy.Path(), platform::NameOf(path)));
  }
}

// An XSD file, or the schemas that a WSDL file holds.
xml::Schema LoadSchema(const std::string& path) {
  if (!path.ends_with(".wsdl")) return LoadXsd(path);
  const auto description = xml::Document::Parse(platform::ReadText(path));
  const TempFolder folder;
  std::string imports;
  int count = 0;
  // Each embedded schema becomes a file of its own, 1.xsd, 2.xsd and so on, and types.xsd imports
  // them all, so that one compiled schema covers every namespace in the WSDL.
  for (const xml::Node schema : description.Select("//types/schema")) {
    const std::string file = fmt::format("{}.xsd", ++count);
    folder.Write(file, xml::Document::CopyOf(schema).Xml());
    imports += fmt::format(R"(<import namespace="{}" schemaLocation="{}"/>)",
                           schema.Attribute("targetNamespace").value_or(""), file);
  }
  return xml::Schema(
      folder.Write("types.xsd", R"(<schema xmlns="http://www.w3.org/2001/XMLSchema">)" + imports + "</schema>"));
}

void Append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

}  // namespace

// Parses the message anew at each call, as OuterValue does with the carrier.
std::string Exchange::Value(std::string_view path) const { return TextIn(message, path); }

std::string Exchange::OuterValue(std::string_view path) const { return TextIn(carrier, path); }

// Holds what the server's threads and the test share. The public members are for Municipality's
// methods, which must lock the mutex before touching them; Serve locks it itself, and the private
// methods rely on that.
class Municipality::Service {
 public:
  explicit Service(Options given) : options(std::move(given)), signer_(Authority().Client("PREFEITURA SIMULADA")) {}

  Reply Serve(const HttpRequest& request) {
    // Held until the reply is ready, handler included, so requests are served one at a time. A
    // handler must therefore not wait for another request to this server. A reply's stall comes
    // after this, outside the lock.
    const std::lock_guard lock(mutex);
    // Downloads leave no exchange and use up no scripted step.
    if (request.method == "GET") return Download(request.path);
    // The reference stays valid to the end of the call because the vector grows only here, under
    // the lock.
    Exchange& exchange = exchanges.emplace_back(
        Exchange{.http = request, .action = platform::ReplaceAll(request.Header("SOAPAction"), "\"", "")});
    // Refused before the script is read, so the next scripted step waits for a later request.
    if (options.dialect.demands_certificate && !options.plain_http && !request.has_certificate) {
      exchange.faults.emplace_back("The client showed no certificate");
      return {.body = "Certificate required", .status = 403, .content_type = "text/plain"};
    }
    std::optional<Scripted> step;
    if (!script.empty()) {
      // Taken off before the request is examined, so a request that turns out to be unreadable
      // still uses up its step.
      step = std::move(script.front());
      script.pop_front();
    }
    try {
      // Runs even when a handler will reply, so the handler and the test see the exchange filled
      // in. When it gives no call it has just added a fault, which makes back() valid below.
      const std::optional<Call> call = Examine(exchange);
      const Rejection* forced = step ? std::get_if<Rejection>(&*step) : nullptr;
      const auto serve = [&] { return call ? Answer(*call, exchange, forced) : SoapFault(exchange.faults.back()); };
      // A handler that does not call serve leaves the ledger untouched. A scripted rejection goes
      // through serve instead, and so gets the dialect's own error answer.
      return step && !forced ? std::get<Handler>(*step)(exchange, serve) : serve();
    } catch (const std::exception& error) {
      exchange.faults.emplace_back(error.what());
      return SoapFault(error.what());
    }
  }

  using Scripted = std::variant<Rejection, Handler>;

  // Recursive, because a handler may call the municipality.
  std::recursive_mutex mutex;
  Options options;
  std::string url;
  // Set while batches count as unprocessed; the value is the code that a batch consultation then
  // gives.
  std::optional<std::string> in_processing_code;
  std::deque<Scripted> script;
  // At most one pending rejection per kind; Answer removes it on use.
  std::map<Kind, Rejection> rejections;
  std::map<std::string, Reply> published;
  std::vector<Exchange> exchanges;
  Ledger ledger;

 private:
  // What Examine learned and Answer needs. An empty soap_namespace means that the reply goes out
  // without an envelope; the rejection is the one that Check found, if any.
  struct Call {
    Route route;
    std::string soap_namespace;
    std::optional<Rejection> rejection;
  };

  Reply Download(const std::string& path) const {
    // The map is sorted, so a shorter prefix is tried before a longer one that extends it: "/nota"
    // answers for "/nota/2" even if both are published.
    for (const auto& [prefix, reply] : published) {
      if (path.starts_with(prefix)) return reply;
    }
    return {.body = "Not found", .status = 404, .content_type = "text/plain"};
  }

  // Fills the exchange in; none when the request holds no known message.
  std::optional<Call> Examine(Exchange& exchange) {
    const std::vector<Route> routes = RoutesOf(options.dialect);
    std::vector<std::string> roots;
    for (const Route& route : routes) Append(roots, platform::Split(route.operation.root, '|'));
    const std::optional<Unwrapped> found = Unwrap(exchange.http, roots);
    if (!found) {
      exchange.faults.push_back("The request holds none of these messages: " + platform::Join(roots, ", "));
      return std::nullopt;
    }
    exchange.message = found->message;
    exchange.carrier = found->carrier;
    exchange.form = found->form;
    exchange.root = xml::Document::Parse(found->message).Root().LocalName();

    // RoutesOf gives at least the six standard routes, so there is an element to point at; a score
    // of 0 still means that none fits.
    const auto route =
        std::ranges::max_element(routes, {}, [&](const Route& each) { return Fit(each.operation, exchange); });
    if (Fit(route->operation, exchange) == 0) {
      exchange.faults.push_back("No operation fits this " + exchange.root);
      return std::nullopt;
    }
    exchange.kind = route->kind;
    return Call{*route, found->soap_namespace, Check(route->operation, *found, exchange)};
  }

  // Collects the faults in the order schema, signatures, SOAP action, and turns the first into a
  // rejection. The two flags record how far the list was still empty, which decides the code.
  std::optional<Rejection> Check(const Operation& operation, const Unwrapped& found, Exchange& exchange) {
    std::vector<std::string>& faults = exchange.faults;
    faults = Validate(Edited(found.message, options.dialect.before_validation), operation.schema);
    const bool valid = faults.empty();

    const std::string& authority = Authority().Authority();
    // The carrier's signatures are listed before the message's, and both count towards the number
    // that the operation demands.
    for (const SignatureCheck& check :
         {CheckSignatures(found.carrier, authority, "Security"), CheckSignatures(found.message, authority)}) {
      Append(exchange.signatures, check.covered);
      Append(faults, check.faults);
    }
    if (operation.signatures && std::ssize(exchange.signatures) != *operation.signatures) {
      faults.push_back(fmt::format("{} has {} good signatures instead of {}", exchange.root, exchange.signatures.size(),
                                   *operation.signatures));
    }
    const bool well_signed = faults.empty();
    if (operation.action && exchange.action != *operation.action) {
      faults.push_back(fmt::format(R"({} came with the SOAP action "{}" instead of "{}")", exchange.root,
                                   exchange.action, *operation.action));
    }
    if (faults.empty()) return std::nullopt;
    // E324 is for a message that passes its schema but fails on signatures. A schema fault gives
    // E160 even if signatures fail too, and so does a wrong SOAP action alone.
    return Rejection{valid && !well_signed ? "E324" : "E160", faults.front()};
  }

  // No faults also means that nothing was checked: without a schema folder or a schema name, any
  // message passes.
  std::vector<std::string> Validate(const std::string& message, const std::optional<std::string>& schema) {
    if (options.schema_folder.empty() || !schema || schema->empty()) return {};
    const std::string path = platform::JoinPath(options.schema_folder, *schema);
    // Compiled once and kept under the full path, so schemas of different dialects can live side
    // by side after SetDialect.
    if (!schemas_.contains(path)) schemas_.emplace(path, LoadSchema(path));
    return schemas_.at(path).Validate(xml::Document::Parse(message));
  }

  // Runs only for requests that are not rejected, so a rejected one neither issues nor cancels a
  // note.
  Outcome Decide(const Route& route, xml::Node message) {
    const std::string key = TextAt(message, route.operation.key);
    switch (route.kind) {
      case Kind::kSend:
        return ledger.Issue(message, options.dialect.rps);
      case Kind::kSituation:
      case Kind::kBatch: {
        Outcome outcome = ledger.ByProtocol(key);
        // A protocol that the ledger rejects keeps that rejection. Otherwise the situation query
        // keeps its notes and carries the flag, while the batch query becomes a rejection with the
        // configured code.
        outcome.in_processing = in_processing_code && !outcome.rejection;
        if (outcome.in_processing && route.kind == Kind::kBatch) {
          outcome.rejection = {*in_processing_code, "Esse lote ainda não foi processado"};
        }
        return outcome;
      }
      case Kind::kByRps:
        return ledger.ByRps(key, TextAt(message, "IdentificacaoRps/Serie"));
      case Kind::kByNumber:
        return ledger.ByNumber(key);
      case Kind::kCancel:
        return ledger.Cancel(key, message);
      default:
        // Operations of the dialect's own have no ledger action; their answers are given every
        // note.
        return {.notes = ledger.Notes()};
    }
  }

  std::string Message(const Route& route, const xml::Document& request, const Outcome& outcome) {
    const Operation& operation = route.operation;
    // An operation with a canned text for this outcome uses it; with none, the ABRASF answer is
    // built. A value ending in ".xml" names a file in the answer folder, and any other is the
    // answer's text itself.
    const std::string& canned = outcome.rejection ? operation.rejection : operation.answer;
    if (!canned.empty()) {
      const std::string text =
          canned.ends_with(".xml") ? platform::ReadText(platform::JoinPath(options.answer_folder, canned)) : canned;
      return FillCannedAnswer(text, {outcome, request.Top(), ledger.LastBatch(), url});
    }
    // The operation's namespace comes first, then the dialect's, then that of the request's root.
    const std::string root_namespace =
        operation.answer_namespace.empty()
            ? options.dialect.answer_namespace.value_or(std::string(request.Root().NamespaceUri()))
            : operation.answer_namespace;
    return AbrasfAnswer(route.kind, std::string(request.Root().LocalName()), outcome, options.dialect, root_namespace,
                        signer_);
  }

  Reply Answer(const Call& call, Exchange& exchange, const Rejection* forced) {
    const Dialect& dialect = options.dialect;
    const auto request = xml::Document::Parse(exchange.message);
    std::optional<Rejection> rejection = forced ? *forced : call.rejection;
    // A rejection set for this kind overrides both the scripted one and what Check found.
    // Extracting it makes it work once.
    if (auto asked = rejections.extract(call.route.kind)) rejection = std::move(asked.mapped());
    const Outcome outcome = rejection ? Outcome{.rejection = rejection} : Decide(call.route, request.Top());
    exchange.answer = Edited(Message(call.route, request, outcome), dialect.answer_edits);
    // Checked after the edits, in the form that the client gets. Faults are only recorded for the
    // test; the answer is sent all the same.
    for (const std::string& fault : Validate(exchange.answer, call.route.operation.answer_schema)) {
      exchange.faults.push_back("In the simulated answer: " + fault);
    }

    const std::string declaration = fmt::format(R"(<?xml version="1.0" encoding="{}"?>)", dialect.charset);
    std::string text = exchange.answer;
    if (!call.soap_namespace.empty()) {
      const Form form = dialect.form.value_or(exchange.form);
      // XML allows a declaration only at the start of a document, so a message placed inline in
      // the envelope cannot have one.
      if (dialect.inner_declaration && form != Form::kInline) text.insert(0, declaration);
      text = Envelope(call.soap_namespace, call.route.operation.wrapper, form, text);
    }
    // The test for "<?xml" avoids a second declaration when the text already begins with one.
    return {.body = platform::EncodeXml(text.starts_with("<?xml") ? text : declaration + text, dialect.charset),
            .content_type = "text/xml; charset=" + dialect.charset};
  }

  NoteSigner signer_;
  std::map<std::string, xml::Schema> schemas_;
};

// The service is declared before the server, so it exists when the first request arrives and
// outlives the server's threads. The server already runs when the body starts, hence the lock
// around the address.
Municipality::Municipality(const Options& options)
    : service_(std::make_unique<Service>(options)),
      server_(
          Authority(), [this](const HttpRequest& request) { return service_->Serve(request); }, options.plain_http) {
  const std::lock_guard lock(service_->mutex);
  service_->url = server_.Url();
}

// Defined here because unique_ptr needs the complete Service to destroy it.
Municipality::~Municipality() = default;

const std::string& Municipality::Url() const { return server_.Url(); }

const Pki& Municipality::Authority() {
  static const Pki pki;
  return pki;
}

void Municipality::SetDialect(Dialect dialect) {
  const std::lock_guard lock(service_->mutex);
  service_->options.dialect = std::move(dialect);
}

void Municipality::NumberNotesFrom(int first) {
  const std::lock_guard lock(service_->mutex);
  service_->ledger.NumberFrom(first);
}

void Municipality::SetInProcessing(bool on, std::string code) {
  const std::lock_guard lock(service_->mutex);
  service_->in_processing_code = on ? std::optional(std::move(code)) : std::nullopt;
}

void Municipality::RejectNext(std::string code, std::string message) {
  const std::lock_guard lock(service_->mutex);
  service_->script.emplace_back(Rejection{std::move(code), std::move(message)});
}

// Kept apart from the script: a second call for the same kind before the first is used replaces
// it.
void Municipality::RejectNext(Kind kind, std::string code, std::string message) {
  const std::lock_guard lock(service_->mutex);
  service_->rejections[kind] = {std::move(code), std::move(message)};
}

void Municipality::FaultNext(const std::string& reason) { ReplyNext(SoapFault(reason)); }

// Ignores serve, so the request is recorded but changes nothing in the books; FaultNext works the
// same way.
void Municipality::ReplyNext(Reply reply) {
  HandleNext([reply = std::move(reply)](const Exchange&, const std::function<Reply()>&) { return reply; });
}

void Municipality::HandleNext(Handler handler) {
  const std::lock_guard lock(service_->mutex);
  service_->script.emplace_back(std::move(handler));
}

// The path should begin with a slash, as the address has none at its end. Publishing the same path
// again replaces the bytes.
std::string Municipality::Publish(const std::string& path, std::string bytes, std::string content_type) {
  const std::lock_guard lock(service_->mutex);
  service_->published[path] = {.body = std::move(bytes), .content_type = std::move(content_type)};
  return Url() + path;
}

// Returns a copy taken under the lock, so Faults and Transcript can walk it while requests go on
// arriving.
std::vector<Exchange> Municipality::Exchanges() const {
  const std::lock_guard lock(service_->mutex);
  return service_->exchanges;
}

Exchange Municipality::Last() const {
  const std::lock_guard lock(service_->mutex);
  return service_->exchanges.empty() ? Exchange() : service_->exchanges.back();
}

std::vector<std::string> Municipality::Faults() const {
  std::vector<std::string> faults;
  for (const Exchange& exchange : Exchanges()) Append(faults, exchange.faults);
  return faults;
}

std::vector<Note> Municipality::Notes() const {
  const std::lock_guard lock(service_->mutex);
  return service_->ledger.Notes();
}

std::string Municipality::Transcript() const {
  // Signatures would bury the rest.
  const auto brief = [](std::string text) {
    // Turns "<SignedInfo>...</KeyInfo>" into "<...>". Stepping on by one gets past a "SignedInfo"
    // without a matching end, which the search would otherwise find forever.
    for (size_t at = 0; (at = text.find("SignedInfo", at)) != text.npos; ++at) {
      const size_t end = text.find("/KeyInfo", at);
      if (end != text.npos) text.replace(at, end + std::string_view("/KeyInfo").size() - at, "...");
    }
    return text;
  };
  std::string text;
  for (const Exchange& exchange : Exchanges()) {
    // A multipart form has no body here, so the unwrapped message stands in for it.
    text += fmt::format("POST {}, SOAP action \"{}\", signatures over [{}]\n  request: {}\n  answer: {}\n",
                        exchange.http.path, exchange.action, platform::Join(exchange.signatures, ", "),
                        brief(exchange.http.body.empty() ? exchange.message : platform::Decode(exchange.http.body)),
                        brief(exchange.answer));
    for (const std::string& fault : exchange.faults) text += "  FAULT: " + fault + "\n";
  }
  return text;
}

}  // namespace test
