// The provider "ISSWEB": one ABRASF 2.02 RPS at a time, with credentials at the start of every message.

#include "Collections/zunAbrasf22Collection.h"

namespace nfse {
namespace {

template <class Base>
class ComChavePrivada : public ComSegredos<ComIdentificador<Base, "//Numero">, "chavePrivada"> {
 protected:
  static std::string Usuario(TzunCustomNFSe& nfse) { return nfse.CNPJ() + "-" + nfse.InscricaoMunicipal(); }
  std::string Senha() { return this->ExtraOu("Senha", ""); }
  std::string ChavePrivada() { return this->ExtraOu("ChavePrivada", ""); }
  bool TemCredenciais() { return !Senha().empty() && !ChavePrivada().empty(); }
};

// The message in "XML" is escaped already. Without credentials it goes as it is.
class TzunEnviarLoteRPSIssWeb : public ComChavePrivada<ComExtras<TzunEnviarLoteRPSAbrasf22>> {
  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    constexpr std::string_view kFimDaTag = "&gt;";
    const size_t fim = xml.find(kFimDaTag, xml.find("&lt;GerarNfseEnvio "));
    if (fim == xml.npos || !TemCredenciais()) return xml;
    const Fragmento credenciais =
        Preencher("<credenciais><usuario>%s</usuario><senha>%s</senha><chavePrivada>%s</chavePrivada></credenciais>",
                  Usuario(nfse), Senha(), ChavePrivada());
    return std::string(xml).insert(fim + kFimDaTag.size(), CodificarEntidadesXml(credenciais.Xml()));
  }
};

class TzunConsultarNFSePorRPSIssWeb : public ComChavePrivada<ComExtras<TzunConsultarNFSePorRpsAbrasf>> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    if (!TemCredenciais()) {
      throw EzunNFSeCheckParams("Parâmetros Extras Senha e ChavePrivada são necessários para essa operação.");
    }
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), Usuario(nfse), Senha(), ChavePrivada(), Param("NumeroRPS"),
                                  Param("TipoRPS"), MontarCnpjCpf(nfse, nfse.CNPJ()), nfse.InscricaoMunicipal());
  }
};

class TzunCancelarNFSeIssWeb : public ComChavePrivada<TzunCancelarNFSeAbrasf22> {
  std::string CodigoCancelamentoPadrao() override { return "EE"; }

  Fragmento MontarPedido(TzunCustomNFSe& nfse) override {
    const std::string verificacao = ExtraOu("CodigoVerificacao", "");
    if (!TemCredenciais() || verificacao.empty()) {
      throw EzunNFSeCheckParams(
          "Parâmetros Extras Senha, ChavePrivada e CodigoVerificacao são necessários para essa operação.");
    }
    return nfse.PreencherTemplate("CancelarNfseEnvio.xml", Usuario(nfse), Senha(), ChavePrivada(), Param("NumeroNFSe"),
                                  MontarCnpjCpf(nfse, nfse.CNPJ()), nfse.InscricaoMunicipal(), verificacao,
                                  CodigoCancelamento(),
                                  TratarAcentos(ExtraOu("MotivoCancelamento", "ERRO NA EMISSAO."), true));
  }
};

// The declaration may have no attribute, so no signature can refer to it. The message is escaped once, whatever
// EscaparXml says.
class TzunEnviarSincrono_ProxyNFSeIssWeb : public ComTemplate<TzunEnviarSincrono_ProxyNFSeAbrasf22, "GerarNFSe.xml"> {
  bool MarcaEnvioSincrono() override { return false; }

  std::string PrepararXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    ValidarXmlLote(nfse, xml);
    std::string rps = SemAssinaturas(xml);
    if (const size_t tag = rps.find("<InfDeclaracaoPrestacaoServico "); tag != rps.npos) {
      const size_t atributos = rps.find(' ', tag);
      rps.erase(atributos, rps.find('>', tag) - atributos);
    }
    return MontarXmlLote(nfse, Fragmento(CodificarEntidadesXml(rps)));
  }
};

class TzunIssWebCollection : public TzunAbrasf22Collection {
  void RegistrarComandos() override {
    TzunAbrasf22Collection::RegistrarComandos();
    Substituir<TzunEnviarLoteRPSIssWeb>("EnviarLoteRPS");
    Substituir<TzunConsultarNFSePorRPSIssWeb>("ConsultarNFSePorRPS");
    Substituir<TzunCancelarNFSeIssWeb>("CancelarNFSe");
    Substituir<QuebraDeLinha<"&#xd;">>("RetornaStringQuebraDeLinha");
    Substituir<Recusa<TzunEnviar_ProxyNFSeAbrasf>>("Enviar_ViaProxy");
    Substituir<TzunEnviarSincrono_ProxyNFSeIssWeb>("EnviarSincrono_ViaProxy");
    Substituir<Recusa<TzunConsultarLote_ProxyNFSeAbrasf>>("ConsultarLote_ViaProxy");
    Substituir<Recusa<TzunConsultarNota_ProxyNFSeAbrasf>>("ConsultarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunIssWebCollection> registro{"ISSWEB"};

}  // namespace
}  // namespace nfse
