// The provider "Maringa": ABRASF 2.01 messages, escaped, in an envelope that depends on the environment. A batch is
// only sent synchronously.
#include "Collections/Abrasf/Fragmentos.h"
#include "Collections/zunAbrasf22Collection.h"

namespace nfse {
namespace {

constexpr std::string_view kCodigoMunicipio = "4115200";

template <class Base>
class NoEnvelopeDoAmbiente : public Base {
 protected:
  std::string MontarEnvelopeSoap(TzunCustomNFSe& nfse, const std::string& corpo) override {
    return nfse.PreencherTemplate(nfse.Ambiente() == akProducao ? "envelope_soap_prod.xml" : "envelope_soap.xml",
                                  Fragmento(corpo));
  }
};

// A call whose message goes, escaped, into the template `kExterno`.
template <class Base, TextoFixo kExterno>
class Escapada : public NoEnvelopeDoAmbiente<Base> {
 protected:
  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    return nfse.PreencherTemplate(kExterno, Fragmento(CodificarEntidadesXml(xml)));
  }
};

class TzunCorrigeXmlMaringa : public TzunCorrigeXmlAbrasf {
  std::string Corrigir(TzunCustomNFSe&, const std::string& xml) override {
    // A signature covers the namespaces in scope.
    if (platform::Contains(xml, "SignatureValue>")) return xml;
    return platform::ReplaceAll(xml, R"(xmlns="http://www.abrasf.org.br/nfse.xsd">)",
                                R"(xmlns="http://www.abrasf.org.br/nfse.xsd" )"
                                R"(xmlns:ds="http://www.w3.org/2000/09/xmldsig#" )"
                                R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
                                R"(xsi:schemaLocation="http://www.abrasf.org.br/nfse.xsd nfse_v2.01.xsd ">)");
  }
};

class TzunAssinar_Maringa_Kelvarn : public TzunAssinarXMLAbrasf22 {
  void AssinarRpsELote(std::string& xml, TzunCustomNFSe& nfse) override {
    xml = platform::ReplaceAll(xml, "EnviarLoteRpsEnvio", "EnviarLoteRpsSincronoEnvio");
    TzunAssinarXMLAbrasf22::AssinarRpsELote(xml, nfse);
  }
};

class TzunConsultarLoteRpsMaringa : public Escapada<TzunConsultarLoteRpsAbrasf, "ConsultarLoteRPS.xml"> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate("consultarloterpsEnvio.xml", FragmentoPrestador(nfse), Param("Protocolo"));
  }
};

using TzunConsultarNFSePorRpsMaringa =
    Escapada<ComTemplate<TzunConsultarNFSePorRpsComFragmentos, "ConsultarNfsePorRpsEnvio.xml">,
             "ConsultarNfsePorRps.xml">;

class TzunConsultarNFSeMaringa : public Escapada<TzunConsultarNFSePorFaixa, "ConsultarNfseFaixa.xml"> {
  std::string RetornaArquivoTemplate() override { return "ConsultarNfseFaixaEnvio.xml"; }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return PreencherFaixa(nfse, FragmentoCpfCnpj(nfse), FragmentoInscricaoMunicipal(nfse));
  }
};

class TzunCancelarNFSeMaringa : public Escapada<TzunCancelarNFSeAbrasf, "CancelarNfse.xml"> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return CancelamentoAssinado(nfse, Param("NumeroNFSe"), kCodigoMunicipio, Param("CodigoCancelamento"));
  }
};

class TzunMaringaCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<TzunCorrigeXmlMaringa>("CorrigirXml");
    Substituir<TzunAssinar_Maringa_Kelvarn>("AssinarXML");
    Substituir<TzunGerarRegisterXmlNFSeAbrasf22>("GerarRegisterXml");
    Substituir<NoEnvelopeDoAmbiente<TzunEnviarLoteRPSAbrasf>>("EnviarLoteRPS");
    Substituir<TzunConsultarLoteRpsMaringa>("ConsultarLoteRPS");
    Substituir<TzunConsultarLoteRpsMaringa>("ConsultarSituacaoLoteRPS");
    Substituir<TzunConsultarNFSeMaringa>("ConsultarNFSe");
    Substituir<TzunConsultarNFSePorRpsMaringa>("ConsultarNFSePorRPS");
    Substituir<TzunCancelarNFSeMaringa>("CancelarNFSe");
    Substituir<TzunAssinar_Maringa_Kelvarn>("AssinarXML_ViaProxy");
    Substituir<Recusa<TzunEnviar_ProxyNFSeAbrasf, SemEnvioAssincrono>>("Enviar_ViaProxy");
    Substituir<ComCodigoPadrao<TzunCancelarNota_ProxyNFSeAbrasf, "1">>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunMaringaCollection> registro{"Maringa"};

}  // namespace
}  // namespace nfse
