// The provider "TIPLAN": ABRASF 1.0 without a test environment, whose cancellation key carries the code.

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

class TzunTiplanCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<TzunAssinar_ProxyNFSe_Kelvarn>("AssinarXML_ViaProxy");
    Substituir<ChaveComposta<>>("RetornaChave");
    Substituir<SoEmProducao<ComCodigoNaChave<ComIbgeDaCidade<TzunCancelarNota_ProxyNFSeAbrasf>>>>(
        "CancelarNota_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
    Substituir<SoEmProducao<TzunEnviar_ProxyNFSeAbrasf>>("Enviar_ViaProxy");
    Substituir<SoEmProducao<TzunConsultarLote_ProxyNFSeAbrasf>>("ConsultarLote_ViaProxy");
    Substituir<SoEmProducao<TzunConsultarNota_ProxyNFSeAbrasf>>("ConsultarNota_ViaProxy");
    Substituir<SoEmProducao<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>>("ConsultarNFSePorRPS_ViaProxy");
    // Americana's.
    Adicionar<ChaveNoMunicipio<"3501608">>("ChaveDeCancelamento");
  }
};

const RegistroDeColecao<TzunTiplanCollection> registro{"TIPLAN"};

}  // namespace
}  // namespace nfse
