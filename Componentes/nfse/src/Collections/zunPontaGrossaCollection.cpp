// The provider "PontaGrossa": ABRASF 2.x messages beside a header. An RPS is signed by the Id of the Rps element inside
// its declaration.
#include "Collections/Abrasf/Fragmentos.h"
#include "Collections/zunAbrasf22Collection.h"
#include "Collections/zunFiorilliCollection.h"

namespace nfse {
namespace {

// Only the cancellation uses this code, which therefore does not depend on the city set in the
// component.
constexpr std::string_view kCodigoMunicipio = "4119905";

// The request builders below pass this header as the first value of their templates, ahead of the
// message's own data.
Fragmento CarregarCabecalho(TzunCustomNFSe& nfse) { return nfse.PreencherTemplate("cabecalho.xml"); }

using TzunGerarXMLPorTX2_ProxyNFSePG = DelimitaSoRpsExternos;

// Two shapes of request are signed: a batch, through AssinarRps, and a single GerarNfseEnvio,
// which AssinarLote recognizes by its root.
class TzunAssinarXmlPG : public TzunAssinarXmlFiorilli {
  void ConfigurarAssinador(TzunKelvarn& assinador, TzunCustomNFSe&) override {
    assinador.XPathInfRps = "//InfDeclaracaoPrestacaoServico/Rps";
  }

  void AssinarRps(TzunKelvarn&, TzunXPath& lote, TzunCustomNFSe& nfse) override {
    // The path selects the Ids of the inner Rps elements, not those of the declarations around
    // them. The parent of an Id is the element to sign, and an RPS with a blank Id is left
    // unsigned because a signature would have nothing to refer to.
    for (const Node id : lote.Nos(ComandoIdsDe("ListaRps/Rps/InfDeclaracaoPrestacaoServico/Rps"))) {
      if (!platform::IsBlank(id.Text())) AssinarElementoRps(nfse, id.Parent());
    }
  }

  void AssinarLote(TzunKelvarn& assinador, TzunXPath& lote, TzunCustomNFSe& nfse) override {
    const Node declaracao = lote.No("//GerarNfseEnvio/Rps/InfDeclaracaoPrestacaoServico");
    // Without a GerarNfseEnvio this is an ordinary batch, and the inherited signing applies.
    if (!declaracao) return TzunAssinarXmlFiorilli::AssinarLote(assinador, lote, nfse);
    const Node rps = declaracao.Child("Rps");
    // A declaration may come without an inner Rps; then the declaration itself is signed.
    AssinarElementoRps(nfse, rps ? rps : declaracao);
  }
};

// Registered for both ConsultarLoteRPS and ConsultarSituacaoLoteRPS, so a change here reaches the
// two commands.
class TzunConsultarLoteRpsPG : public TzunConsultarLoteRpsAbrasf {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), CarregarCabecalho(nfse), FragmentoPrestador(nfse),
                                  Param("Protocolo"));
  }
};

class TzunConsultarNFSePorRpsPG : public ComExtras<TzunConsultarNFSePorRpsAbrasf> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    // The template takes its values by position, and most are plain strings: two of them swapped
    // would still compile and send a wrong request.
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), CarregarCabecalho(nfse), Param("NumeroRPS"),
                                  Param("SerieRPS"), Param("TipoRPS"), FragmentoCpfCnpj(nfse),
                                  FragmentoInscricaoMunicipal(nfse));
  }
};

class TzunConsultarNFSePG : public TzunConsultarNFSePorFaixa {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return PreencherFaixa(nfse, CarregarCabecalho(nfse), FragmentoCpfCnpj(nfse), FragmentoInscricaoMunicipal(nfse));
  }
};

class TzunCancelarNFSePG : public TzunCancelarNFSeAbrasf {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    // The request is signed on its own and then set beside the header. Without a
    // CodigoCancelamento the code "2" is used.
    const Fragmento pedido =
        CancelamentoAssinado(nfse, Param("NumeroNFSe"), kCodigoMunicipio, ParamObrigatorio("CodigoCancelamento", "2"));
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), CarregarCabecalho(nfse), pedido);
  }
};

class TzunEnviar_ProxyNFSePG : public TzunEnviar_ProxyNFSeAbrasf {
  // Puts the header beside a batch that is already complete; the batch itself is passed on as
  // received.
  Fragmento MontarXmlLote(TzunCustomNFSe& nfse, const Fragmento& lote) override {
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), CarregarCabecalho(nfse), lote);
  }
};

class TzunPontaGrossaCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    // The inherited commands are registered first, because the calls below replace them by name.
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<TzunAssinarXmlPG>("AssinarXML");
    Substituir<TzunEnviarLoteRPSAbrasf22>("EnviarLoteRPS");
    Substituir<QuebraDeLinha<"#13#10">>("RetornaStringQuebraDeLinha");
    Substituir<TzunConsultarLoteRpsPG>("ConsultarLoteRPS");
    Substituir<TzunConsultarLoteRpsPG>("ConsultarSituacaoLoteRPS");
    Substituir<TzunConsultarNFSePorRpsPG>("ConsultarNFSePorRPS");
    Substituir<TzunConsultarNFSePG>("ConsultarNFSe");
    Substituir<TzunCancelarNFSePG>("CancelarNFSe");
    Substituir<TzunGerarRegisterXmlNFSeAbrasf22>("GerarRegisterXml");
    Substituir<TzunExtractEscapedContentAbrasf22>("ExtractEscapedContent");
    Substituir<TzunGerarXMLPorTX2_ProxyNFSePG>("GerarXMLPorTX2_ViaProxy");
    // The same signer answers under both names, so signing directly and signing through the proxy
    // give the same result.
    Substituir<TzunAssinarXmlPG>("AssinarXML_ViaProxy");
    Substituir<TzunEnviar_ProxyNFSePG>("Enviar_ViaProxy");
    Substituir<ComTemplate<TzunEnviarSincrono_ProxyNFSeAbrasf22, "GerarNfse.xml">>("EnviarSincrono_ViaProxy");
    // The proxy adds no code of its own; the fallback to "2" is left to TzunCancelarNFSePG.
    Substituir<ComCodigoPadrao<TzunCancelarNota_ProxyNFSeAbrasf, "">>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunPontaGrossaCollection> registro{"PontaGrossa"};

}  // namespace
}  // namespace nfse
