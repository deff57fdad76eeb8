#include "Componente/zunProxyNFSe.h"

#include "Base/zunNFSeException.h"
#include "Componente/Comandos/zunCollectionItem.h"
#include "Componente/zunNFSe.h"

namespace nfse {
namespace {

void Exigir(std::string_view valor, std::string_view nome) {
  if (valor.empty()) throw EzunNFSeCheckParams("Parâmetro \"{}\" não possui valor", nome);
}

}  // namespace

TzunNFSe* TzunProxyNFSe::ComponenteNFSe() const {
  const auto componente = componente_.lock();
  return componente ? *componente : nullptr;
}

void TzunProxyNFSe::SetComponenteNFSe(TzunNFSe* componente) {
  componente_.reset();
  if (componente) componente_ = componente->Referencia();
}

TzunNFSe& TzunProxyNFSe::Componente() const {
  TzunNFSe* componente = ComponenteNFSe();
  if (!componente) throw EzunNFSeProxyException("Componente NFSe não instanciado");
  return *componente;
}

std::string TzunProxyNFSe::Executar(std::string_view alias, ValoresDeParametros parametros) {
  Componente().ObterComando(alias).Parametros().DefinirValores(parametros);
  return Componente().ExecutarComando(alias);
}

std::string TzunProxyNFSe::GerarXMLPorTX2(std::string_view arquivo_tx2, std::string_view extras) {
  return Executar("GerarXMLPorTX2_ViaProxy", {{"ArquivoTX2", arquivo_tx2}, {"Extras", extras}});
}

std::string TzunProxyNFSe::AssinarXML(std::string_view xml, std::string_view extras) {
  Executar("AssinarXML_ViaProxy", {{"XML", xml}, {"Extras", extras}});
  return Componente().ObterComando("AssinarXML_ViaProxy").ResponseIntacta();
}

std::string TzunProxyNFSe::Enviar(std::string_view xml, std::string_view extras) {
  return Executar("Enviar_ViaProxy", {{"XML", xml}, {"Extras", extras}});
}

std::string TzunProxyNFSe::EnviarSincrono(std::string_view xml, std::string_view extras) {
  return Executar("EnviarSincrono_ViaProxy", {{"XML", xml}, {"Extras", extras}});
}

std::string TzunProxyNFSe::ConsultarLote(std::string_view protocolo, std::string_view extras) {
  return ObterConteudoEscapadoPreservandoBr(
      Executar("ConsultarLote_ViaProxy", {{"Protocolo", protocolo}, {"Extras", extras}}));
}

std::string TzunProxyNFSe::ConsultarNota(std::string_view numero_nota, std::string_view extras) {
  Componente();
  Exigir(numero_nota, "aNumeroNota");
  const std::string resposta = Executar("ConsultarNota_ViaProxy", {{"NumeroNota", numero_nota}, {"Extras", extras}});
  return Executar("ExtractEscapedContent", {{"XML", resposta}});
}

std::string TzunProxyNFSe::ConsultarNFSePorRPS(std::string_view numero_rps, std::string_view serie_rps,
                                               std::string_view tipo_rps, std::string_view extras) {
  Componente();
  Exigir(numero_rps, "aNumeroRPS");
  if (!platform::ParseInt(numero_rps)) throw EzunNFSeCheckParams("Parâmetro inválido: aNumeroRPS");
  if (numero_rps.size() > 15) throw EzunNFSeCheckParams("Número do RPS não deve ter mais do que 15 caracteres");
  return ObterConteudoEscapadoPreservandoBr(
      Executar("ConsultarNFSePorRPS_ViaProxy",
               {{"NumeroRPS", numero_rps}, {"SerieRPS", serie_rps}, {"TipoRPS", tipo_rps}, {"Extras", extras}}));
}

std::string TzunProxyNFSe::CancelarNota(std::string_view chave_nota, std::string_view extras) {
  return ObterConteudoEscapadoPreservandoBr(
      Executar("CancelarNota_ViaProxy", {{"ChaveNota", chave_nota}, {"Extras", extras}}));
}

}  // namespace nfse
