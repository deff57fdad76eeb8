#include "Collections/zunAbrasf22Collection.h"

namespace nfse {
namespace {

Fragmento MontarParte(TzunCustomNFSe& nfse, std::string_view arquivo, const std::string& documento,
                      const std::string& inscricao) {
  return SemInscricaoVazia(nfse.PreencherTemplate(arquivo, MontarCnpjCpf(nfse, documento), inscricao));
}

const RegistroDeColecao<TzunAbrasf22Collection> registro{"ABRASF22"};

}  // namespace

void TzunAbrasf22Collection::RegistrarComandos() {
  Adicionar<TzunGerarXMLPorTX2_Abrasf22>("GerarXMLPorTX2");
  Adicionar<TzunCorrigeXmlAbrasf22>("CorrigirXml");
  Adicionar<TzunEnviarLoteRPSAbrasf22>("EnviarLoteRPS");
  Adicionar<TzunConsultarLoteRpsAbrasf22>("ConsultarLoteRPS");
  Adicionar<TzunConsultarNFSeAbrasf22>("ConsultarNFSeServicoPrestado");
  Adicionar<TzunConsultarNFSePorRpsAbrasf22>("ConsultarNFSePorRPS");
  Adicionar<TzunConsultarNFSeServicoTomado>("ConsultarNfseServicoTomado");
  Adicionar<TzunCancelarNFSeAbrasf22>("CancelarNFSe");
  Adicionar<TzunGerarRegisterXmlNFSeAbrasf22>("GerarRegisterXml");
  Adicionar<TzunRetornaChaveAbrasf>("RetornaChave");
  Adicionar<TzunRetornaCampoComumAbrasf>("RetornaCampoComum");
  Adicionar<TzunRetornaStringQuebraDeLinhaAbrasf22>("RetornaStringQuebraDeLinha");
  Adicionar<TzunExtractEscapedContentAbrasf>("ExtractEscapedContent");
  Adicionar<TzunGerarXMLPorTX2_ProxyNFSeAbrasf22>("GerarXMLPorTX2_ViaProxy");
  Adicionar<TzunAssinarXMLAbrasf22>("AssinarXML_ViaProxy");
  Adicionar<TzunEnviar_ProxyNFSeAbrasf22>("Enviar_ViaProxy");
  Adicionar<TzunEnviarSincrono_ProxyNFSeAbrasf22>("EnviarSincrono_ViaProxy");
  Adicionar<TzunConsultarLote_ProxyNFSeAbrasf22>("ConsultarLote_ViaProxy");
  Adicionar<TzunConsultarNota_ProxyNFSeAbrasf22>("ConsultarNota_ViaProxy");
  Adicionar<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>("ConsultarNFSePorRPS_ViaProxy");
  Adicionar<TzunCancelarNota_ProxyNFSeAbrasf22>("CancelarNota_ViaProxy");
}

Fragmento MontarPrestadorAbrasf22(TzunCustomNFSe& nfse) {
  return MontarParte(nfse, "Prestador.xml", nfse.CNPJ(), nfse.InscricaoMunicipal());
}

std::string DelimitaSoRpsExternos::RealizarDelimitacaoLoteRps(const std::string& xml) {
  const std::string delimitador = Extra("Delimitador");
  std::string lote = platform::ReplaceFirst(xml, "<ListaRps><Rps", "<ListaRps>" + delimitador + "<Rps");
  lote = platform::ReplaceAll(lote, "</Rps><Rps", "</Rps>" + delimitador + "<Rps");
  return platform::ReplaceFirst(lote, "</Rps></ListaRps>", "</Rps>" + delimitador + "</ListaRps>");
}

std::string TzunCorrigeXmlAbrasf22::Corrigir(TzunCustomNFSe& nfse, const std::string& xml) {
  const bool sem_lote =
      platform::ContainsIgnoreCase(xml, "GerarNfseEnvio") || platform::Contains(xml, "SubstituirNfseEnvio");
  if (sem_lote) nfse.ConfiguracoesWebService().GerarAssinaturaXml = false;
  return xml;
}

Fragmento TzunConsultarLoteRpsAbrasf22::MontarCorpo(TzunCustomNFSe& nfse) {
  return nfse.PreencherTemplate(RetornaArquivoTemplate(), MontarPrestadorAbrasf22(nfse), Param("Protocolo"));
}

Fragmento TzunConsultarNFSePorRpsAbrasf22::MontarCorpo(TzunCustomNFSe& nfse) {
  return nfse.PreencherTemplate(RetornaArquivoTemplate(), Param("NumeroRPS"), Param("SerieRPS"), Param("TipoRPS"),
                                MontarCnpjCpf(nfse, nfse.CNPJ()), nfse.InscricaoMunicipal());
}

void TzunConsultarNFSeAbrasf22::RegisterParams() {
  TzunConsultarNFSeAbrasf::RegisterParams();
  Registrar({"CompetenciaDataInicial", "CompetenciaDataFinal", "Pagina"});
}

TzunConsultarNFSeAbrasf22::Filtros22 TzunConsultarNFSeAbrasf22::MontarFiltros22(TzunCustomNFSe& nfse) {
  Filtros22 filtros{MontarFiltros(nfse, Param("NumeroNFSe"))};
  filtros.prestador = MontarPrestador(nfse);
  const std::string inicio = Param("CompetenciaDataInicial");
  const std::string fim = Param("CompetenciaDataFinal");
  if (!inicio.empty() && !fim.empty()) {
    filtros.competencia = nfse.PreencherTemplate("PeriodoCompetencia.xml", inicio, fim);
  } else if (filtros.periodo.Vazio() && !DataInicialPadrao().empty()) {
    filtros.periodo = MontarPeriodoEmissao(nfse, DataInicialPadrao(), DataFinalPadrao());
  }
  filtros.pagina = ParamObrigatorio("Pagina", "1");
  return filtros;
}

Fragmento TzunConsultarNFSeAbrasf22::MontarCorpo(TzunCustomNFSe& nfse) {
  const Filtros22 f = MontarFiltros22(nfse);
  return nfse.PreencherTemplate(RetornaArquivoTemplate(), f.prestador, f.numero, f.periodo, f.competencia, f.tomador,
                                f.intermediario, f.pagina);
}

Fragmento TzunConsultarNFSeAbrasf22::MontarPrestador(TzunCustomNFSe& nfse) {
  return nfse.CNPJ().empty() ? Fragmento() : MontarPrestadorAbrasf22(nfse);
}

Fragmento TzunConsultarNFSeComPartes22::MontarTomador(TzunCustomNFSe& nfse) {
  return MontarParte(nfse, "Tomador.xml", Param("TomadorCPFCNPJ"), Param("TomadorIM"));
}

Fragmento TzunConsultarNFSeComPartes22::MontarIntermediarioServico(TzunCustomNFSe& nfse) {
  return MontarParte(nfse, "IntermediarioServico.xml", Param("IntermediarioCPFCNPJ"), Param("IntermediarioIM"));
}

Fragmento TzunConsultarNFSeServicoTomado::MontarCorpo(TzunCustomNFSe& nfse) {
  const std::string documento = Param("ConsulenteCPFCNPJ");
  const Fragmento consulente =
      documento.empty() ? Fragmento() : MontarParte(nfse, "Consulente.xml", documento, Param("ConsulenteIM"));
  const Filtros22 f = MontarFiltros22(nfse);
  return nfse.PreencherTemplate(RetornaArquivoTemplate(), consulente, f.prestador, f.numero, f.periodo, f.competencia,
                                f.tomador, f.intermediario, f.pagina);
}

void TzunCancelarNFSeAbrasf22::VerificarParametros(TzunCustomNFSe& nfse) {
  TzunCancelarNFSeAbrasf::VerificarParametros(nfse);
  ParamObrigatorio("CodigoCancelamento");
}

Fragmento TzunCancelarNFSeAbrasf22::MontarPedido(TzunCustomNFSe& nfse) {
  return AssinarPedidoCancelamento(
      nfse, nfse.PreencherTemplate("CancelarNfseEnvio.xml", "C1", Param("NumeroNFSe"), MontarCnpjCpf(nfse, nfse.CNPJ()),
                                   nfse.InscricaoMunicipal(), CodigoMunicipio(nfse), CodigoCancelamento()));
}

std::string TzunCancelarNFSeAbrasf22::CodigoMunicipio(TzunCustomNFSe& nfse) {
  const std::string codigo = Param("CodigoMunicipioIBGE");
  return codigo.empty() ? ExtraOu("CodigoMunicipio", CodigoIBGECidade(nfse)) : codigo;
}

std::string TzunCancelarNFSeAbrasf22::CodigoCancelamento() {
  const std::string codigo = Param("CodigoCancelamento");
  return platform::Trim(codigo) == "0" ? CodigoCancelamentoPadrao() : codigo;
}

Fragmento TzunCancelarNFSeAbrasf22::AssinarPedidoCancelamento(TzunCustomNFSe& nfse, const Fragmento& pedido) {
  return AssinarComOlmarc(nfse, pedido, "InfPedidoCancelamento", "C1");
}

void TzunConsultarNota_ProxyNFSeAbrasf22::Execute(TzunCustomNFSe& nfse) {
  DefinirResponse(ExecutarInterno(nfse, {{"NumeroNFSe", Param("NumeroNota")}}));
}

void TzunConsultarNota_ProxyNFSeAbrasf22::PrepararComando(TzunCustomNFSe& nfse, TzunCollectionItem& comando) {
  TzunConsultarNota_ProxyNFSeAbrasf::PrepararComando(nfse, comando);
  CopiarExtras(comando, {"DataInicial", "DataFinal", "CompetenciaDataInicial", "CompetenciaDataFinal", "TomadorCPFCNPJ",
                         "TomadorIM", "IntermediarioRazaoSocial", "IntermediarioCPFCNPJ", "IntermediarioIM", "Pagina"});
}

}  // namespace nfse
