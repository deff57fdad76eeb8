/*
 * Loads an XML text into a document that its XPath queries, node selections and schema validation
 * then share. A validator needs its schema folder, its schemas and its document in place before it
 * is asked for errors, and ValidarXmlContraEsquema runs that whole sequence in one call. The
 * remaining functions work on XML as plain text, and FormatarXml builds on the line clean-up of
 * CompactarXml and AjustarLinhasXml.
 */
#include "Base/zunNFSeXmlUtils.h"

#include <algorithm>

#include "Base/zunNFSeException.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace nfse {

using platform::xml::Document;

void TzunCustomXML::CarregarXml(std::string_view xml) {
  try {
    documento_ = Document::Parse(xml);
  } catch (const platform::xml::ParseError& erro) {
    throw std::runtime_error(fmt::format("could not load xml {} [{}]", erro.what(), erro.Source()));
  }
}

// Parsing the declarations as attributes of a throwaway element lets the parser resolve each URI,
// and malformed ones throw before the old list is cleared. The split at "=" only finds the
// prefixes: xmlns:a="u1" xmlns:b="u2" gives the pieces xmlns:a, "u1" xmlns:b and "u2", of which
// the first two end in a prefix. A default xmlns="..." has no prefix and is skipped.
void TzunCustomXML::DefinirNamespaces(std::string_view declaracoes) {
  const TzunXPath portador(fmt::format("<a {}/>", declaracoes));
  namespaces_.clear();
  for (const std::string& parte : platform::Split(declaracoes, '=')) {
    const size_t inicio = parte.rfind("xmlns:");
    if (inicio == parte.npos) continue;
    const std::string prefixo = platform::Trim(parte.substr(inicio + 6));
    namespaces_.emplace_back(prefixo, portador.NoRaiz().LookupNamespace(prefixo));
  }
}

void TzunXPath::CarregarXml(std::string_view xml) {
  // The selection belongs to the document being replaced, so it goes first. If the parse then
  // throws, the selection is empty but the previous document stays.
  no_atual_ = {};
  lista_atual_.clear();
  TzunCustomXML::CarregarXml(xml);
}

bool TzunXPath::TentarCarregarXml(std::string_view xml) {
  no_atual_ = {};
  lista_atual_.clear();
  // Unlike CarregarXml, a failed parse leaves an empty document, not the previous one.
  documento_ = Document::TryParse(xml).value_or(Document());
  return static_cast<bool>(NoRaiz());
}

std::string TzunXPath::Valor(std::string_view xpath) const { return platform::Trim(No(xpath).Text()); }

bool TzunXPath::SelecionarNo(std::string_view xpath) {
  no_atual_ = No(xpath);
  return static_cast<bool>(no_atual_);
}

bool TzunXPath::SelecionarNos(std::string_view xpath) {
  lista_atual_ = Nos(xpath);
  return !lista_atual_.empty();
}

void TzunSchemaValidator::DefinirDiretorioEsquemas(std::string_view diretorio) {
  if (!platform::FolderExists(diretorio)) {
    throw EzunException("Invalid Schema Folder {}. Directory doesn´t exist.", diretorio);
  }
  diretorio_ = platform::ResolvePath(diretorio);
}

void TzunSchemaValidator::AdicionarEsquema(std::string_view uri, std::string_view arquivo_xsd) {
  // Only a bare file name is looked up in the schema folder, which must therefore be set before; a
  // name with a folder of its own is not placed under it.
  const std::string_view pasta = platform::FolderOf(arquivo_xsd).empty() ? std::string_view(diretorio_) : "";
  esquemas_.emplace_back(uri, platform::xml::Schema(platform::JoinPath(pasta, arquivo_xsd)));
}

std::vector<std::string> TzunSchemaValidator::ValidarDocumento() const {
  const std::string_view uri = documento_.Root().NamespaceUri();
  for (const auto& [uri_do_esquema, esquema] : esquemas_) {
    if (uri_do_esquema == uri) return esquema.Validate(documento_);
  }
  // A document whose root namespace has no schema counts as invalid, so it cannot pass unchecked.
  return {fmt::format("Nenhum esquema foi informado para o namespace \"{}\"", uri)};
}

void TzunSchemaValidator::ListarErrosValidacao(std::vector<std::string>& lista) const {
  for (std::string& erro : ValidarDocumento()) lista.push_back(std::move(erro));
}

std::string TzunSchemaValidator::ObterErrosValidacao() const { return platform::Join(ValidarDocumento(), ""); }

// The exception carries the first error only; the full list stays in erros for the caller.
void TzunSchemaValidator::ExigirValido(std::vector<std::string>& erros, std::string_view mensagem) const {
  erros.clear();
  ListarErrosValidacao(erros);
  if (!erros.empty()) throw EzunException("{}{}", mensagem, erros.front());
}

std::string Valor(Node no, std::string_view xpath) { return platform::Trim(no.Value(xpath).value_or("")); }

bool XmlBemFormado(std::string_view xml) { return Document::TryParse(xml).has_value(); }

std::string TrocarBrPorQuebra(std::string_view texto) { return platform::ReplaceAll(texto, "<br>", "\n"); }

std::string AjustarLinhasXml(std::string_view xml) {
  std::string resultado;
  for (const std::string& original : platform::SplitLines(xml)) {
    const std::string linha = platform::Trim(original);
    // A line that starts with text continues a value, so it gets a space to keep its words apart
    // once CompactarXml drops the breaks: "um" and "dois" on two lines become "um dois".
    resultado.append(linha.empty() || linha.front() == '<' ? "" : " ").append(linha).append("\r\n");
  }
  return resultado;
}

std::string CompactarXml(std::string_view xml) {
  std::string resultado = AjustarLinhasXml(xml);
  std::erase_if(resultado, [](char c) { return c == '\n' || c == '\r' || c == '\t'; });
  return resultado;
}

std::string FormatarXml(std::string_view xml) {
  // Compacting comes first because it would delete the line feeds that replace "<br>".
  std::string texto = TrocarBrPorQuebra(CompactarXml(xml));
  // Serialising first writes an empty element as one tag, so that it does not gain a line feed as its value.
  if (const auto documento = Document::TryParse(texto)) texto = documento->Xml();
  std::string resultado;
  for (std::string_view resto = texto; !resto.empty();) {
    const bool cdata = resto.starts_with("<![CDATA[");
    const std::string_view trecho = resto.substr(0, std::min(resto.find(cdata ? "]]>" : ">"), resto.size()));
    const size_t tamanho = std::min(trecho.size() + (cdata ? 3 : 1), resto.size());
    resultado.append(resto.substr(0, tamanho));
    resto.remove_prefix(tamanho);
    // A line feed goes only between a tag's end and further markup, never next to text or CDATA,
    // where it would join the value: <a><b>1</b></a> becomes <a>, <b>1</b> and </a> on three
    // lines.
    if (!cdata && resto.starts_with('<') && !resto.starts_with("<![CDATA[")) resultado += '\n';
  }
  return resultado;
}

void ValidarXmlContraEsquema(std::string_view xml, std::string_view uri, std::string_view diretorio_base,
                             std::string_view subdiretorio, std::string_view arquivo_xsd,
                             std::vector<std::string>& erros) {
  TzunSchemaValidator validador;
  validador.DefinirDiretorioEsquemas(platform::JoinPath(diretorio_base, subdiretorio));
  validador.AdicionarEsquema(uri, platform::JoinPath(validador.ObterDiretorioEsquemas(), arquivo_xsd));
  validador.CarregarXml(xml);
  validador.ExigirValido(erros);
}

std::string SemDeclaracaoXml(std::string_view xml) {
  // Without a closing "?>", or with anything before the declaration, the text comes back whole.
  const size_t fim = xml.starts_with("<?xml ") ? xml.find("?>") : xml.npos;
  return std::string(fim == xml.npos ? xml : xml.substr(fim + 2));
}

std::string RemoverMarcasCData(std::string_view texto) {
  return platform::ReplaceAll(platform::ReplaceAllIgnoreCase(texto, "<![CDATA[", ""), "]]>", "");
}

}  // namespace nfse
