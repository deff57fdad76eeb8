// The provider "Actcon": ABRASF 2.01, synchronous only. Each municipality has an installation of its own for each
// environment, whose address is in every namespace and SOAP action.

#include "Collections/zunAbrasf22Collection.h"

namespace nfse {
namespace {

using platform::ReplaceAll;

std::string UriBase(TzunCustomNFSe& nfse, std::string_view rotulo, std::string_view caminho) {
  return fmt::format("http://{}.{}/{}", rotulo, nfse.ConfiguracaoDaCidade("NameSpaceDominio").value_or(""), caminho);
}

std::string Caminho(TzunCustomNFSe& nfse) { return nfse.Ambiente() == akProducao ? "nfseserv" : "homologacao"; }

// A call to the municipality's installation. Without the setting, its label is `kPrefixo` and the municipality's name.
template <class Base, TextoFixo kPrefixo = "">
class NaInstalacao : public Base {
 protected:
  static std::string Rotulo(TzunCustomNFSe& nfse) {
    const std::string& cidade = nfse.Cidade();
    return nfse.ConfiguracaoDaCidade("NameSpaceCidade")
        .value_or(std::string(kPrefixo) + platform::ToLower(cidade.substr(0, cidade.size() - 2)));
  }

  // A consultation's template begins with the namespaces of the service, the header and the message.
  template <class... Valores>
  Fragmento MontarConsulta(TzunCustomNFSe& nfse, const Valores&... valores) {
    const std::string rotulo = Rotulo(nfse);
    const std::string caminho = Caminho(nfse);
    return nfse.PreencherTemplate(this->RetornaArquivoTemplate(), rotulo, caminho, rotulo, caminho, rotulo, caminho,
                                  valores...);
  }

  std::string EnviarRequisicao(TzunCustomNFSe& nfse, const std::string& requisicao) override {
    nfse.ConfiguracoesWebService().SoapURI = UriBase(nfse, Rotulo(nfse), Caminho(nfse)) + "/webservice";
    return Base::EnviarRequisicao(nfse, requisicao);
  }
};

// The batch comes with the namespace of the installed schema, which is one installation's.
class TzunEnviarLoteRPSActcon
    : public NaInstalacao<ComServicoSincrono<TzunEnviarLoteRPSAbrasf, "RecepcionarLoteRpsSincrono",
                                             "servicos#RecepcionarLoteRpsSincrono">,
                          "nfe"> {
  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    const std::string padrao = UriBase(nfse, nfse.ConfiguracaoDaCidade("NameSpacePadrao").value_or(""), "homologacao");
    const std::string da_cidade = platform::xml::Escape(UriBase(nfse, Rotulo(nfse), Caminho(nfse)));
    std::string lote = TratarAcentos(xml, true);
    for (const char* arquivo : {"/webservice/nfse.wsdl", "/schema/nfse_v201.xsd"}) {
      lote = ReplaceAll(lote, padrao + arquivo, da_cidade + arquivo);
    }
    return lote;
  }
};

// Asks for a range of one note.
class TzunConsultarNFSeActcon : public NaInstalacao<TzunConsultarNFSeAbrasf22, "nfe"> {
  std::string ObterIdentificadorEnvio(const std::string&) override { return Param("NumeroNFSe"); }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const std::string numero = Param("NumeroNFSe");
    return MontarConsulta(nfse, nfse.CNPJ().empty() ? Fragmento() : MontarPrestadorAbrasf22(nfse), numero, numero,
                          ParamObrigatorio("Pagina", "1"));
  }
};

class TzunConsultarNFSePorRpsActcon : public NaInstalacao<TzunConsultarNFSePorRpsAbrasf22> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return MontarConsulta(nfse, Param("NumeroRPS"), Param("SerieRPS"), Param("TipoRPS"),
                          MontarCnpjCpf(nfse, nfse.CNPJ()), nfse.InscricaoMunicipal());
  }
};

class TzunCancelarNFSeActcon : public NaInstalacao<TzunCancelarNFSeAbrasf22> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const std::string rotulo = Rotulo(nfse);
    const std::string caminho = Caminho(nfse);
    const Fragmento pedido = nfse.PreencherTemplate("CancelarNfseEnvio.xml", rotulo, caminho, "C1", Param("NumeroNFSe"),
                                                    MontarCnpjCpf(nfse, nfse.CNPJ()), nfse.InscricaoMunicipal(),
                                                    CodigoMunicipio(nfse), CodigoCancelamento());
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), rotulo, caminho, rotulo, caminho,
                                  AssinarPedidoCancelamento(nfse, pedido));
  }
};

// Gives a cancellation's elements their ABRASF names.
class TzunGerarRegisterXmlNFSeActcon : public TzunGerarRegisterXmlNFSeAbrasf22 {
  std::string TratarRegisterXml(std::string xml) override {
    xml = ReplaceAll(xml, "ConfirmacaoCancelamento>", "Confirmacao>");
    xml = ReplaceAll(xml, "<ConfirmacaoCancelamento ", "<Confirmacao ");
    return ReplaceAll(ReplaceAll(xml, "<PedidoCancelamento", "<Pedido"), "</PedidoCancelamento>", "</Pedido>");
  }
};

class TzunActconCollection : public TzunAbrasf22Collection {
  void RegistrarComandos() override {
    TzunAbrasf22Collection::RegistrarComandos();
    Substituir<TzunEnviarLoteRPSActcon>("EnviarLoteRPS");
    Substituir<TzunGerarRegisterXmlNFSeActcon>("GerarRegisterXml");
    Substituir<QuebraDeLinha<"&amp;lt;br /&amp;gt;">>("RetornaStringQuebraDeLinha");
    Substituir<TzunConsultarNFSeActcon>("ConsultarNFSeServicoPrestado");
    Substituir<TzunConsultarNFSePorRpsActcon>("ConsultarNFSePorRPS");
    Substituir<TzunCancelarNFSeActcon>("CancelarNFSe");
    Substituir<Recusa<TzunEnviar_ProxyNFSeAbrasf, SemEnvioAssincronoSemPonto>>("Enviar_ViaProxy");
    Substituir<Recusa<TzunConsultarLote_ProxyNFSeAbrasf>>("ConsultarLote_ViaProxy");
    Substituir<SemAssinatura>("AssinarXML_ViaProxy");
    Substituir<SoGeraSincrono<TzunGerarXMLPorTX2_ProxyNFSeAbrasf, "Actcon">>("GerarXMLPorTX2_ViaProxy");
  }
};

const RegistroDeColecao<TzunActconCollection> registro{"Actcon"};

}  // namespace
}  // namespace nfse
