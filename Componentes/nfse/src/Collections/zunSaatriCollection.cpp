// The provider "SAATRI": ABRASF 2.x with a login in place of signatures.

#include "Collections/zunSaatriCollection.h"

namespace nfse {
namespace {

// Filters by number, period of issue and taker only.
class TzunConsultarNFSeSaatri
    : public ComSoapAction<ComLoginNoEnvelope<TzunConsultarNFSeAbrasf22>, "ConsultarNfseServicoPrestado"> {
  // A fixed start, used only when the request brings no period of its own.
  std::string DataInicialPadrao() override { return "2014-01-01"; }
  std::string DataFinalPadrao() override { return platform::DateTime::Now().IsoDate(); }

  // Passes five of the filters in the order of the places in the template. A call that gives only
  // a number still carries a period, from 2014-01-01 until today.
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    Filtros22 f = MontarFiltros22(nfse);
    // The defaults replace the period as a whole, and only when it is empty, so dates given by the
    // caller are kept.
    if (f.periodo.Vazio()) f.periodo = MontarPeriodoEmissao(nfse, DataInicialPadrao(), DataFinalPadrao());
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), f.prestador, f.numero, f.periodo, f.tomador, f.pagina);
  }
};

class TzunCancelarNFSeSaatri : public ComLoginNoEnvelope<TzunCancelarNFSeAbrasf22> {
  std::string CodigoCancelamentoPadrao() override { return "2"; }
  // Hands the request back unsigned; the login and password of the envelope identify the sender.
  Fragmento AssinarPedidoCancelamento(TzunCustomNFSe&, const Fragmento& pedido) override { return pedido; }
};

class TzunSaatriCollection : public TzunAbrasfCollection {
  // Commands that call the service directly take the login through ComLoginNoEnvelope, and most
  // proxy commands through ComLoginDosExtras. A new command that reaches the service needs the one
  // that fits its side.
  void RegistrarComandos() override {
    Adicionar<TzunEnviarLoteRPSSaatri>("EnviarLoteRPS");
    Adicionar<TzunCorrigeXmlAbrasf>("CorrigirXml");
    Adicionar<ComLoginNoEnvelope<TzunConsultarLoteRpsAbrasf22>>("ConsultarLoteRPS");
    Adicionar<TzunConsultarNFSeSaatri>("ConsultarNFSeServicoPrestado");
    Adicionar<ComLoginNoEnvelope<TzunConsultarNFSePorRpsAbrasf22>>("ConsultarNFSePorRPS");
    Adicionar<TzunCancelarNFSeSaatri>("CancelarNFSe");
    Adicionar<TzunGerarRegisterXmlNFSeAbrasf22>("GerarRegisterXml");
    Adicionar<TzunRetornaChaveAbrasf>("RetornaChave");
    Adicionar<TzunExtractEscapedContentAbrasf>("ExtractEscapedContent");
    Adicionar<QuebraDeLinha<"&#xD;&#xA;">>("RetornaStringQuebraDeLinha");
    Adicionar<TzunGerarXMLPorTX2_ProxyNFSeAbrasf22>("GerarXMLPorTX2_ViaProxy");
    Adicionar<ComLoginDosExtras<TzunEnviar_ProxyNFSeAbrasf>>("Enviar_ViaProxy");
    Adicionar<TzunEnviarSincrono_ProxyNFSeSaatri>("EnviarSincrono_ViaProxy");
    Adicionar<ComLoginDosExtras<EmProcessamentoCom<TzunConsultarLote_ProxyNFSeAbrasf, "E178">>>(
        "ConsultarLote_ViaProxy");
    Adicionar<ComLoginDosExtras<ComParametros<TzunConsultarNota_ProxyNFSeAbrasf22, "login", "senha">>>(
        "ConsultarNota_ViaProxy");
    Adicionar<ComLoginDosExtras<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>>("ConsultarNFSePorRPS_ViaProxy");
    Adicionar<ComLoginDosExtras<TzunCancelarNota_ProxyNFSeAbrasf22>>("CancelarNota_ViaProxy");
    // The proxy's signing step keeps its alias, so the usual sequence of commands still finds it.
    Adicionar<SemAssinatura>("AssinarXML_ViaProxy");
  }
};

const RegistroDeColecao<TzunSaatriCollection> registro{"SAATRI"};

}  // namespace
}  // namespace nfse
