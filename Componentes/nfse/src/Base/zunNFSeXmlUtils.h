// The document objects through which the component reads and validates XML, and the text functions that shape XML for
// the wire and for display.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/document.h"
#include "platform/xml/schema.h"

namespace nfse {

using platform::xml::Node;

class TzunCustomXML {
 public:
  // Throws std::runtime_error "could not load xml ..." for a text that is not well formed.
  void CarregarXml(std::string_view xml);
  std::string ObterXml() const { return documento_.Xml(); }
  // Prefix declarations for XPath, written as in a start tag: xmlns:a="urn:a" xmlns:b="urn:b".
  void DefinirNamespaces(std::string_view declaracoes);

  platform::xml::Document& Documento() { return documento_; }
  const platform::xml::Document& Documento() const { return documento_; }

 protected:
  platform::xml::Document documento_;
  platform::xml::Namespaces namespaces_;
};

// A document with XPath selection. Element names match by local name: "//Rps/InfRps".
class TzunXPath : public TzunCustomXML {
 public:
  TzunXPath() = default;
  explicit TzunXPath(std::string_view xml) { CarregarXml(xml); }

  void CarregarXml(std::string_view xml);
  // False, and an empty document, for a text that is not well formed.
  bool TentarCarregarXml(std::string_view xml);

  // The first match (null without one), every match, and the first match's trimmed text (empty without one).
  Node No(std::string_view xpath) const { return documento_.SelectFirst(xpath, namespaces_); }
  std::vector<Node> Nos(std::string_view xpath) const { return documento_.Select(xpath, namespaces_); }
  std::string Valor(std::string_view xpath) const;
  Node NoRaiz() const { return documento_.Root(); }

  // These keep what they select as the current node or list, and tell whether anything matched.
  bool SelecionarNo(std::string_view xpath);
  bool SelecionarNos(std::string_view xpath);
  Node NoAtual() const { return no_atual_; }
  const std::vector<Node>& ListaNosAtual() const { return lista_atual_; }
  void DefinirNoAtual(Node no) { no_atual_ = no; }
  void DefinirListaNosAtual(std::vector<Node> lista) { lista_atual_ = std::move(lista); }

 private:
  Node no_atual_;
  std::vector<Node> lista_atual_;
};

inline constexpr std::string_view kErrosDeEsquema = "O arquivo contém 1 ou mais erros na validação de esquema:\r\n";

// Validates the loaded document against the schema that was added for its root's namespace.
class TzunSchemaValidator : public TzunCustomXML {
 public:
  TzunSchemaValidator() = default;
  explicit TzunSchemaValidator(platform::xml::Document documento) { documento_ = std::move(documento); }

  // Throws EzunException when the folder does not exist.
  void DefinirDiretorioEsquemas(std::string_view diretorio);
  const std::string& ObterDiretorioEsquemas() const { return diretorio_; }

  // Compiles the file at once; a bare file name lies in the schema folder. Throws platform::xml::Error.
  void AdicionarEsquema(std::string_view uri, std::string_view arquivo_xsd);

  // Every error, none for a valid document: as a list, added to a list, and one after the other.
  std::vector<std::string> ValidarDocumento() const;
  void ListarErrosValidacao(std::vector<std::string>& lista) const;
  std::string ObterErrosValidacao() const;
  // Replaces `erros`, and throws EzunException with `mensagem` and the first of them.
  void ExigirValido(std::vector<std::string>& erros, std::string_view mensagem = kErrosDeEsquema) const;

 private:
  std::string diretorio_;
  std::vector<std::pair<std::string, platform::xml::Schema>> esquemas_;
};

// The trimmed text that the expression selects from a node; empty without a match.
std::string Valor(Node no, std::string_view xpath);

bool XmlBemFormado(std::string_view xml);

// Every "<br>" becomes a line feed.
std::string TrocarBrPorQuebra(std::string_view texto);

// Trims every line, puts a blank before each that does not begin with "<", and ends each with CR LF.
std::string AjustarLinhasXml(std::string_view xml);

// The text on one line, without tabs: indentation disappears and a line break inside a value becomes one blank.
std::string CompactarXml(std::string_view xml);

// The compacted text with a line feed between adjacent tags.
std::string FormatarXml(std::string_view xml);

// Validates against `diretorio_base` / `subdiretorio` / `arquivo_xsd`. Fills `erros`, and throws EzunException with
// the first of them.
void ValidarXmlContraEsquema(std::string_view xml, std::string_view uri, std::string_view diretorio_base,
                             std::string_view subdiretorio, std::string_view arquivo_xsd,
                             std::vector<std::string>& erros);

// The text as it can stand inside another document.
std::string SemDeclaracaoXml(std::string_view xml);

std::string RemoverMarcasCData(std::string_view texto);

}  // namespace nfse
