// The provider "BETHA": ABRASF 1.0 as plain SOAP bodies whose inner elements have no namespace, with notes in
// ComplNfse.

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

class TzunGerarRegisterXmlNFSeBetha : public TzunGerarRegisterXmlNFSeAbrasf {
  std::string ComandoNodeNfse() override { return "//ComplNfse"; }

  // The note's free text goes into CDATA.
  void AdicionarNfse(std::string& registro, Node nota, int numero) override {
    std::string xml;
    TzunGerarRegisterXmlNFSeAbrasf::AdicionarNfse(xml, nota, numero);
    const Fragmento escapado(LerConteudoTag("OutrasInformacoes", xml));
    const Fragmento texto(nota.Descendant("OutrasInformacoes").Text());
    registro += platform::ReplaceFirst(xml, Preencher("<OutrasInformacoes>%s<", escapado).Xml(),
                                       Preencher("<OutrasInformacoes><![CDATA[%s]]><", texto).Xml());
  }
};

class TzunRetornaCampoComumBetha : public TzunRetornaCampoComumAbrasf {
  std::string ElementosDaNota() override { return "ComplNfse CompNfse"; }
};

class TzunCancelarNFSeBetha : public TzunCancelarNFSeAbrasf {
  std::string CodigoMunicipio(TzunCustomNFSe& nfse) override { return CodigoIBGECidade(nfse); }
};

class TzunAssinar_ProxyNFSe_KelvarnBetha : public TzunAssinar_ProxyNFSe_Kelvarn {
  void ConfigurarAssinador(TzunKelvarn& assinador, TzunCustomNFSe&) override { assinador.RemoverAcentos = true; }
};

class TzunBethaCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<TzunGerarRegisterXmlNFSeBetha>("GerarRegisterXml");
    Substituir<TzunRetornaCampoComumBetha>("RetornaCampoComum");
    Substituir<TzunCancelarNFSeBetha>("CancelarNFSe");
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
    Substituir<ComEsquema<TzunEnviar_ProxyNFSeAbrasf, "servico_enviar_lote_rps_envio_v01.xsd">>("Enviar_ViaProxy");
    Substituir<TzunAssinar_ProxyNFSe_KelvarnBetha>("AssinarXML_ViaProxy");
    Substituir<EmProcessamentoCom<TzunConsultarLote_ProxyNFSeAbrasf, "E92">>("ConsultarLote_ViaProxy");
  }
};

const RegistroDeColecao<TzunBethaCollection> registro{"BETHA"};

}  // namespace
}  // namespace nfse
