/*
 * Opens an answer into XML documents and searches them by XPath. The constructor trims the text,
 * Abrir appends the document and then, depth first, the messages that it carries, and Diagnosticar
 * decides last whether a map can read the result. Nos and Valor search from one given node or
 * through the documents in the order in which they were opened. They keep findings in two mutable
 * caches, so even const calls write to the object and must not run on several threads at once.
 */
#include "tavrin/Resposta.h"

#include <algorithm>
#include <optional>

#include "Base/Segredos.h"
#include "Base/zunNFSeUtils.h"
#include "tavrin/Retornos.h"

namespace nfse {
namespace {

using platform::Trim;
using platform::xml::Document;

constexpr int kMaximoDeNiveis = 3;
constexpr size_t kTamanhoDoTrecho = 200;

// Mends what services commonly get wrong: a bare "&", an HTML line break, a declaration in the middle.
std::string Reparar(std::string_view xml) {
  std::string texto = EscaparEComercialSolto(xml);
  for (const std::string_view quebra : {"<br>", "</br>"}) {
    texto = platform::ReplaceAllIgnoreCase(texto, quebra, CodificarEntidadesXml(quebra));
  }
  // The search resumes where the declaration stood, as the text after it has moved there. Without
  // a closing "?>", everything from the declaration on is erased.
  for (size_t inicio = texto.find("<?xml "); inicio != texto.npos; inicio = texto.find("<?xml ", inicio)) {
    const size_t fim = texto.find("?>", inicio);
    texto.erase(inicio, fim == texto.npos ? fim : fim + 2 - inicio);
  }
  return texto;
}

// Plain text, and elements without a common root, are read as the content of a <Texto>. No repair reads a document
// type, or a reference to an entity that XML does not define, as text.
std::optional<Document> Interpretar(const std::string& texto) {
  // The text is tried as it came first, so that a sound document is not altered by the repairs.
  if (auto documento = Document::TryParse(texto)) return documento;
  if (!MotivoParaNaoLerResposta(texto).empty()) return std::nullopt;
  const std::string reparado = Reparar(texto);
  if (auto documento = Document::TryParse(reparado)) return documento;
  if (auto documento = Document::TryParse("<Texto>" + reparado + "</Texto>")) return documento;
  // Text that begins as markup and still does not parse is broken XML; escaping it would pass it
  // off as plain text and hide the failure from Diagnosticar.
  if (texto.starts_with('<')) return std::nullopt;
  return Document::TryParse("<Texto>" + platform::xml::Escape(texto) + "</Texto>");
}

std::string SemMarcaDeOrdem(std::string_view texto) {
  constexpr std::string_view kMarca = "\xEF\xBB\xBF";
  return Trim(texto.substr(texto.starts_with(kMarca) ? kMarca.size() : 0));
}

}  // namespace

Resposta::Resposta(std::string_view texto, const Alternativas& notas) {
  const std::string limpo = SemMarcaDeOrdem(texto);
  if (auto documento = Interpretar(limpo)) Abrir(std::move(*documento), notas, 1);
  falha_ = Diagnosticar(limpo);
}

void Resposta::Abrir(Document documento, const Alternativas& notas, int nivel) {
  const Node topo = documentos_.emplace_back(std::move(documento)).Top();
  const auto acha = [&](const std::string& xpath) { return !DoDocumento(topo, xpath).empty(); };
  // Level 1 is the answer, 2 a message in it and 3 a message in that one, whose own messages stay
  // closed.
  if (nivel == kMaximoDeNiveis || std::ranges::any_of(notas, acha)) return;
  for (const std::string& texto : MensagensCarregadas(documentos_.back())) {
    if (auto mensagem = Interpretar(texto)) {
      Abrir(std::move(*mensagem), notas, nivel + 1);
    } else {
      mensagem_ilegivel_ = true;
    }
  }
}

Mensagem Resposta::Diagnosticar(const std::string& texto) const {
  // The bare texts are tested before the documents, since Interpretar can turn "-1" into a valid
  // Texto document.
  if (texto.empty()) return kRespostaVazia;
  if (texto == "-1") return "O envio não foi aceito.";
  if (texto.starts_with("-1;")) return "O envio não foi aceito. A resposta do servidor está em: " + texto.substr(3);
  if (Mensagem pagina = DescreverPaginaHtml(texto); !pagina.empty()) return pagina;
  if (documentos_.empty()) return "A resposta do servidor está incompleta ou não é um XML válido.";
  // A proxy's header may hold the fault that a provider reads (TzunSOAPItem::LeFalhaSoap).
  for (const Node envelope : Nos({"//Envelope"})) {
    if (const auto motivo = platform::xml::SoapFaultReason(envelope)) {
      return Mensagem("O servidor respondeu com uma falha: ") + TextoDoMunicipio{*motivo};
    }
  }
  return "";
}

// Needs an opened document, which an empty Falha() guarantees.
Mensagem Resposta::Trecho() const {
  if (mensagem_ilegivel_) return "a mensagem está incompleta ou não é um XML válido.";
  std::string trecho;
  for (const Node texto : documentos_.back().Select("//text()[normalize-space()]")) {
    // Tested before a text is added, so trecho may pass the limit: texts of 150 and 100 bytes make
    // 252 with their spaces. TextoDoMunicipio is therefore given the limit too.
    if (trecho.size() > kTamanhoDoTrecho) break;
    trecho += Trim(texto.Text()) + " ";
  }
  if (trecho.empty()) return "não há conteúdo.";
  return TextoDoMunicipio{trecho, kTamanhoDoTrecho};
}

std::vector<Resposta::Node> Resposta::Textos() const {
  if (documentos_.empty()) return {};
  return documentos_.back().Select("//text()[normalize-space()]");
}

std::vector<Resposta::Node> Resposta::Origens(std::string_view xpath, Node origem) const {
  if (origem && !xpath.starts_with('/')) return {origem};
  std::vector<Node> topos;
  topos.reserve(documentos_.size());
  for (const Document& documento : documentos_) topos.push_back(documento.Top());
  return topos;
}

std::vector<Resposta::Node> Resposta::Nos(const Alternativas& xpaths, Node origem) const {
  std::vector<Node> nos;
  for (const std::string& xpath : xpaths) {
    if (origem && !xpath.starts_with('/')) {
      nos = origem.Select(xpath);
    } else {
      for (const Document& documento : documentos_)
        std::ranges::copy(DoDocumento(documento.Top(), xpath), std::back_inserter(nos));
    }
    // Alternatives are never mixed: the first that finds a node gives the whole result, gathered
    // from all documents unless it is relative to `origem`.
    if (!nos.empty()) break;
  }
  return nos;
}

const std::vector<Resposta::Node>& Resposta::DoDocumento(Node topo, const std::string& xpath) const {
  // An empty selection is kept too. A std::map does not move its elements, so the returned
  // reference survives later insertions.
  const auto [achados, novo] = nos_dos_documentos_.try_emplace({topo.Native(), xpath});
  if (novo) achados->second = topo.Select(xpath);
  return achados->second;
}

std::string Resposta::Valor(const Alternativas& xpaths, Node origem) const {
  for (const std::string& xpath : xpaths) {
    std::string valor;
    // Such a value depends on the documents or on the note's parent alone, so notes under one
    // parent share it: for 500 of them, "../Protocolo" is evaluated once. An absolute path is
    // stored under a null node. An expression that begins with "../" must therefore not look into
    // the note itself as well, as a union could.
    if (xpath.starts_with('/') || xpath.starts_with("../")) {
      const auto [comum, novo] =
          valores_comuns_.try_emplace({xpath.starts_with('/') ? nullptr : origem.Parent().Native(), xpath});
      if (novo) comum->second = Avaliar(xpath, origem);
      valor = comum->second;
    } else {
      valor = Avaliar(xpath, origem);
    }
    if (!valor.empty()) return valor;
  }
  return "";
}

std::string Resposta::Avaliar(const std::string& xpath, Node origem) const {
  for (const Node no : Origens(xpath, origem)) {
    if (std::string valor = Trim(no.Value(xpath).value_or("")); !valor.empty()) return valor;
  }
  return "";
}

}  // namespace nfse
