/*
 * Reads provider settings from the Extras and the municipality's configuration, and shapes values
 * for the messages. LerCredencial() builds on LerExtra(), whose trimming makes a value of blanks
 * count as missing.
 */
#include "Collections/Valores.h"

#include "Base/zunNFSeException.h"
#include "Base/zunNFSeUtils.h"
#include "Base/zunNFSeXmlUtils.h"
#include "Componente/Impressao/RegisterXml.h"
#include "Componente/zunCustomNFSe.h"

namespace nfse {

std::string LerExtra(std::string_view extras, std::string_view nome) {
  return platform::Trim(LerParametroExtra(extras, nome));
}

std::string LerCredencial(std::string_view extras, std::string_view nome) {
  std::string valor = LerExtra(extras, nome);
  if (valor.empty()) throw EzunNFSeCheckParams("Parâmetro {} é obrigatório.", nome);
  return valor;
}

std::string ExigirConfiguracao(const TzunCustomNFSe& nfse, const std::string& chave) {
  // A missing setting becomes empty here, so both cases raise the same exception.
  std::string valor = nfse.ConfiguracaoDaCidade(chave).value_or("");
  if (valor.empty()) throw EzunNFSeLocaisIniException("{} não encontrado no arquivo nfseLocais.ini.", chave);
  return valor;
}

std::string ComZeros(std::string_view valor, size_t largura) { return PreencherTexto(valor, largura, '0', true); }

std::string ComBrancos(std::string_view valor, size_t largura) { return PreencherTexto(valor, largura, ' ', false); }

std::string SemCaracteres(std::string valor, std::string_view caracteres) {
  // `caracteres` is a set, not a sequence: "1.234,56" without ".," becomes "123456".
  std::erase_if(valor, [&](char c) { return caracteres.find(c) != caracteres.npos; });
  return valor;
}

std::string_view IndicadorDeHomologacao(const TzunCustomNFSe& nfse) {
  return nfse.Ambiente() == akHomologacao ? "true" : "false";
}

std::string PreencherElementoVazio(const std::string& xml, std::string_view elemento, std::string_view valor) {
  const std::string longo = EmElemento(elemento, "");
  const std::string curto = fmt::format("<{}/>", elemento);
  // Whichever empty form comes first is replaced. find() gives npos, the largest size_t, for an
  // absent form, so the one present wins. Only these exact spellings match: "<a />" or an element
  // with attributes is not filled.
  return platform::ReplaceFirst(xml, xml.find(longo) < xml.find(curto) ? longo : curto,
                                EmElemento(elemento, platform::xml::Escape(valor)));
}

}  // namespace nfse
