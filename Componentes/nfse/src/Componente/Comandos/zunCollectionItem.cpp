#include "Componente/Comandos/zunCollectionItem.h"

#include "Base/zunNFSeUtils.h"
#include "brunex/zunBrunexUtils.h"
#include "platform/text/text.h"

namespace nfse {

TzunParams& TzunCollectionItem::Parametros() {
  if (!std::exchange(parametros_registrados_, true)) RegisterParams();
  return parametros_;
}

void TzunCollectionItem::Registrar(std::initializer_list<std::string_view> nomes) {
  for (const std::string_view nome : nomes) Parametros().Registrar(nome);
}

std::string TzunCollectionItem::Response() const {
  return platform::Contains(response_, "<![CDATA[") ? platform::ReplaceAll(response_, "&amp;amp;", "&amp;") : response_;
}

std::string TzunCollectionItem::Executar(TzunCustomNFSe& nfse, ValoresDeParametros parametros) {
  Parametros().DefinirValores(parametros);
  Execute(nfse);
  return Response();
}

std::string TzunCollectionItem::Extra(std::string_view nome) {
  return Parametros().Existe("Extras") ? LerParametroExtra(Param("Extras"), nome) : "";
}

std::string TzunCollectionItem::ExtraObrigatorio(std::string_view nome) {
  return LerParametroExtra(Param("Extras"), nome, true);
}

std::string TzunCollectionItem::ExtraOu(std::string_view nome, std::string_view padrao) {
  const std::string valor = platform::Trim(Extra(nome));
  return valor.empty() ? std::string(padrao) : valor;
}

std::string TzunXMLItem::TratarAcentos(const std::string& xml, bool remover) {
  return remover ? TzunBrunexUtils::RemoverAcentos(xml) : TzunBrunexUtils::NormalizarTexto(xml);
}

}  // namespace nfse
