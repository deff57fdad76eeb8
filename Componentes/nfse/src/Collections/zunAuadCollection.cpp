// The provider "AUAD": ABRASF 1.0 without signatures. A token, the Extras' "Certificado", identifies the sender. It
// offers the asynchronous send, the consultation by RPS and the cancellation.

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

using UseConsultaPorRps = Motivo<EzunNFSeOperacaoIndisponivelException,
                                 "Essa operação não é suportada para esta cidade. Utilize a consulta por RPS.">;
using SemSituacaoDoLote =
    Motivo<EzunNFSeCollectionException, "Consulta de Situação do Lote não disponível para este padrão">;
using SemEnvioSincronoComPonto =
    Motivo<EzunNFSeEnvioSincronoInexistente, "Envio Síncrono de NFS-e não disponível para este padrão.">;

Fragmento PrepararTokenCertificado(const std::string& token) {
  if (token.empty()) throw EzunNFSeCollectionException("Certificado vazio.");
  // The token travels in a CDATA section, which it must not end.
  bool valido = !platform::Contains(token, "]]>");
  for (const char* nome : {"nome", "cpfCnpj", "inscricaoMunicipal", "uuid"}) {
    valido = valido && !LerConteudoTag(nome, token).empty();
  }
  if (!valido) throw EzunNFSeCollectionException("Certificado inválido.");
  return Fragmento(FormatarXml(token));
}

// The first declaration of a default namespace whose URI has that end, with its leading blank; empty without one.
std::string_view DeclaracaoTerminadaEm(std::string_view xml, std::string_view fim) {
  constexpr std::string_view kInicio = " xmlns=\"";
  for (size_t i = xml.find(kInicio); i != xml.npos; i = xml.find(kInicio, i + 1)) {
    const std::string_view sem_aspas = xml.substr(i, xml.find('"', i + kInicio.size()) - i);
    if (sem_aspas.ends_with(fim)) return xml.substr(i, sem_aspas.size() + 1);
  }
  return {};
}

// The schemas have placeholder namespaces, and the service wants the national one.
std::string AjustarNamespaces(std::string_view xml) {
  const std::string lote = platform::ReplaceFirst(
      xml, DeclaracaoTerminadaEm(xml, "/servico_enviar_lote_rps_envio.xsd"),
      R"( xmlns="http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd" xmlns:ns2="http://www.w3.org/2000/09/xmldsig#")");
  return platform::ReplaceAll(lote, DeclaracaoTerminadaEm(xml, "/tipos_complexos.xsd"), "");
}

template <class Assinador>
class SoAjustaNamespaces : public Assinador {
  void Execute(TzunCustomNFSe&) override { this->DefinirResponse(AjustarNamespaces(this->Param("XML"))); }
};

// A call whose template takes the message and then the token.
template <class Base>
class ComToken : public ComSegredos<ComExtras<Base>, "uuid"> {
 protected:
  Fragmento Embrulhar(TzunCustomNFSe& nfse, std::string_view arquivo, const std::string& mensagem) {
    return nfse.PreencherTemplate(arquivo, Fragmento(FormatarXml(mensagem)),
                                  PrepararTokenCertificado(this->Extra("Certificado")));
  }
  // The token is XML too, and may be the longer of the two.
  std::string ExtrairConteudoEscapado(const std::string& texto) override {
    return ObterConteudoEscapado(texto.substr(0, texto.find("<certificado>")));
  }
};

class TzunEnviarLoteRPSAuad : public ComToken<TzunEnviarLoteRPSAbrasf> {
  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    return Embrulhar(nfse, "RecepcionarLoteRps.xml", xml);
  }
  std::string DocumentoDoPrestador(Node rps) override { return Valor(rps, ".//Prestador//Cnpj"); }
};

class TzunConsultarNFSePorRpsAuad : public ComToken<TzunConsultarNFSePorRpsAbrasf> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return Embrulhar(nfse, RetornaArquivoTemplate(),
                     nfse.PreencherTemplate("ConsultarNfsePorRpsEnvio.xml", Param("NumeroRPS"), Param("SerieRPS"),
                                            Param("TipoRPS"), nfse.CNPJ(), nfse.InscricaoMunicipal()));
  }
};

class TzunCancelarNFSeAuad : public ComToken<TzunCancelarNFSeAbrasf> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return Embrulhar(
        nfse, RetornaArquivoTemplate(),
        nfse.PreencherTemplate("CancelarNfseEnvio.xml", Param("NumeroNFSe"), nfse.CNPJ(), nfse.InscricaoMunicipal(),
                               ParamObrigatorio("CodigoMunicipioIBGE", CodigoIBGECidade(nfse)),
                               ParamObrigatorio("CodigoCancelamento", "2")));
  }
};

class TzunEnviar_ProxyNFSeAuad : public TzunEnviar_ProxyNFSeAbrasf {
  void ValidarXmlLote(TzunCustomNFSe& nfse, const std::string&) override { RecusarValidacaoDeEsquema(nfse); }
  Fragmento MontarXmlLote(TzunCustomNFSe&, const Fragmento& lote) override { return lote; }
  // A protocol counts only when the first message confirms it.
  std::string ComandoProtocolo() override {
    return "//Protocolo[(//ListaMensagemRetorno/MensagemRetorno/Codigo)[1] = 'ARQUIVO ENVIADO COM SUCESSO']";
  }
};

class TzunCancelarNota_ProxyNFSeAuad : public ComCodigoPadrao<TzunCancelarNota_ProxyNFSeAbrasf, "2"> {
  // An error holds over a confirmation.
  std::string ComandoSucessoCancelamento() override {
    return std::string("//InfConfirmacaoCancelamento[not(//MensagemRetorno or Sucesso[not(") +
           platform::xml::kXPathTrue + ")])]";
  }
};

class TzunAuadCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    Adicionar<ComXmlGerado<TzunGerarXMLPorTX2_Abrasf, AjustarNamespaces>>("GerarXMLPorTX2");
    Adicionar<SoAjustaNamespaces<TzunAssinarXMLAbrasf>>("AssinarXML");
    Adicionar<TzunEnviarLoteRPSAuad>("EnviarLoteRPS");
    Adicionar<Recusa<TzunConsultarLoteRpsAbrasf>>("ConsultarLoteRPS");
    Adicionar<Recusa<ComExtras<TzunConsultarNFSeAbrasf>, UseConsultaPorRps>>("ConsultarNFSe");
    Adicionar<TzunConsultarNFSePorRpsAuad>("ConsultarNFSePorRPS");
    Adicionar<TzunCancelarNFSeAuad>("CancelarNFSe");
    Adicionar<QuebraDeLinha<"&#xD;">>("RetornaStringQuebraDeLinha");
    Adicionar<TzunCorrigeXmlAbrasf>("CorrigirXml");
    Adicionar<TzunGerarRegisterXmlNFSeAbrasf>("GerarRegisterXml");
    Adicionar<Recusa<TzunConsultarSituacaoLoteRpsAbrasf, SemSituacaoDoLote>>("ConsultarSituacaoLoteRPS");
    Adicionar<TzunExtractEscapedContentAbrasf>("ExtractEscapedContent");
    Adicionar<TzunRetornaChaveAbrasf>("RetornaChave");
    Adicionar<ComXmlGerado<TzunGerarXMLPorTX2_ProxyNFSeAbrasf, AjustarNamespaces>>("GerarXMLPorTX2_ViaProxy");
    Adicionar<TzunEnviar_ProxyNFSeAuad>("Enviar_ViaProxy");
    Adicionar<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincronoComPonto>>("EnviarSincrono_ViaProxy");
    Adicionar<SoAjustaNamespaces<TzunAssinar_ProxyNFSeAbrasf>>("AssinarXML_ViaProxy");
    Adicionar<Recusa<TzunConsultarLote_ProxyNFSeAbrasf>>("ConsultarLote_ViaProxy");
    Adicionar<Recusa<ComParametros<TzunConsultarNota_ProxyNFSeAbrasf, "DataInicial", "DataFinal", "TomadorCPFCNPJ">,
                     UseConsultaPorRps>>("ConsultarNota_ViaProxy");
    Adicionar<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>("ConsultarNFSePorRPS_ViaProxy");
    Adicionar<TzunCancelarNota_ProxyNFSeAuad>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunAuadCollection> registro{"AUAD"};

}  // namespace
}  // namespace nfse
