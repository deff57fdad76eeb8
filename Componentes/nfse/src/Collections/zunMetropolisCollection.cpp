#include "Collections/zunMetropolisCollection.h"

namespace nfse {
namespace {

class TzunCancelarNFSeMetropolis : public TzunCancelamentoMetropolis {
  std::string CodigoCancelamentoPadrao() override { return "2"; }
  // The Id leaves out the year with which a note's number begins.
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return PreencherPedido(nfse, "IdPedidoCancelamento" + platform::Substring(Param("NumeroNFSe"), 4));
  }
};

const RegistroDeColecao<TzunMetropolisCollection> registro{"METROPOLIS"};

}  // namespace

void TzunMetropolisCollection::RegistrarComandos() {
  TzunAbrasfCollection::RegistrarComandos();
  Substituir<TzunCancelarNFSeMetropolis>("CancelarNFSe");
  Substituir<QuebraDeLinha<"&#xd;">>("RetornaStringQuebraDeLinha");
  Substituir<TzunAssinarXMLAbrasf22>("AssinarXML_ViaProxy");
  Substituir<Recusa<TzunCancelarNota_ProxyNFSeAbrasf>>("CancelarNota_ViaProxy");
  Substituir<Recusa<TzunConsultarNota_ProxyNFSeAbrasf>>("ConsultarNota_ViaProxy");
}

}  // namespace nfse
