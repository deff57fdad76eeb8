// The provider "ABRASF22": version 2.02 of the national model, and the parent of the 2.x providers.
//
// An RPS is a declaration whose signed element is InfDeclaracaoPrestacaoServico, a party is named inside CpfCnpj, one
// RPS may be sent synchronously, and notes are consulted as services provided or taken.
#pragma once

#include <string>

#include "Collections/zunAbrasfCollection.h"
#include "Componente/zunCollectionUtils.h"

namespace nfse {

class TzunAbrasf22Collection : public TzunAbrasfCollection {
 protected:
  void RegistrarComandos() override;
};

// "Prestador.xml" filled with the component's number, as MontarCnpjCpf() gives it, and its registration.
Fragmento MontarPrestadorAbrasf22(TzunCustomNFSe& nfse);

// A generate command that reads "MappingEnvioSincrono.txt" while the Extras' "EnvioSincrono" is on.
template <class Base>
class ComMappingSincrono : public Base {
 protected:
  std::string RetornaArquivoMapping(TzunCustomNFSe& nfse) override {
    if (!Ligado(this->Extra("EnvioSincrono"))) return Base::RetornaArquivoMapping(nfse);
    return nfse.LocalizarArquivo("MappingEnvioSincrono.txt", TipoArquivo::kEsquema);
  }
};

using TzunGerarXMLPorTX2_Abrasf22 = ComMappingSincrono<ComExtras<TzunGerarXMLPorTX2_Abrasf>>;
using TzunGerarXMLPorTX2_ProxyNFSeAbrasf22 = ComMappingSincrono<TzunGerarXMLPorTX2_ProxyNFSeAbrasf>;
using TzunEnviarLoteRPSAbrasf22 = ComServicoSincrono<TzunEnviarLoteRPSAbrasf>;
using TzunRetornaStringQuebraDeLinhaAbrasf22 = QuebraDeLinha<"\r\n">;

// "GerarXMLPorTX2_ViaProxy" that puts no delimiter before the Rps inside each declaration.
class DelimitaSoRpsExternos : public TzunGerarXMLPorTX2_ProxyNFSeAbrasf22 {
 protected:
  std::string RealizarDelimitacaoLoteRps(const std::string& xml) override;
};

// A GerarNfseEnvio or a SubstituirNfseEnvio has no batch to sign: correcting one switches GerarAssinaturaXml off until
// the next command lookup.
class TzunCorrigeXmlAbrasf22 : public TzunCorrigeXmlAbrasf {
 protected:
  std::string Corrigir(TzunCustomNFSe& nfse, const std::string& xml) override;
};

// For the 2.x providers whose answers are never escaped.
class TzunExtractEscapedContentAbrasf22 : public TzunExtractEscapedContentAbrasf {
 public:
  void Execute(TzunCustomNFSe&) override { DefinirResponse(ParamObrigatorio("XML")); }
};

class TzunAssinarXMLAbrasf22 : public TzunAssinar_ProxyNFSe_Kelvarn {
 protected:
  void ConfigurarAssinador(TzunKelvarn& assinador, TzunCustomNFSe&) override {
    assinador.XPathInfRps = "//InfDeclaracaoPrestacaoServico";
  }
  Elemento TipoElementoRps() override { return Elemento::kInfDeclaracaoPrestacaoServico; }
  std::string ComandoIdRps() override { return ComandoIdsDe("InfDeclaracaoPrestacaoServico"); }
};

class TzunConsultarLoteRpsAbrasf22 : public TzunConsultarLoteRpsAbrasf {
 protected:
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override;
};

class TzunConsultarNFSePorRpsAbrasf22 : public TzunConsultarNFSePorRpsAbrasf {
 protected:
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override;
};

// The consultation of 1.0, with the taker and the intermediary as the 2.x templates take them.
class TzunConsultarNFSeComPartes22 : public TzunConsultarNFSeAbrasf {
 protected:
  Fragmento MontarTomador(TzunCustomNFSe& nfse) override;
  Fragmento MontarIntermediarioServico(TzunCustomNFSe& nfse) override;
};

// "ConsultarNFSeServicoPrestado"
class TzunConsultarNFSeAbrasf22 : public ComRetorno<TzunConsultarNFSeComPartes22, ExtrairCorpoSoap> {
 protected:
  struct Filtros22 : Filtros {
    Fragmento prestador;
    Fragmento competencia;
    std::string pagina;
  };

  void RegisterParams() override;
  std::string RetornaArquivoTemplate() override { return "consultarNfseServicoPrestado.xml"; }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override;
  // Empty while the component has no CNPJ.
  virtual Fragmento MontarPrestador(TzunCustomNFSe& nfse);

  // The schema wants one period: without either, that of issue runs between the two default dates, unless they are
  // empty.
  Filtros22 MontarFiltros22(TzunCustomNFSe& nfse);
  virtual std::string DataInicialPadrao() { return "2003-01-01"; }
  virtual std::string DataFinalPadrao() { return platform::DateTime::Now().AddDays(1).IsoDate(); }
};

// "ConsultarNfseServicoTomado": its template has one more place, the first, for the consulting party.
class TzunConsultarNFSeServicoTomado
    : public ComSoapAction<ComParametros<TzunConsultarNFSeAbrasf22, "ConsulenteCPFCNPJ", "ConsulenteIM">,
                           "ConsultarServicoTomado"> {
 protected:
  std::string RetornaArquivoTemplate() override { return "consultarNfseServicoTomado.xml"; }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override;
};

class TzunCancelarNFSeAbrasf22 : public ComRetorno<ComExtras<TzunCancelarNFSeAbrasf>, ExtrairCorpoSoap> {
 protected:
  void VerificarParametros(TzunCustomNFSe& nfse) override;
  // "CancelarNfseEnvio.xml" under the Id "C1", through AssinarPedidoCancelamento().
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override;
  // The parameter, else the Extras' "CodigoMunicipio", else the component's municipality.
  std::string CodigoMunicipio(TzunCustomNFSe& nfse) override;
  // CodigoCancelamentoPadrao() in place of "0".
  std::string CodigoCancelamento() override;

  virtual std::string CodigoCancelamentoPadrao() { return "1"; }
  virtual Fragmento AssinarPedidoCancelamento(TzunCustomNFSe& nfse, const Fragmento& pedido);
};

// A proxy send that validates by the mapping file's section "ENVIAR".
template <class Base>
class ComValidacaoDoEnvio : public Base {
 protected:
  void ValidarXmlLote(TzunCustomNFSe& nfse, const std::string& xml) override {
    TzunCollectionUtils::ValidarXmlEnvio(nfse, xml);
  }
};

using TzunEnviar_ProxyNFSeAbrasf22 = ComValidacaoDoEnvio<TzunEnviar_ProxyNFSeAbrasf>;
using TzunEnviarSincrono_ProxyNFSeAbrasf22 =
    ComTemplate<ComValidacaoDoEnvio<ComParametros<TzunEnviarSincrono_ProxyNFSeAbrasf, "EnvioSincrono">>,
                "RecepcionarRpsSincrono.xml">;

// The answer to a 2.x batch consultation carries the batch's situation itself.
class TzunConsultarLote_ProxyNFSeAbrasf22 : public TzunConsultarLote_ProxyNFSeAbrasf {
 protected:
  std::string ConsultarSituacaoLote(TzunCustomNFSe&, const TzunXPath& mensagem) override {
    return mensagem.Valor(ComandoSituacaoLote());
  }
  std::string ComandoSituacaoLote() override { return "//ConsultarLoteRpsResposta/Situacao"; }
};

// Takes the filters from the Extras.
class TzunConsultarNota_ProxyNFSeAbrasf22 : public TzunConsultarNota_ProxyNFSeAbrasf {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  std::string RetornaNomeComando() override { return "ConsultarNFSeServicoPrestado"; }
  void PrepararComando(TzunCustomNFSe& nfse, TzunCollectionItem& comando) override;
};

using TzunCancelarNota_ProxyNFSeAbrasf22 = TzunCancelarNota_ProxyNFSeAbrasf;

}  // namespace nfse
