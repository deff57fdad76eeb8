// The provider "NATAL": ABRASF 1.0 in which every request goes into a second template, chosen by the environment.

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

using TzunEnviarLoteRpsNatal = ValidadaCom<
    ComTemplateExterno<TzunEnviarLoteRPSAbrasf, "RecepcionarLoteRpsEnvHom.xml", "RecepcionarLoteRpsEnvProd.xml">,
    "nfse.xsd">;

class TzunCancelarNFSeNatal : public ComTemplateExterno<ComIbgePadrao<TzunCancelarNFSeAbrasf>, "CancelarNfseEnvHom.xml",
                                                        "CancelarNfseEnvProd.xml"> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const Fragmento pedido = nfse.PreencherTemplate(RetornaArquivoTemplate(), "Canc", Param("NumeroNFSe"), nfse.CNPJ(),
                                                    nfse.InscricaoMunicipal(), CodigoMunicipio(nfse),
                                                    ParamObrigatorio("CodigoCancelamento", "1"));
    return AssinarComOlmarc(nfse, pedido, "InfPedidoCancelamento", "Canc");
  }
};

// A bare InfNfse is not taken for a note.
class TzunGerarRegisterXmlNatal : public TzunGerarRegisterXmlNFSeAbrasf {
  std::string MontarRegisterXmlNFSe(TzunCustomNFSe& nfse, const std::string& xml, const std::string& log) override {
    if (!LerValorXPath(xml, ComandoNodeNfse()))
      throw EzunNFSeImpressaoException("Não foi possível encontrar NFSe na consulta");
    return TzunGerarRegisterXmlNFSeAbrasf::MontarRegisterXmlNFSe(nfse, xml, log);
  }
};

// The period is the last three years unless the Extras give another.
class TzunConsultarNota_ProxyNFSe_Natal : public TzunConsultarNota_ProxyNFSeAbrasf {
  void PrepararComando(TzunCustomNFSe&, TzunCollectionItem& comando) override {
    const platform::DateTime hoje = platform::DateTime::Now();
    platform::DateTime inicio = hoje;
    inicio.year -= 3;
    if (!inicio.IsValid()) --inicio.day;  // 29 February.
    comando.Parametros().DefinirValores({{"DataInicial", ExtraOu("DataInicial", inicio.IsoDate())},
                                         {"DataFinal", ExtraOu("DataFinal", hoje.IsoDate())}});
  }
};

class TzunNatalCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<TzunAssinar_ProxyNFSe_Kelvarn>("AssinarXML");
    Substituir<TzunEnviarLoteRpsNatal>("EnviarLoteRPS");
    Substituir<ComTemplateExterno<TzunConsultarSituacaoLoteRpsAbrasf, "ConsultarSituacaoLoteRpsEnvHom.xml",
                                  "ConsultarSituacaoLoteRpsEnvProd.xml">>("ConsultarSituacaoLoteRPS");
    Substituir<ComTemplateExterno<TzunConsultarNFSePorRpsAbrasf, "ConsultarNfsePorRpsEnvHom.xml",
                                  "ConsultarNfsePorRpsEnvProd.xml">>("ConsultarNFSePorRPS");
    Substituir<
        ComTemplateExterno<TzunConsultarLoteRpsAbrasf, "ConsultarLoteRpsEnvHom.xml", "ConsultarLoteRpsEnvProd.xml">>(
        "ConsultarLoteRPS");
    Substituir<ComTemplateExterno<TzunConsultarNFSeAbrasf, "ConsultarNfseEnvHom.xml", "ConsultarNfseEnvProd.xml">>(
        "ConsultarNFSe");
    Substituir<TzunCancelarNFSeNatal>("CancelarNFSe");
    Substituir<TzunGerarRegisterXmlNatal>("GerarRegisterXml");
    Substituir<QuebraDeLinha<"">>("RetornaStringQuebraDeLinha");
    Substituir<TzunAssinar_ProxyNFSe_Kelvarn>("AssinarXML_ViaProxy");
    Substituir<SemPreparo<TzunEnviar_ProxyNFSeAbrasf>>("Enviar_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
    Substituir<TzunConsultarNota_ProxyNFSe_Natal>("ConsultarNota_ViaProxy");
    Substituir<ComIbgeDosExtras<ComCodigoPadrao<TzunCancelarNota_ProxyNFSeAbrasf, "1">>>("CancelarNota_ViaProxy");
    Substituir<EmProcessamentoCom<TzunConsultarLote_ProxyNFSeAbrasf, "E180">>("ConsultarLote_ViaProxy");
  }
};

const RegistroDeColecao<TzunNatalCollection> registro{"NATAL"};

}  // namespace
}  // namespace nfse
