// The utilities object: paths, files, schema validation, the stored PIN and text clean-up.
//
// Only validation keeps state, so the rest is static. Failures throw a std::runtime_error with a Portuguese message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nfse {

class TzunBrunexUtils {
 public:
  // The host executable's folder, ending in a separator.
  static std::string DiretorioPadrao();
  // The full path, a relative one lying under DiretorioPadrao(). A final separator is kept; empty stays empty.
  static std::string ResolverCaminho(std::string_view caminho);
  // A plain file name made of the time, the Id and the name, ending in ".xml".
  static std::string NomeArquivoLog(std::string_view nome, std::string_view id);

  static std::string LerArquivo(std::string_view caminho);
  // Adds the text at the end of the file, in the charset of its XML declaration, else in UTF-8. A missing file is
  // created, readable by its owner only.
  static void GravarArquivo(std::string_view texto, std::string_view caminho);
  // The same into a new file; false, and nothing written, when the name is taken.
  static bool GravarArquivoNovo(std::string_view texto, std::string_view caminho);

  // Both return one error a line, and nothing for a valid XML. They throw when the XML is not well formed or no schema
  // can be used. The first takes the schema, in the folder or below it, that declares the XML's root element.
  std::string ValidarXmlPorDiretorio(std::string_view xml, std::string_view diretorio);
  std::string ValidarXmlPorArquivo(std::string_view xml, std::string_view espaco_de_nomes,
                                   std::string_view arquivo_xsd);
  // What the last validation returned, or the message that it threw.
  const std::string& UltimosErros() const { return ultimos_erros_; }

  // The PIN encrypted under a random key, which is kept in the owner-only file "nfsePin.key" beside the host. That
  // protects it from whoever sees the configuration file alone (a copy sent to support, say), not from whoever can read
  // the key file too. An empty PIN stays empty.
  static std::string CodificarPin(std::string_view pin);
  // Empty for a text that this installation did not encode: a garbled PIN would use up one of the card's tries.
  static std::string DecodificarPin(std::string_view texto);

  // Drops the characters that XML forbids, written out or as character references. All else stays.
  static std::string NormalizarTexto(std::string_view texto);
  // NormalizarTexto(), and accented letters, written out or as character references, become their base letter.
  static std::string RemoverAcentos(std::string_view texto);
  // A description for printing: line ends of any kind, "<br>" tags and line-end character references left in the text
  // become line feeds.
  static std::string ConverterDescricao(std::string_view texto);

  // The text of the first node selected; none without one. Throws when the XML is not well formed.
  static std::optional<std::string> LerXPath(std::string_view xml, std::string_view xpath);
  // The text of the first `elemento` inside an `elemento_pai` (empty: anywhere), by local names that ignore case.
  // Empty when there is none or the text is not XML.
  static std::string LerElemento(std::string_view elemento, std::string_view xml, std::string_view elemento_pai = "");

 private:
  std::string ultimos_erros_;
};

}  // namespace nfse
