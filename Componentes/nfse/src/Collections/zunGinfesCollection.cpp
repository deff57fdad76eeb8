/*
 * Starts from the ABRASF command set and replaces by name the commands that differ for this
 * provider. The commands that talk to the service are built in layers: an ABRASF or local command
 * at the core, a layer that signs the message under its root element's name, and one that puts the
 * result into the template for the environment. The commands ending in _ViaProxy judge the answers
 * and refuse what is not offered. The classes hold no state of their own and only override hooks
 * that the ABRASF bases call.
 */
#include "Collections/zunGinfesCollection.h"

#include "Dados/zunNFSeDataset.h"

namespace nfse {
namespace {

class TzunGerarXMLPorTx2Ginfes : public TzunGerarXMLPorTX2_Abrasf {
  // Runs before the XML is generated, so the adjustment is made in the dataset and not in the
  // finished text.
  void PrepararDatasetParaGeracaoDeXml(TzunNFSeDataSet& dados) override { dados.AjustarCpfGinfes(); }
};

using TzunEnviarLoteRpsGinfes =
    ValidadaCom<ComTemplateExterno<TzunEnviarLoteRPSAbrasf, "RecepcionarLoteRpsHom.xml", "RecepcionarLoteRpsProd.xml">,
                "servico_enviar_lote_rps_envio_v03.xsd">;

// Names the note alone: there is no order, and no code.
class TzunCancelarNFSeGinfes : public TzunCancelarNFSeAbrasf {
  void RegisterParams() override { Registrar({"NumeroNFSe"}); }
  // Has to fit the element that MontarCorpo's template fills with the number, since the
  // cancellation is identified by it.
  std::string ComandoIdentificadorCancelamento() override { return "//NumeroNfse"; }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate("CancelarNfse.xml", FormatarDocumentoCidade(nfse.Cidade(), nfse.CNPJ()),
                                  nfse.InscricaoMunicipal(), Param("NumeroNFSe"));
  }
};

class TzunCancelarNota_ProxyNFSe_Ginfes : public CancelaPeloNumero {
  std::string ComandoSucessoCancelamento() override {
    // Success and error look at the same element with opposite predicates, so an answer without
    // Sucesso matches neither path.
    return std::string("//Sucesso[") + platform::xml::kXPathTrue + "]";
  }
  std::string ComandoErroCancelamento() override {
    return std::string("//Sucesso[") + platform::xml::kXPathFalse + "]";
  }
};

const RegistroDeColecao<TzunGinfesCollection> registro{"GINFES"};

}  // namespace

void TzunGinfesCollection::RegistrarComandos() {
  using enum Elemento;
  TzunAbrasfCollection::RegistrarComandos();
  Substituir<TzunGerarXMLPorTx2Ginfes>("GerarXMLPorTX2");
  Substituir<TzunAssinar_ProxyNFSe_Kelvarn>("AssinarXML");
  Substituir<TzunEnviarLoteRpsGinfes>("EnviarLoteRPS");
  // The signing layer sits inside the template layer, so the message is signed before it is
  // wrapped.
  Substituir<TzunConsultarSituacaoLoteRpsGinfes<
      AssinadaPorInteiro<TzunConsultarSituacaoLoteRpsAbrasf, kConsultarSituacaoLoteRpsEnvio>>>(
      "ConsultarSituacaoLoteRPS");
  Substituir<TzunConsultarLoteRpsGinfes<AssinadaPorInteiro<TzunConsultarLoteRpsAbrasf, kConsultarLoteRpsEnvio>>>(
      "ConsultarLoteRPS");
  Substituir<TzunConsultarNFSePorRpsGinfes<AssinadaPorInteiro<TzunConsultarNFSePorRpsAbrasf, kConsultarNfseRpsEnvio>>>(
      "ConsultarNFSePorRPS");
  Substituir<TzunConsultarNFSeGinfes<AssinadaPorInteiro<TzunConsultarNFSeAbrasf, kConsultarNfseEnvio>>>(
      "ConsultarNFSe");
  Substituir<ChamadaGinfes<AssinadaPorInteiro<TzunCancelarNFSeGinfes, kCancelarNfseEnvio>, "CancelarNfseEnvHom.xml",
                           "CancelarNfseEnvProd.xml">>("CancelarNFSe");
  Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
  Substituir<TzunAssinar_ProxyNFSe_Kelvarn>("AssinarXML_ViaProxy");
  Substituir<SemPreparo<TzunEnviar_ProxyNFSeAbrasf>>("Enviar_ViaProxy");
  Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
  Substituir<EmProcessamentoCom<TzunConsultarLote_ProxyNFSeAbrasf, "A02">>("ConsultarLote_ViaProxy");
  Substituir<TzunCancelarNota_ProxyNFSe_Ginfes>("CancelarNota_ViaProxy");
}

}  // namespace nfse
