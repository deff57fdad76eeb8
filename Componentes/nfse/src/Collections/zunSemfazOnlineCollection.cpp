// The provider "SEMFAZONLINE": the aliases of ABRASF 1.0, most of them with the commands of 2.02. Notes are cancelled
// at the municipality's portal.

#include "Collections/zunAbrasf21Collection.h"

namespace nfse {
namespace {

using CanceleNoPortal = Motivo<EzunNFSeOperacaoIndisponivelException,
                               "Cancelamento se NFSe não disponível via WEBSERVICE.\r"
                               "Use o serviço de cancelamento de NFSe disponível no portal.">;

class TzunSemfazOnlineCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<TzunGerarXMLPorTX2_Abrasf22>("GerarXMLPorTX2");
    Substituir<TzunAssinarXMLAbrasf22>("AssinarXML");
    Substituir<TzunEnviarLoteRPSAbrasf21>("EnviarLoteRPS");
    Substituir<TzunConsultarLoteRpsAbrasf22>("ConsultarLoteRPS");
    Substituir<TzunConsultarNFSeComPartes22>("ConsultarNFSe");
    Adicionar<TzunConsultarNFSeAbrasf22>("ConsultarNFSeServicoPrestado");
    Substituir<TzunConsultarNFSePorRpsAbrasf22>("ConsultarNFSePorRPS");
    Substituir<TzunGerarRegisterXmlNFSeAbrasf22>("GerarRegisterXml");
    Substituir<TzunRetornaStringQuebraDeLinhaAbrasf22>("RetornaStringQuebraDeLinha");
    Substituir<TzunGerarXMLPorTX2_ProxyNFSeAbrasf22>("GerarXMLPorTX2_ViaProxy");
    Substituir<TzunAssinarXMLAbrasf22>("AssinarXML_ViaProxy");
    Substituir<TzunEnviar_ProxyNFSeAbrasf22>("Enviar_ViaProxy");
    Substituir<TzunEnviarSincrono_ProxyNFSeAbrasf22>("EnviarSincrono_ViaProxy");
    Substituir<TzunConsultarLote_ProxyNFSeAbrasf22>("ConsultarLote_ViaProxy");
    Substituir<TzunConsultarNota_ProxyNFSeAbrasf22>("ConsultarNota_ViaProxy");
    Substituir<Recusa<TzunCancelarNota_ProxyNFSeAbrasf, CanceleNoPortal>>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunSemfazOnlineCollection> registro{"SEMFAZONLINE"};

}  // namespace
}  // namespace nfse
