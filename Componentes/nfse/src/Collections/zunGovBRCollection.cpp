// The provider "GOVBR": ABRASF 1.0 without a namespace, and a test environment only in some municipalities.

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

using platform::ReplaceAll;

// The published schemas have placeholder namespaces and a misspelt element, none of which the service accepts.
std::string LimparLote(std::string_view xml) {
  // Just the first occurrence of the batch's namespace is removed, while the one of the complex
  // types is removed wherever it is repeated.
  std::string limpo =
      platform::ReplaceFirst(xml, " xmlns=\"http://tempuri.org/servico_enviar_lote_rps_envio.xsd\"", "");
  limpo = ReplaceAll(limpo, " xmlns=\"http://tempuri.org/tipos_complexos.xsd\"", "");
  // Matching the end of the tag corrects <ContrucaoCivil> and </ContrucaoCivil> with one
  // replacement. The corrected name no longer contains the pattern, so cleaning a text twice
  // changes nothing more.
  return ReplaceAll(limpo, "ContrucaoCivil>", "ConstrucaoCivil>");
}

using TzunGerarXMLPorTX2_GovBR = ComXmlGerado<TzunGerarXMLPorTX2_ProxyNFSeAbrasf, LimparLote>;

class TzunCorrigeXmlGovBR : public TzunCorrigeXmlAbrasf {
  // Applies the same cleaning as the generation, so a batch that was built elsewhere reaches the
  // same form.
  void Execute(TzunCustomNFSe&) override { DefinirResponse(LimparLote(Param("XML"))); }
};

// The direct signing gives the bare batch, which the proxy would have wrapped.
class TzunEnviarLoteRPSGovBR : public TzunEnviarLoteRPSAbrasf {
  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    // The test looks at the very first characters. A batch that is already in an envelope begins
    // differently and passes as it is, which keeps it from being wrapped twice.
    return xml.starts_with("<EnviarLoteRpsEnvio") ? MontarXmlComTemplate(nfse, xml, "RecepcionarLoteRps.xml") : xml;
  }
};

class TzunGerarRegisterXmlNFSeGovBR : public TzunGerarRegisterXmlNFSeAbrasf {
  std::string TratarRegisterXml(std::string xml) override {
    // The carriage return can be left over at two depths of escaping. The shorter pattern does not
    // occur inside the longer one, so both replacements are needed.
    return ReplaceAll(ReplaceAll(xml, "&amp;#xD;", ""), "&amp;amp;#xD;", "");
  }
};

class TzunEnviar_ProxyNFSeGovBR : public SoComServidor<TzunEnviar_ProxyNFSeAbrasf> {
  void ValidarXmlLote(TzunCustomNFSe& nfse, const std::string&) override {
    // The batch itself is not examined: the hook goes straight to the shared refusal of schema
    // validation, with EzunException as the type to throw.
    RecusarValidacaoDeEsquema<EzunException>(nfse);
  }
};

// An empty list of notes means that the batch has not been processed yet.
class TzunConsultarLote_ProxyNFSeGovBR : public SoComServidor<TzunConsultarLote_ProxyNFSeAbrasf> {
  SituacaoDoLote ClassificarLote(TzunCustomNFSe& nfse, const TzunXPath& mensagem) override {
    // The error codes are checked first, so an answer with an error and an empty list is left to
    // the base. <ListaNfse/> and a list of mere white space both match, but an answer without
    // ListaNfse does not.
    if (!mensagem.No(ComandoCodigoErro()) && mensagem.No("//ListaNfse[not(normalize-space())]")) {
      return SituacaoDoLote::EmProcessamento();
    }
    return TzunConsultarLote_ProxyNFSeAbrasf::ClassificarLote(nfse, mensagem);
  }
};

class TzunGovBRCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<TzunGerarXMLPorTX2_GovBR>("GerarXMLPorTX2");
    // Both names get the same class, so the direct generation and the proxy's give equally cleaned
    // XML.
    Substituir<TzunGerarXMLPorTX2_GovBR>("GerarXMLPorTX2_ViaProxy");
    Substituir<TzunAssinarXML>("AssinarXML");
    Substituir<TzunCorrigeXmlGovBR>("CorrigirXml");
    Substituir<TzunEnviarLoteRPSGovBR>("EnviarLoteRPS");
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<TzunGerarRegisterXmlNFSeGovBR>("GerarRegisterXml");
    Substituir<ComRetorno<TzunConsultarSituacaoLoteRpsAbrasf, ObterConteudoEscapado>>("ConsultarSituacaoLoteRPS");
    Substituir<TzunAssinar_ProxyNFSe_Kelvarn>("AssinarXML_ViaProxy");
    Substituir<TzunEnviar_ProxyNFSeGovBR>("Enviar_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
    Substituir<TzunConsultarLote_ProxyNFSeGovBR>("ConsultarLote_ViaProxy");
    Substituir<SoComServidor<TzunConsultarNota_ProxyNFSeAbrasf>>("ConsultarNota_ViaProxy");
    Substituir<SoComServidor<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>>("ConsultarNFSePorRPS_ViaProxy");
    Substituir<SoComServidor<TzunCancelarNota_ProxyNFSeAbrasf>>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunGovBRCollection> registro{"GOVBR"};

}  // namespace
}  // namespace nfse
