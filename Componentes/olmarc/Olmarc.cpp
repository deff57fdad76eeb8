/*
 * Finds the elements that the signer's settings admit and puts an enveloped signature beside or
 * inside each, or wraps the whole document in a signed SOAP envelope. The public overloads narrow
 * down to AssinarTodos, which indexes the document once through Busca, resolves every Id to a
 * node, and then hands the nodes one by one to AssinarNoLugar. AssinarElemento skips the search
 * and goes straight to that last step. The document is changed in place, and the string overload
 * parses and serialises around it.
 */
#include "olmarc/Olmarc.h"

#include <fmt/core.h>

#include <map>
#include <optional>
#include <set>

#include "platform/crypto/digest.h"
#include "platform/crypto/xml_signature.h"
#include "platform/text/charset.h"
#include "platform/text/text.h"

namespace nfse {
namespace {

using platform::EqualsIgnoreCase;
using platform::crypto::Certificate;
using platform::crypto::Error;
using platform::xml::Document;
using platform::xml::Node;

constexpr std::string_view kSoap = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr std::string_view kWss = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-";

// Compares local names, so a prefixed attribute such as wsu:Id matches "Id" too. The first match
// wins; an element without one gives an empty string.
std::string IdDe(Node elemento, std::string_view id_tag) {
  for (const Node atributo : elemento.Attributes()) {
    if (EqualsIgnoreCase(atributo.LocalName(), id_tag.empty() ? "Id" : id_tag)) return atributo.Text();
  }
  return {};
}

// The elements of a document that a signer's settings admit, gathered in one pass.
class Busca {
 public:
  // The XPath selection has to be complete before Visitar starts, because Admite consults it for
  // each candidate.
  Busca(const Olmarc& assinador, const Document& documento) : assinador_(assinador) {
    if (!assinador.XPathElemento.empty()) {
      selecionados_.emplace();
      for (const Node no : documento.Select(assinador.XPathElemento)) selecionados_->insert(no.Native());
    }
    if (documento.Root()) Visitar(documento.Root());
  }

  Node Primeiro() const {
    if (!primeiro_)
      throw Error(fmt::format("O elemento \"{}\" a assinar não foi encontrado.", assinador_.NomeElemento));
    return primeiro_;
  }

  Node ComId(const std::string& id) const {
    // The count covers elements of any name, also those the settings reject: "#C1" must point to
    // one element in the whole document, not just one among the candidates.
    if (por_id_.count(id) > 1) {
      throw Error(fmt::format("Mais de um elemento tem o Id \"{}\"; não é possível assinar.", id));
    }
    const auto achado = por_id_.find(id);
    if (achado == por_id_.end() || !Admite(achado->second)) {
      throw Error(fmt::format("O elemento \"{}\" com o Id \"{}\" não foi encontrado.", assinador_.NomeElemento, id));
    }
    return achado->second;
  }

 private:
  bool Admite(Node elemento) const {
    return (assinador_.NomeElemento.empty() || EqualsIgnoreCase(elemento.LocalName(), assinador_.NomeElemento)) &&
           (!selecionados_ || selecionados_->contains(elemento.Native()));
  }

  // Visits parents before children, so the first admitted element is the first in document order.
  // Ids are indexed even for elements that are not admitted, which ComId needs to notice
  // duplicates.
  void Visitar(Node elemento) {
    if (!primeiro_ && Admite(elemento)) primeiro_ = elemento;
    if (std::string id = IdDe(elemento, assinador_.IdTag); !id.empty()) por_id_.emplace(std::move(id), elemento);
    for (const Node filho : elemento.Elements()) Visitar(filho);
  }

  const Olmarc& assinador_;
  // Without a value, no XPath was given and there is no restriction; an empty set means the XPath
  // matched nothing, and then no element is admitted.
  std::optional<std::set<const void*>> selecionados_;
  Node primeiro_;
  std::multimap<std::string, Node> por_id_;
};

// The reference comes from `elemento` and `id`, the position from `lugar`; the two may be
// different elements.
void AssinarNoLugar(const Certificate& certificado, Node elemento, const std::string& id, Node lugar) {
  const bool raiz = !lugar.Parent().IsElement();
  const std::vector<Node> filhos = raiz ? lugar.Elements() : std::vector<Node>();
  // Looks where an earlier signature would stand: the last child of the root, or else the element
  // right after `lugar`.
  const Node anterior = filhos.empty() ? lugar.NextElement() : filhos.back();
  // With id "C1" just a signature whose URI is "#C1" is removed; one for "#C2" stays, since it
  // covers something else.
  if (anterior.LocalName() == "Signature" &&
      anterior.Descendant("Reference").Attribute("URI") == (id.empty() ? "" : "#" + id)) {
    anterior.Remove();
  }
  // NextElement() is asked again after the removal, so that the insertion point is not the
  // signature just taken out.
  platform::crypto::SignXml(
      certificado,
      {.element = elemento, .id = id, .parent = raiz ? lugar : lugar.Parent(), .before = lugar.NextElement()});
}

void AssinarEnvelope(const Certificate& certificado, Document& documento) {
  // The envelope is always written anew, so signing it a second time leaves one security header.
  const Node raiz = documento.Root();
  std::string cabecalhos;
  std::string conteudo;
  if (raiz.LocalName() == "Envelope" && raiz.NamespaceUri() == kSoap) {
    // Other headers are carried over; the old Security goes, because its signature would not cover
    // the new body.
    for (const Node no : raiz.Child("Header").Elements()) cabecalhos += no.LocalName() == "Security" ? "" : no.Xml();
    for (const Node no : raiz.Child("Body").Elements()) conteudo += no.Xml();
  } else {
    conteudo = raiz.Xml();
  }

  const std::string id = "CorpoAssinado";
  // Assigning replaces the tree that `raiz` belongs to. Its contents are already copied into
  // strings, and nodes obtained before this point must not be used after it.
  documento = Document::Parse(fmt::format(
      R"(<soap:Envelope xmlns:soap="{soap}" xmlns:wsu="{wss}wssecurity-utility-1.0.xsd"><soap:Header>{cabecalhos})"
      R"(<wsse:Security xmlns:wsse="{wss}wssecurity-secext-1.0.xsd"><wsse:BinarySecurityToken )"
      R"(EncodingType="{wss}soap-message-security-1.0#Base64Binary" ValueType="{wss}x509-token-profile-1.0#X509v3">)"
      R"({certificado}</wsse:BinarySecurityToken></wsse:Security></soap:Header>)"
      R"(<soap:Body wsu:Id="{id}">{conteudo}</soap:Body></soap:Envelope>)",
      fmt::arg("soap", kSoap), fmt::arg("wss", kWss), fmt::arg("cabecalhos", cabecalhos),
      fmt::arg("certificado", certificado.Base64()), fmt::arg("id", id), fmt::arg("conteudo", conteudo)));
  const Node envelope = documento.Root();
  platform::crypto::SignXml(
      certificado, {.element = envelope.Child("Body"), .id = id, .parent = envelope.Child("Header").Child("Security")});
}

}  // namespace

Olmarc::Olmarc(platform::crypto::CertificatePtr certificado) : certificado_(std::move(certificado)) {
  // Tests the member, since the parameter has been moved from.
  if (!certificado_) throw Error("Nenhum certificado digital foi informado.");
}

std::string Olmarc::Assinar(std::string_view xml, const std::string& id) const {
  Document documento = Document::Parse(xml);
  Assinar(documento, id);
  return documento.Xml();
}

void Olmarc::Assinar(Document& documento, const std::string& id) const { AssinarTodos(documento, {id}); }

void Olmarc::AssinarTodos(Document& documento, const std::vector<std::string>& ids) const {
  if (EqualsIgnoreCase(NomeElemento, kWsSecurity)) return AssinarEnvelope(*certificado_, documento);

  // All are found first, so that a bad Id leaves the document as it was.
  const Busca busca(*this, documento);
  std::vector<std::pair<Node, std::string>> alvos;
  for (const std::string& id : ids) {
    // The word "vazio" is matched exactly, in lower case; "Vazio" is looked up as an ordinary Id.
    const bool sem_id = id.empty() || id == "vazio";
    alvos.emplace_back(sem_id ? busca.Primeiro() : busca.ComId(id), sem_id ? "" : id);
  }
  for (const auto& [elemento, id] : alvos) AssinarNoLugar(*certificado_, elemento, id, elemento);
}

void Olmarc::AssinarElemento(Node elemento, Node lugar) const {
  // NomeElemento and XPathElemento play no part here; of the settings, IdTag alone is read.
  AssinarNoLugar(*certificado_, elemento, IdDe(elemento, IdTag), lugar ? lugar : elemento);
}

std::string Olmarc::AssinarTexto(std::string_view texto) const {
  // The encoding decides the signature: "ã" is the single byte E3 in Windows-1252 but C3 A3 in
  // UTF-8, and the two sign differently.
  return platform::crypto::ToBase64(certificado_->SignSha1(platform::ToWindows1252(texto)));
}

}  // namespace nfse
