// The provider "RioDeJaneiro": ABRASF 1.0 with every RPS signed, and no synchronous send.

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

class TzunRioDeJaneiroCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<TzunAssinar_ProxyNFSe_Kelvarn>("AssinarXML_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
  }
};

const RegistroDeColecao<TzunRioDeJaneiroCollection> registro{"RioDeJaneiro"};

}  // namespace
}  // namespace nfse
