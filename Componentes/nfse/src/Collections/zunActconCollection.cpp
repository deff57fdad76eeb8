// The provider "Actcon": ABRASF 2.01, synchronous only. Each municipality has an installation of its own for each
// environment, whose address is in every namespace and SOAP action.

#include "Collections/zunAbrasf21Collection.h"

namespace nfse {
namespace {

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

// A call whose message comes with the namespaces of the installed files, which are one installation's.
template <class Base>
class TrocandoNamespaces : public NaInstalacao<Base, "nfe"> {
 protected:
  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    const std::string padrao = UriBase(nfse, nfse.ConfiguracaoDaCidade("NameSpacePadrao").value_or(""), "homologacao");
    const std::string da_cidade = platform::xml::Escape(UriBase(nfse, this->Rotulo(nfse), Caminho(nfse)));
    const auto trocar = [&](const std::string& mensagem, const char* arquivo) {
      return platform::ReplaceAll(mensagem, padrao + arquivo, da_cidade + arquivo);
    };
    return trocar(trocar(this->TratarAcentos(xml, true), "/webservice/nfse.wsdl"), "/schema/nfse_v201.xsd");
  }
};

using TzunEnviarLoteRPSActcon = TrocandoNamespaces<
    ComServicoSincrono<TzunEnviarLoteRPSAbrasf, "RecepcionarLoteRpsSincrono", "servicos#RecepcionarLoteRpsSincrono">>;
using TzunConsultarNFSeServicoTomadoActcon =
    TrocandoNamespaces<ComSoapAction<TzunConsultarNFSeServicoTomado, "servicos#ConsultarNfseServicoTomado">>;

// Asks for a range of one note.
class TzunConsultarNFSeActcon : public NaInstalacao<TzunConsultarNFSeAbrasf22, "nfe"> {
  std::string ObterIdentificadorEnvio(const std::string&) override { return Param("NumeroNFSe"); }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const std::string numero = Param("NumeroNFSe");
    return MontarConsulta(nfse, MontarPrestador(nfse), numero, numero, ParamObrigatorio("Pagina", "1"));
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

class TzunActconCollection : public TzunAbrasf22Collection {
  void RegistrarComandos() override {
    TzunAbrasf22Collection::RegistrarComandos();
    Substituir<TzunEnviarLoteRPSActcon>("EnviarLoteRPS");
    Substituir<TzunGerarRegisterXmlNFSeAbrasf21>("GerarRegisterXml");
    Substituir<QuebraDeLinha<"&amp;lt;br /&amp;gt;">>("RetornaStringQuebraDeLinha");
    Substituir<TzunConsultarNFSeActcon>("ConsultarNFSeServicoPrestado");
    Substituir<TzunConsultarNFSeServicoTomadoActcon>("ConsultarNfseServicoTomado");
    Substituir<TrocandoNamespaces<TzunConsultarLoteRpsAbrasf22>>("ConsultarLoteRPS");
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
