// The provider "Lexsom": ABRASF 1.0 whose cancellation names the municipality.

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

class TzunLexsomCollection : public TzunAbrasfCollection {
  TamanhosDaNota Tamanhos() const override { return {.codigo_verificacao = 10}; }
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<TzunAssinar_ProxyNFSe_Kelvarn>("AssinarXML_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
    Substituir<ComIbgeDosExtras<TzunCancelarNota_ProxyNFSeAbrasf>>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunLexsomCollection> registro{"Lexsom"};

}  // namespace
}  // namespace nfse
