#include "Componente/Impressao/RegisterXml.h"

#include <fmt/core.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "Base/zunNFSeException.h"
#include "Componente/Impressao/zunMappingDataset.h"
#include "Componente/zunCustomNFSe.h"
#include "platform/text/text.h"

namespace nfse {

void TzunGerarRegisterXmlNFSeItem::RegisterParams() {
  TzunXMLItem::RegisterParams();
  Registrar({"RpsLogEnvio"});
}

void TzunGerarRegisterXmlNFSeItem::Execute(TzunCustomNFSe& nfse) {
  // The note and each of its RPS have their line breaks converted; asking for the provider's mark reads the settings.
  marca_ = nfse.QuebraDeLinha();
  const struct Esquecer {
    std::optional<std::string>& marca;
    ~Esquecer() { marca.reset(); }
  } esquecer{marca_};
  const std::string xml = ConverterQuebrasDeLinha(nfse, ObterConteudoEscapado(ParamObrigatorio("XML")));
  const TzunModoImpressaoNFSe modo = nfse.ConfiguracoesImpressao().ModoImpressao;
  if (modo != printRPS && modo != printNFSe) throw EzunNFSeImpressaoException("Modo não suportado para essa rotina");
  DefinirResponse(modo == printRPS ? MontarRegisterXmlRps(nfse, xml)
                                   : MontarRegisterXmlNFSe(nfse, xml, Param("RpsLogEnvio")));
}

std::string TzunGerarRegisterXmlNFSeItem::ConverterQuebrasDeLinha(TzunCustomNFSe& nfse, const std::string& xml) {
  std::string marca = marca_ ? *marca_ : nfse.QuebraDeLinha();
  // A provider without a mark of its own sends a blank for a line break, but a blank that comes back parts two words.
  if (marca.find_first_not_of(" \r\n") == marca.npos) marca.clear();
  const std::vector<std::string> quebras{
      marca, "&lt;br /&gt;", "&lt;br&gt;", "<br />", "<br>", DecodificarEntidadesXml(marca), "\r\n", "\n", "\r"};

  const TzunXPath documento(xml);
  for (const Node folha : documento.Nos("//*[not(*)]")) {
    const std::string texto = platform::Trim(folha.Text());
    if (marca.empty() && texto.find_first_of("&<\r\n") == texto.npos) continue;
    std::string convertido = texto;
    for (const std::string& quebra : quebras) convertido = platform::ReplaceAllIgnoreCase(convertido, quebra, "|");
    if (convertido != texto) folha.SetText(convertido);
  }
  return documento.ObterXml();
}

std::string EmElemento(std::string_view nome, std::string_view xml) { return fmt::format("<{0}>{1}</{0}>", nome, xml); }

std::string MontarDocumentoDeImpressao(std::string_view conteudo) {
  return R"(<?xml version="1.0" encoding="utf-8"?>)" +
         EmElemento(TzunMappingDatasets::NomeElementoImpressao(), conteudo);
}

std::string SemNamespaces(Node elemento) {
  if (!elemento) return "";
  std::string xml = fmt::format("<{}", elemento.LocalName());
  std::vector<std::string_view> escritos;  // Two attributes may differ in their prefix alone.
  for (const Node atributo : elemento.Attributes()) {
    if (std::ranges::count(escritos, atributo.LocalName()) > 0) continue;
    escritos.push_back(atributo.LocalName());
    xml += fmt::format(" {}=\"{}\"", atributo.LocalName(), platform::xml::Escape(atributo.Text()));
  }
  xml += '>';
  for (const Node filho : elemento.Children()) {
    if (filho.IsElement()) xml += SemNamespaces(filho);
    if (filho.IsText()) xml += platform::xml::Escape(filho.Text());
  }
  return xml.append("</").append(elemento.LocalName()).append(">");
}

}  // namespace nfse
