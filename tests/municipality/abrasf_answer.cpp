/*
 * Builds an answer from the inside outwards: the helpers return finished markup as strings, and
 * AbrasfAnswer puts the root around what Writer::Content gives for the kind of request. Writer
 * settles the namespace declarations once, in its constructor, and then attaches them to the
 * elements that need them. What a note repeats from its RPS or from the cancellation request is
 * parsed anew from the XML kept in the Note. Signatures are made last for each element, since they
 * cover its finished text.
 */
#include "tests/municipality/abrasf_answer.h"

#include <fmt/core.h>

#include "platform/text/text.h"
#include "tests/municipality/paths.h"

namespace test {
namespace {

namespace xml = platform::xml;

// Ready markup: it goes in as content, never through Value, which would escape it.
constexpr char kMunicipalityCode[] = "<CodigoMunicipio>4106902</CodigoMunicipio><Uf>PR</Uf>";

// Inserts `content` unescaped, so plain text must come through Value. `attributes` follows the
// name directly and must therefore start with a space, as what Xmlns and Writer::Version return
// does.
std::string Element(std::string_view name, std::string_view content, std::string_view attributes = "") {
  return fmt::format("<{0}{2}>{1}</{0}>", name, content, attributes);
}

std::string Value(std::string_view name, std::string_view text) { return Element(name, xml::Escape(text)); }

// The element under its own name or another; nothing when it is null.
std::string Copy(xml::Node element, std::string_view name = "") {
  // An absent element adds nothing, so callers can concatenate optional elements without testing
  // for them.
  return element ? Element(name.empty() ? element.LocalName() : name, PlainContent(element)) : "";
}

// An empty `uri` gives xmlns="", which takes an element out of the default namespace that it would
// inherit.
std::string Xmlns(const std::string& uri) { return fmt::format(R"( xmlns="{}")", uri); }

class Writer {
 public:
  // With root namespace "urn:a" and no types namespace, types_ declares "urn:a" and the other two
  // are empty. With types in "urn:b", types_ and foreign_ declare "urn:b" and local_ is empty.
  // With types in "", all three hold xmlns="".
  Writer(const Dialect& dialect, const std::string& root_namespace, NoteSigner& signer)
      : second_(dialect.model == Model::kAbrasf2),
        types_(Xmlns(dialect.types_namespace.value_or(root_namespace))),
        foreign_(dialect.types_namespace ? types_ : ""),
        // A service without a namespace for its types has none for anything below the root.
        local_(dialect.types_namespace == "" ? types_ : ""),
        signer_(signer) {}

  // Unless the outcome is a rejection, it must hold at least one note, because the first one
  // supplies the batch data.
  std::string Content(Kind kind, const Outcome& outcome, bool with_notes, bool with_receipt) {
    // Being in processing is tested first and wins over a rejection.
    const std::string situation = outcome.in_processing ? "2" : outcome.rejection ? "3" : "4";
    const std::string lead = kind == Kind::kBatch && second_ ? Local("Situacao", situation) : "";
    // Must stay ahead of the access to the first note: the ledger's rejections carry no notes.
    if (outcome.rejection) return lead + Messages(*outcome.rejection);
    const Note& first = outcome.notes.front();
    const std::string batch = Local("NumeroLote", first.batch_number.empty() ? "1" : first.batch_number);
    switch (kind) {
      case Kind::kSend:
        // The receipt and the notes are independent: a GerarNfse request gets the list alone, a
        // synchronous batch gets both, and any other gets only the receipt.
        return (with_receipt ? batch + Local("DataRecebimento", first.issued_at) + Local("Protocolo", first.protocol)
                             : "") +
               (with_notes ? List(outcome.notes) : "");
      case Kind::kSituation:
        return batch + Local("Situacao", situation);
      case Kind::kByRps:
        return Complete(first);
      case Kind::kCancel:
        // The first model puts the confirmation straight into "Cancelamento"; the second needs one
        // more level, which carries the version.
        return second_ ? Local("RetCancelamento", Cancellation(first, "NfseCancelamento"))
                       : Local("Cancelamento", CancellationContent(first));
      default:
        return lead + List(outcome.notes);
    }
  }

 private:
  // For elements in the root's namespace. They declare a namespace only when the types have none,
  // where they would otherwise inherit the root's.
  std::string Local(std::string_view name, std::string_view content) const { return Element(name, content, local_); }
  std::string Version() const { return second_ ? R"( versao="2.02")" : ""; }

  std::string Messages(const Rejection& rejection) const {
    // The message is cut before Value escapes it, so the cut can't fall inside an entity such as
    // "&amp;".
    const std::string message =
        Value("Codigo", rejection.code) + Value("Mensagem", platform::Left(rejection.message, 200));
    return Element("ListaMensagemRetorno", Element("MensagemRetorno", message), foreign_);
  }

  std::string List(const std::vector<Note>& notes) {
    std::string list;
    for (const Note& note : notes) list += Complete(note);
    return Local("ListaNfse", list);
  }

  std::string Complete(const Note& note) {
    const auto rps = xml::Document::Parse(note.rps);
    const std::string head = Value("Numero", note.number) + Value("CodigoVerificacao", note.verification_code) +
                             Value("DataEmissao", note.issued_at);
    const std::string body = second_ ? SecondModel(rps.Root()) : FirstModel(rps.Root(), note);
    // The cancellation stands beside "Nfse", outside the signed "InfNfse", so cancelling a note
    // leaves its signed content the same. The letter before the number is needed because an XML ID
    // can't begin with a digit: note 15 gets "N15", and its cancellation "X15", which keeps the
    // two distinct within one "CompNfse".
    return Local("CompNfse", Element("Nfse", Signed("InfNfse", head + body, "N" + note.number), foreign_ + Version()) +
                                 (note.cancelled_at.empty() ? "" : Cancellation(note, "NfseCancelamento")));
  }

  static std::string Provider(xml::Node rps) {
    const std::string address = "<Endereco>Praça da Matriz</Endereco><Numero>100</Numero><Bairro>Centro</Bairro>";
    // Only the identification comes from the RPS, renamed where it was found as "Prestador"; the
    // name and address are the same for every note.
    return Element("PrestadorServico", Copy(At(rps, "Prestador|IdentificacaoPrestador"), "IdentificacaoPrestador") +
                                           Value("RazaoSocial", kProviderName) +
                                           Element("Endereco", address + kMunicipalityCode + "<Cep>80010000</Cep>"));
  }

  static std::string FirstModel(xml::Node rps, const Note& note) {
    std::string text = Copy(rps.Child("IdentificacaoRps"));
    // Renamed because the note's own "DataEmissao" already stands in the same element. The first
    // ten characters are the date: "2024-03-09T14:05:00" becomes "2024-03-09".
    if (const xml::Node date = rps.Child("DataEmissao")) text += Value("DataEmissaoRps", date.Text().substr(0, 10));
    for (const char* name :
         {"NaturezaOperacao", "RegimeEspecialTributacao", "OptanteSimplesNacional", "IncentivadorCultural"}) {
      text += Copy(rps.Child(name));
    }
    // The order of these terms is the order of the elements in the answer. "Competencia" is the
    // day of issue at midnight.
    return text + Value("Competencia", note.issued_at.substr(0, 10) + "T00:00:00") + Copy(rps.Child("Servico")) +
           Provider(rps) + Copy(rps.Child("Tomador"), "TomadorServico") + Copy(rps.Child("IntermediarioServico")) +
           Element("OrgaoGerador", kMunicipalityCode) + Copy(At(rps, "ConstrucaoCivil|ContrucaoCivil"));
  }

  static std::string SecondModel(xml::Node rps) {
    // One amount serves as both tax base and net value, so nothing is deducted: services of 100.00
    // give 100.00 in both.
    const xml::Node amount = At(rps, "ValorServicos");
    return Element("ValoresNfse", Copy(amount, "BaseCalculo") + Copy(At(rps, "Aliquota")) + Copy(At(rps, "ValorIss")) +
                                      Copy(amount, "ValorLiquidoNfse")) +
           Provider(rps) + Element("OrgaoGerador", kMunicipalityCode) +
           Element("DeclaracaoPrestacaoServico", Copy(rps));
  }

  std::string Cancellation(const Note& note, std::string_view name) {
    return Element(name, CancellationContent(note), foreign_ + Version());
  }

  std::string CancellationContent(const Note& note) {
    const auto request = xml::Document::Parse(note.cancellation);
    std::string order = Copy(At(request.Top(), "InfPedidoCancelamento"));
    // Copy is empty only when the request has no such element; a minimal order naming the note
    // then takes its place.
    if (order.empty())
      order = Element("InfPedidoCancelamento", Element("IdentificacaoNfse", Value("Numero", note.number)));
    return Signed("Confirmacao",
                  Element("Pedido", order) + Value(second_ ? "DataHora" : "DataHoraCancelamento", note.cancelled_at),
                  "X" + note.number);
  }

  // The element followed by its signature.
  std::string Signed(std::string_view name, const std::string& content, const std::string& id) {
    // The identifier must be part of the element before signing, since the signature refers to it.
    const std::string element = Element(name, content, fmt::format(R"({} Id="{}")", foreign_, id));
    // The holder declares the namespace that the element will inherit in the answer. Canonical XML
    // includes the namespaces in use, so a signature made without it would not match once the
    // element stands in its final place.
    const auto holder = xml::Document::Parse(signer_.Sign(Element("Holder", element, types_), id));
    // Only the signature is taken from the signed text; the element itself goes out exactly as it
    // was built.
    return element + holder.Root().Child("Signature").Xml();
  }

  const bool second_;
  // Must be declared before the next two, which are initialised from it: members are initialised
  // in the order of their declaration.
  const std::string types_;    // The declaration of the types' namespace,
  const std::string foreign_;  // the same where that is not the root's,
  const std::string local_;    // and what the root's own children need.
  NoteSigner& signer_;
};

std::string AnswerRoot(Kind kind, const std::string& request_root) {
  // "ConsultarLoteRpsEnvio" is answered by "ConsultarLoteRpsResposta". A query by RPS skips this
  // and gets the table's name whatever its request was called.
  if (kind != Kind::kByRps && request_root.ends_with("Envio")) {
    return request_root.substr(0, request_root.rfind("Envio")) + "Resposta";
  }
  // Indexed by the value of Kind, so the entries must keep the order of that enumeration.
  constexpr const char* kNames[] = {"EnviarLoteRps",    "ConsultarSituacaoLoteRps",
                                    "ConsultarLoteRps", "ConsultarNfseRps",
                                    "ConsultarNfse",    "CancelarNfse",
                                    "ConsultarNfse"};
  return std::string(kNames[static_cast<int>(kind)]) + "Resposta";
}

}  // namespace

std::string AbrasfAnswer(Kind kind, const std::string& request_root, const Outcome& outcome, const Dialect& dialect,
                         const std::string& root_namespace, NoteSigner& signer) {
  const bool single = request_root.starts_with("GerarNfse");
  // Matters for sending only; Content ignores both flags for the other kinds.
  const bool with_notes = dialect.synchronous || single || platform::Contains(request_root, "Sincrono");
  return Element(AnswerRoot(kind, request_root),
                 Writer(dialect, root_namespace, signer).Content(kind, outcome, with_notes, !single),
                 root_namespace.empty() ? "" : Xmlns(root_namespace));
}

}  // namespace test
