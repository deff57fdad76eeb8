// The provider "Prodata": ABRASF 2.02 with another line break.

#include "Collections/zunAbrasf22Collection.h"

namespace nfse {
namespace {

class TzunProdataCollection : public TzunAbrasf22Collection {
  void RegistrarComandos() override {
    TzunAbrasf22Collection::RegistrarComandos();
    Substituir<QuebraDeLinha<"&amp;lt;br /&amp;gt;">>("RetornaStringQuebraDeLinha");
  }
};

const RegistroDeColecao<TzunProdataCollection> registro{"Prodata"};

}  // namespace
}  // namespace nfse
