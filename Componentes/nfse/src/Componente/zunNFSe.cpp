#include "Componente/zunNFSe.h"

#include <utility>

#include "Base/zunNFSeException.h"
#include "Componente/Comandos/zunCollection.h"
#include "Componente/Impressao/NfsePrint.h"

namespace nfse {

TzunNFSeAbrasf::TzunNFSeAbrasf() : impressao_(std::make_unique<TzunNfsePrint>(*this)) {}

TzunNFSeAbrasf::~TzunNFSeAbrasf() = default;

void TzunNFSeAbrasf::CarregarColecao() {
  CarregarConfiguracoesCidade();
  if (platform::IsBlank(Cidade())) {
    throw EzunNFSeException("É necessário selecionar uma Cidade antes de executar uma operação.");
  }
  const std::string& provedor = ConfiguracoesWebService().CollectionName;
  if (colecao_ && platform::EqualsIgnoreCase(colecao_->Name(), provedor)) return;
  colecao_anterior_ = std::exchange(
      colecao_, RelancarComo<EzunNFSeException>([&] { return CollectionFactory().CriarColecao(provedor); }));
}

TzunCollectionItem& TzunNFSeAbrasf::ObterComando(std::string_view alias) {
  CarregarColecao();
  return colecao_->LocalizarItem(alias);
}

bool TzunNFSeAbrasf::PossuiComando(std::string_view alias) {
  CarregarColecao();
  return colecao_->Itens().Existe(alias);
}

std::vector<std::string> TzunNFSeAbrasf::Apelidos() {
  CarregarColecao();
  return colecao_->Itens().Apelidos();
}

TamanhosDaNota TzunNFSeAbrasf::Tamanhos() {
  CarregarColecao();
  return colecao_->TamanhosGravados();
}

std::string TzunNFSeAbrasf::ExecutarComando(std::string_view alias) {
  PrepararCertificado();
  return NaFronteira([&] { return ObterComando(alias).Executar(*this); });
}

std::string TzunNFSeAbrasf::GerarXMLPorTX2(std::string_view arquivo_tx2) {
  return ObterComando("GerarXMLPorTX2").Executar(*this, {{"ArquivoTX2", arquivo_tx2}});
}

std::string TzunNFSeAbrasf::AssinarXML(std::string_view xml, std::string_view numero_lote) {
  TzunCollectionItem& comando = ObterComando("AssinarXML");
  if (comando.Parametros().Existe("NumeroLote")) comando.Parametros().DefinirValor("NumeroLote", numero_lote);
  comando.Executar(*this, {{"XML", CompactarXml(xml)}});
  return comando.ResponseIntacta();
}

std::string TzunNFSeAbrasf::OperacaoDireta(std::string_view alias, ValoresDeParametros parametros) {
  VerificarCidadeMetodoDireto(Cidade());
  return ObterComando(alias).Executar(*this, parametros);
}

std::string TzunNFSeAbrasf::EnviarLoteRPS(std::string_view xml) {
  return OperacaoDireta("EnviarLoteRPS", {{"XML", xml}});
}

std::string TzunNFSeAbrasf::ConsultarSituacaoLoteRPS(std::string_view protocolo) {
  return OperacaoDireta("ConsultarSituacaoLoteRPS", {{"Protocolo", protocolo}});
}

std::string TzunNFSeAbrasf::ConsultarLoteRPS(std::string_view protocolo) {
  return OperacaoDireta("ConsultarLoteRPS", {{"Protocolo", protocolo}});
}

std::string TzunNFSeAbrasf::ConsultarNFSePorRPS(std::string_view numero_rps, std::string_view serie_rps,
                                                std::string_view tipo_rps) {
  return OperacaoDireta("ConsultarNFSePorRPS",
                        {{"NumeroRPS", numero_rps}, {"SerieRPS", serie_rps}, {"TipoRPS", tipo_rps}});
}

std::string TzunNFSeAbrasf::ConsultarNFSe(std::string_view numero_nfse, std::string_view data_inicial,
                                          std::string_view data_final, std::string_view tomador_cpf_cnpj,
                                          std::string_view tomador_im, std::string_view intermediario_razao_social,
                                          std::string_view intermediario_cpf_cnpj, std::string_view intermediario_im) {
  return OperacaoDireta("ConsultarNFSe", {{"NumeroNfse", numero_nfse},
                                          {"DataInicial", data_inicial},
                                          {"DataFinal", data_final},
                                          {"TomadorCPFCNPJ", tomador_cpf_cnpj},
                                          {"TomadorIM", tomador_im},
                                          {"IntermediarioRazaoSocial", intermediario_razao_social},
                                          {"IntermediarioCPFCNPJ", intermediario_cpf_cnpj},
                                          {"IntermediarioIM", intermediario_im}});
}

std::string TzunNFSeAbrasf::CancelarNFSe(std::string_view numero_nfse, std::string_view codigo_municipio_ibge,
                                         std::string_view codigo_cancelamento) {
  return OperacaoDireta("CancelarNFSe", {{"NumeroNFSe", numero_nfse},
                                         {"CodigoMunicipioIBGE", codigo_municipio_ibge},
                                         {"CodigoCancelamento", codigo_cancelamento}});
}

}  // namespace nfse
