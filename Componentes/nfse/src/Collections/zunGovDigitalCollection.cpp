// The provider "GovDigital": ABRASF 2.x with only the synchronous send and the consultation by number.

#include "Collections/zunAbrasf22Collection.h"

namespace nfse {
namespace {

// Fixes the reason of the refusal, so that the registrations below name just the command that is
// refused.
template <class Base>
using Recusada = Recusa<Base, Motivo<EzunNFSeCollectionException, "Essa operação não é suportada para esta cidade.">>;

class TzunGovDigitalCollection : public TzunAbrasf22Collection {
  // Sets the size of the verification code alone; the other sizes keep the defaults of
  // TamanhosDaNota.
  TamanhosDaNota Tamanhos() const override { return {.codigo_verificacao = 50}; }
  void RegistrarComandos() override {
    TzunAbrasf22Collection::RegistrarComandos();
    Substituir<QuebraDeLinha<"#$D#$A">>("RetornaStringQuebraDeLinha");
    // Replacing these inherited commands matters: otherwise the base's versions would stay
    // callable.
    Substituir<Recusada<TzunCancelarNota_ProxyNFSeAbrasf>>("CancelarNota_ViaProxy");
    Substituir<Recusada<TzunConsultarLote_ProxyNFSeAbrasf>>("ConsultarLote_ViaProxy");
    Substituir<Recusada<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>>("ConsultarNFSePorRPS_ViaProxy");
    Substituir<Recusada<TzunEnviar_ProxyNFSeAbrasf>>("Enviar_ViaProxy");
  }
};

const RegistroDeColecao<TzunGovDigitalCollection> registro{"GovDigital"};

}  // namespace
}  // namespace nfse
