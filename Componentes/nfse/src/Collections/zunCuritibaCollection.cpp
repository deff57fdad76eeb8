// The provider "Curitiba": ABRASF 1.0 as plain SOAP bodies, with the notes of a list in tcCompNfse.

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

// The city's published schema spells the attribute "id", and its service "Id".
std::string CorrigirAtributoId(std::string_view xml) {
  constexpr std::string_view kAtributo = " id=\"";
  std::string corrigido(xml);
  for (size_t i = xml.find(kAtributo); i != xml.npos; i = xml.find(kAtributo, i + 1)) {
    const bool em_tag = xml.find('>', i) < xml.find('<', i);
    if (em_tag) corrigido[i + 1] = 'I';
  }
  return corrigido;
}

class TzunGerarRegisterXmlNFSeCuritiba : public TzunGerarRegisterXmlNFSeAbrasf {
  std::string ComandoNodeNfse() override { return "//tcCompNfse | //CompNfse[not(.//tcCompNfse)]"; }
  // Under one name, whichever it came with.
  void AdicionarNfse(std::string& registro, Node nota, int numero) override {
    nota.Rename("CompNfse");
    TzunGerarRegisterXmlNFSeAbrasf::AdicionarNfse(registro, nota, numero);
  }
};

class TzunRetornaCampoComumCuritiba : public TzunRetornaCampoComumAbrasf {
  std::string ElementosDaNota() override { return "tcCompNfse ConsultarNfsePorRpsResult"; }
};

class TzunCuritibaCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<ComXmlGerado<TzunGerarXMLPorTX2_Abrasf, CorrigirAtributoId>>("GerarXMLPorTX2");
    Substituir<ComXmlGerado<TzunGerarXMLPorTX2_ProxyNFSeAbrasf, CorrigirAtributoId>>("GerarXMLPorTX2_ViaProxy");
    Substituir<TzunGerarRegisterXmlNFSeCuritiba>("GerarRegisterXml");
    Substituir<TzunRetornaCampoComumCuritiba>("RetornaCampoComum");
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
    Substituir<TzunAssinar_ProxyNFSe_Kelvarn>("AssinarXML_ViaProxy");
  }
};

const RegistroDeColecao<TzunCuritibaCollection> registro{"Curitiba"};

}  // namespace
}  // namespace nfse
