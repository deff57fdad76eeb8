// The provider "Tinus": ABRASF 1.0 whose messages are named after the operation and hold their content in Arg.

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

// The service's published schema spells two names otherwise than the service does.
std::string CorrigirGrafia(std::string_view xml) {
  TzunXPath documento;
  const bool suspeito = platform::Contains(xml, " id=\"") || platform::Contains(xml, "<ContrucaoCivil>");
  if (!suspeito || !documento.TentarCarregarXml(xml)) return std::string(xml);
  for (const Node id : documento.Nos("//@id")) id.Rename("Id");
  for (const Node obra : documento.Nos("//ContrucaoCivil")) obra.Rename("ConstrucaoCivil");
  return documento.ObterXml();
}

// The new root keeps the namespace, which the signatures are going to cover.
std::string CorrigirXmlTinus(std::string_view xml) {
  std::string lote = CorrigirGrafia(xml);
  const size_t raiz = lote.find("<EnviarLoteRpsEnvio");
  const size_t fim_da_tag = lote.find('>', raiz);
  if (fim_da_tag == lote.npos) return lote;
  lote.insert(fim_da_tag + 1, "<Arg>");
  return platform::ReplaceFirst(platform::ReplaceFirst(lote, "<EnviarLoteRpsEnvio", "<RecepcionarLoteRps"),
                                "</EnviarLoteRpsEnvio>", "</Arg></RecepcionarLoteRps>");
}

// Each CDATA section becomes escaped text; one without an end stays as it is.
std::string EscaparSecoesCData(std::string_view resposta) {
  constexpr std::string_view kAbre = "<![CDATA[";
  constexpr std::string_view kFecha = "]]>";
  std::string resultado;
  while (true) {
    const size_t inicio = resposta.find(kAbre);
    const size_t fim = resposta.find(kFecha, inicio);
    if (fim == resposta.npos) return resultado.append(resposta);
    resultado += resposta.substr(0, inicio);
    resultado += CodificarEntidadesXml(resposta.substr(0, fim).substr(inicio + kAbre.size()));
    resposta.remove_prefix(fim + kFecha.size());
  }
}

class TzunCorrigeXmlTinus : public TzunCorrigeXmlAbrasf {
  std::string Corrigir(TzunCustomNFSe&, const std::string& xml) override { return CorrigirXmlTinus(xml); }
};

class TzunAssinarXmlEnvioTinus : public TzunAssinar_ProxyNFSe_Kelvarn {
  void ConfigurarAssinador(TzunKelvarn& assinador, TzunCustomNFSe&) override { assinador.IdTag = "Id"; }
};

class TzunCancelarNFSeTinus : public AssinadaPorInteiro<TzunCancelarNFSeAbrasf, Elemento::kInfPedidoCancelamento> {
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate("PedidoCancelamento.xml", Param("NumeroNFSe"), nfse.CNPJ(), nfse.InscricaoMunicipal(),
                                  CodigoMunicipio(nfse), CodigoCancelamento());
  }
};

class TzunTinusCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<TzunAssinarXmlEnvioTinus>("AssinarXML");
    Substituir<ComXmlGerado<TzunGerarXMLPorTX2_Abrasf, CorrigirXmlTinus>>("GerarXMLPorTX2");
    Substituir<ComRetorno<TzunConsultarLoteRpsAbrasf, EscaparSecoesCData>>("ConsultarLoteRPS");
    Substituir<ComRetorno<TzunConsultarNFSeAbrasf, EscaparSecoesCData>>("ConsultarNFSe");
    Substituir<ComRetorno<TzunConsultarNFSePorRpsAbrasf, EscaparSecoesCData>>("ConsultarNFSePorRPS");
    Substituir<TzunCorrigeXmlTinus>("CorrigirXml");
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<TzunCancelarNFSeTinus>("CancelarNFSe");
    Substituir<TzunAssinarXmlEnvioTinus>("AssinarXML_ViaProxy");
    Substituir<ComXmlGerado<TzunGerarXMLPorTX2_ProxyNFSeAbrasf, CorrigirXmlTinus>>("GerarXMLPorTX2_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
  }
};

const RegistroDeColecao<TzunTinusCollection> registro{"Tinus"};

}  // namespace
}  // namespace nfse
