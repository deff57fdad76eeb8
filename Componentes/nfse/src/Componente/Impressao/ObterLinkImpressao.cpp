#include "Componente/Impressao/ObterLinkImpressao.h"

#include "Base/zunNFSeException.h"
#include "Base/zunNFSeUtils.h"
#include "Base/zunNFSeXmlUtils.h"

namespace nfse {

void TzunObterLinkImpressao::Execute(TzunCustomNFSe&) {
  NaFronteira([&] { DefinirResponse(ExtrairLinkImpressao(ParamObrigatorio("XML"))); });
}

std::string TzunObterLinkImpressao::ExtrairLinkImpressao(const std::string& texto) {
  std::string link = XmlBemFormado(texto) ? LerValorXPath(texto, ComandoLinkImpressao()).value_or("")
                                          : LerConteudoTag(TagLinkImpressao(), texto);
  if (link.empty()) throw EzunNFSeCheckParams("Erro ao obter o link da nfse. Verifique o parâmetro Xml.");
  return link;
}

}  // namespace nfse
