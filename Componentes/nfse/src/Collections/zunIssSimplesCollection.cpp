// The provider "ISSSIMPLES": a synchronous send of an ABRASF 1.0 batch without a namespace, and nothing else.

#include "Collections/zunSaatriCollection.h"

namespace nfse {
namespace {

std::string SemNamespaceAbrasf(std::string_view xml) {
  return platform::ReplaceAll(xml, R"( xmlns="http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd">)", ">");
}

class TzunEnviarLoteRPSIssSimples : public TzunEnviarLoteRPSSaatri {
  Operacao OperationKind() override { return Operacao::kEnviarLote; }
  std::string RetornaNomeServico() override { return "RecepcionarLoteRps"; }
  std::string RetornaSoapActionName() override { return "RecepcionarLoteRps"; }
};

// The service answers with the RPS themselves, each holding its note.
class TzunGerarRegisterXmlNFSeIssSimples : public TzunGerarRegisterXmlNFSeAbrasf {
  std::string ComandoNodeNfse() override { return ComandoNodeRps(); }
  std::string ComandoLocalizarNfse() override { return "."; }
};

class TzunISSSimplesCollection : public TzunAbrasf22Collection {
  void RegistrarComandos() override {
    TzunAbrasf22Collection::RegistrarComandos();
    Substituir<TzunEnviarLoteRPSIssSimples>("EnviarLoteRPS");
    Substituir<Recusa<TzunConsultarLoteRpsAbrasf22>>("ConsultarLoteRPS");
    Substituir<Recusa<TzunConsultarNFSePorRpsAbrasf22>>("ConsultarNFSePorRPS");
    Substituir<Recusa<TzunConsultarNFSeAbrasf22>>("ConsultarNFSeServicoPrestado");
    Substituir<Recusa<TzunConsultarNFSeServicoTomado>>("ConsultarNfseServicoTomado");
    Substituir<Recusa<TzunCancelarNFSeAbrasf22>>("CancelarNFSe");
    Substituir<TzunGerarRegisterXmlNFSeIssSimples>("GerarRegisterXml");
    Substituir<ComXmlGerado<TzunGerarXMLPorTX2_ProxyNFSeAbrasf, SemNamespaceAbrasf>>("GerarXMLPorTX2_ViaProxy");
    Substituir<Recusa<TzunEnviar_ProxyNFSeAbrasf, UseEnvioSincrono>>("Enviar_ViaProxy");
    Substituir<ComEsquema<ComTemplate<TzunEnviarSincrono_ProxyNFSeSaatri, "EnviarRpsSincrono.xml">, "envio.xsd">>(
        "EnviarSincrono_ViaProxy");
    Substituir<Recusa<TzunConsultarLote_ProxyNFSeAbrasf>>("ConsultarLote_ViaProxy");
    Substituir<Recusa<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>>("ConsultarNFSePorRPS_ViaProxy");
    Substituir<Recusa<TzunConsultarNota_ProxyNFSeAbrasf>>("ConsultarNota_ViaProxy");
    Substituir<SemAssinatura>("AssinarXML_ViaProxy");
    Substituir<Recusa<TzunCancelarNota_ProxyNFSeAbrasf>>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunISSSimplesCollection> registro{"ISSSIMPLES"};

}  // namespace
}  // namespace nfse
