// The provider "DEVEL": GINFES with unsigned consultations, and with a batch that is always signed.
#include "Collections/zunFiorilliCollection.h"
#include "Collections/zunGinfesCollection.h"

namespace nfse {
namespace {

class TzunDevelCollection : public TzunGinfesCollection {
  void RegistrarComandos() override {
    TzunGinfesCollection::RegistrarComandos();
    Substituir<TzunAssinarXmlFiorilli>("AssinarXML");
    Substituir<TzunAssinarXmlFiorilli>("AssinarXML_ViaProxy");
    Substituir<TzunConsultarSituacaoLoteRpsGinfes<>>("ConsultarSituacaoLoteRPS");
    Substituir<TzunConsultarNFSePorRpsGinfes<>>("ConsultarNFSePorRPS");
    Substituir<TzunConsultarLoteRpsGinfes<>>("ConsultarLoteRPS");
    Substituir<TzunConsultarNFSeGinfes<>>("ConsultarNFSe");
  }
};

const RegistroDeColecao<TzunDevelCollection> registro{"DEVEL"};

}  // namespace
}  // namespace nfse
