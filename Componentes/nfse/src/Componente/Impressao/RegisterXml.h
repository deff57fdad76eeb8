// The base of the "GerarRegisterXml" commands, which turn a municipality's answer or a batch of RPS into the register
// XML that the print datasets load: <Impressao> with one <Registro> for each page set to print.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Componente/Comandos/zunCollectionItem.h"
#include "platform/xml/document.h"

namespace nfse {

// Parameters: "XML" (required) and "RpsLogEnvio" (the RPS, or the request log that holds it).
class TzunGerarRegisterXmlNFSeItem : public TzunXMLItem {
 public:
  // Throws EzunNFSeImpressaoException unless the print mode is printNFSe or printRPS.
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  void RegisterParams() override;

  // `xml` is well formed, out of any wrapping, and has its line breaks converted.
  virtual std::string MontarRegisterXmlNFSe(TzunCustomNFSe& nfse, const std::string& xml,
                                            const std::string& rps_log_envio) = 0;
  virtual std::string MontarRegisterXmlRps(TzunCustomNFSe& nfse, const std::string& xml) = 0;

  // The document with "|" for every line break in its values, whether in the provider's form or in a common one.
  virtual std::string ConverterQuebrasDeLinha(TzunCustomNFSe& nfse, const std::string& xml);

 private:
  std::optional<std::string> marca_;  // The provider's mark, while Execute() runs.
};

// The element of a record, and the print field of a note, that says that neither the RPS that was sent nor one in the
// note itself was found: what the note leaves out is then not known, where it would otherwise be zero.
inline constexpr std::string_view kRpsDesconhecido = "RpsDesconhecido";

// <nome>xml</nome>
std::string EmElemento(std::string_view nome, std::string_view xml);
// The XML declaration and the root element around the records, or around the datasets.
std::string MontarDocumentoDeImpressao(std::string_view conteudo);
// The element's XML without prefixes and namespace declarations; empty for a null node.
std::string SemNamespaces(platform::xml::Node elemento);

}  // namespace nfse
