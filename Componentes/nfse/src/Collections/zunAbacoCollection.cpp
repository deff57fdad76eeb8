// The provider "ABACO": ABRASF 1.0 whose messages travel escaped inside a second template.

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

template <class Base, TextoFixo kArquivo>
using ChamadaAbaco = ComRetorno<ComTemplateExterno<Base, kArquivo>, ObterConteudoEscapadoPreservandoBr>;

class TzunCancelarNFSeAbaco : public ComTemplateExterno<TzunCancelarNFSeAbrasf, "CancelarNfseEnv.xml"> {
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override {
    const std::string numero = Param("NumeroNFSe");
    const Fragmento pedido =
        nfse.PreencherTemplate("PedidoCancelamento.xml", numero, numero, nfse.CNPJ(), nfse.InscricaoMunicipal(),
                               CodigoMunicipio(nfse), CodigoCancelamento(), "");
    return Fragmento(TzunKelvarn(nfse, Elemento::kInfPedidoCancelamento).Assinar(pedido, numero));
  }
  std::string CodigoCancelamento() override {
    const std::string codigo = ParamObrigatorio("CodigoCancelamento", "0");
    return codigo == "0" ? "MC01" : codigo;
  }
};

// A cancelled note says so in its free text.
class TzunConsultarLote_ProxyNFSeAbaco : public TzunConsultarLote_ProxyNFSeAbrasf {
  std::string ComandoNotasCanceladas() override {
    return "//CompNfse//InfNfse[contains(OutrasInformacoes, 'NOTA CANCELADA EM:')]/Numero";
  }
};

class TzunAbacoCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<TzunAssinarXML>("AssinarXML");
    Substituir<ChamadaAbaco<TzunEnviarLoteRPSAbrasf, "EnviarLoteRpsEnvioEnv.xml">>("EnviarLoteRPS");
    Substituir<ChamadaAbaco<TzunConsultarSituacaoLoteRpsAbrasf, "ConsultarSituacaoLoteRpsEnv.xml">>(
        "ConsultarSituacaoLoteRPS");
    Substituir<ChamadaAbaco<TzunConsultarNFSePorRpsAbrasf, "ConsultarNfsePorRpsEnv.xml">>("ConsultarNFSePorRPS");
    Substituir<ChamadaAbaco<TzunConsultarLoteRpsAbrasf, "ConsultarLoteRPSEnv.xml">>("ConsultarLoteRPS");
    Substituir<ChamadaAbaco<TzunConsultarNFSeAbrasf, "ConsultarNFSeEnv.xml">>("ConsultarNFSe");
    Substituir<TzunCancelarNFSeAbaco>("CancelarNFSe");
    Substituir<QuebraDeLinha<"#BR#">>("RetornaStringQuebraDeLinha");
    Substituir<TzunAssinar_ProxyNFSe_Kelvarn>("AssinarXML_ViaProxy");
    Substituir<SemPreparo<TzunEnviar_ProxyNFSeAbrasf>>("Enviar_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
    Substituir<TzunConsultarLote_ProxyNFSeAbaco>("ConsultarLote_ViaProxy");
    Substituir<ComIbgeDaCidade<TzunCancelarNota_ProxyNFSeAbrasf>>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunAbacoCollection> registro{"ABACO"};

}  // namespace
}  // namespace nfse
