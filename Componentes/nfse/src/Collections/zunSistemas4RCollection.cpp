// The provider "SISTEMAS4R": ABRASF 2.0 messages through the 1.0 commands, synchronous only and unsigned.

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

using SemConsultaEmHomologacao =
    Motivo<EzunNFSeOperacaoIndisponivelException, "Consulta de Lote não disponível no ambiente de homologação.">;

// The generated XML is the whole batch already, so it is only wrapped.
class TzunAssinarXMLSistemas4R : public TzunAssinarXMLAbrasf {
  void Execute(TzunCustomNFSe& nfse) override {
    const std::string lote = SemDeclaracaoXml(nfse.ValidarXmlEnviar(Param("XML")));
    DefinirResponse(MontarXmlComTemplate(nfse, lote, "RecepcionarLoteRps.xml"));
  }
};

class TzunCancelarNFSeSistemas4R : public TzunCancelarNFSeAbrasf {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const std::string municipio = CodigoIBGECidade(nfse);
    const std::string codigo = CodigoCancelamento();
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), Param("NumeroNFSe"), nfse.CNPJ(), nfse.InscricaoMunicipal(),
                                  municipio.empty() ? "0" : municipio, codigo == "0" ? "1" : codigo);
  }
};

using TzunCorrigeXmlSistemas4R = CorrigeAcentos;

class TzunSistemas4RCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<SoGeraSincrono<TzunGerarXMLPorTX2_ProxyNFSeAbrasf, "Sistemas4R">>("GerarXMLPorTX2_ViaProxy");
    Substituir<TzunAssinarXMLSistemas4R>("AssinarXML");
    Substituir<TzunCancelarNFSeSistemas4R>("CancelarNFSe");
    Substituir<Recusa<TzunEnviar_ProxyNFSeAbrasf, SemEnvioAssincronoSemPonto>>("Enviar_ViaProxy");
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<Recusa<TzunConsultarNFSeAbrasf>>("ConsultarNFSe");
    Substituir<SoEmProducao<TzunConsultarLote_ProxyNFSeAbrasf, SemConsultaEmHomologacao>>("ConsultarLote_ViaProxy");
    Substituir<TzunCorrigeXmlSistemas4R>("CorrigirXml");
    Substituir<SemAssinatura>("AssinarXML_ViaProxy");
  }
};

const RegistroDeColecao<TzunSistemas4RCollection> registro{"SISTEMAS4R"};

}  // namespace
}  // namespace nfse
