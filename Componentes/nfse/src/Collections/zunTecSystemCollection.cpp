// The provider "TECSYSTEM": as METROPOLIS, but the batch and the cancellation are signed as a whole.

#include "Collections/zunMetropolisCollection.h"

namespace nfse {
namespace {

class TzunCancelarNFSeTecSystem : public TzunCancelamentoMetropolis {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const Fragmento assinado(TzunKelvarn(nfse, Elemento::kCancelarNfseEnvio).Assinar(PreencherPedido(nfse), "vazio"));
    return nfse.PreencherTemplate("CabecalhoCancelamentoNFSe.xml", assinado);
  }
};

class TzunAssinar_ProxyNFSe_KelvarnTecSystem : public TzunAssinar_ProxyNFSe_Kelvarn {
  void AssinarRpsELote(std::string& xml, TzunCustomNFSe& nfse) override {
    xml = TzunKelvarn(nfse, Elemento::kEnviarLoteRpsEnvio).Assinar(xml, "vazio");
  }
};

// The header has the situation that the municipality reports, which takes a second exchange.
class TzunConsultarLote_ProxyNFSeTecSystem : public TzunConsultarLote_ProxyNFSeAbrasf {
  // The service escapes some entities of its answers twice.
  std::string TratarRetornoLote(const std::string& resposta) override {
    return RepararEComercial(ExtrairMensagem(resposta));
  }
  SituacaoDoLote ClassificarLote(TzunCustomNFSe& nfse, const TzunXPath& mensagem) override {
    return {TzunConsultarLote_ProxyNFSeAbrasf::ClassificarLote(nfse, mensagem).tipo_retorno,
            ConsultarSituacaoLote(nfse, mensagem)};
  }
};

class TzunTecSystemCollection : public TzunMetropolisCollection {
  void RegistrarComandos() override {
    TzunMetropolisCollection::RegistrarComandos();
    Substituir<TzunCancelarNFSeTecSystem>("CancelarNFSe");
    Substituir<QuebraDeLinha<"&lt;BR&gt;">>("RetornaStringQuebraDeLinha");
    Substituir<TzunAssinar_ProxyNFSe_KelvarnTecSystem>("AssinarXML_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf>>("EnviarSincrono_ViaProxy");
    Substituir<TzunConsultarLote_ProxyNFSeTecSystem>("ConsultarLote_ViaProxy");
    Substituir<Recusa<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>>("ConsultarNFSePorRPS_ViaProxy");
    Substituir<TzunCancelarNota_ProxyNFSeAbrasf22>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunTecSystemCollection> registro{"TECSYSTEM"};

}  // namespace
}  // namespace nfse
