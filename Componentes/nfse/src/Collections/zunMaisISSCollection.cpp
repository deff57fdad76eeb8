// The provider "MaisISS": every request names its sender with the Extras' "Senha" and is signed whole, as the body of a
// WS-Security envelope. A batch's number serves as its protocol.
#include "Collections/Abrasf/Fragmentos.h"
#include "Collections/zunAbrasf22Collection.h"

namespace nfse {
namespace {

// Both throw EzunNFSeProxyException for a value that is missing.
struct TzunUtilsMaisIss {
  struct DadosCancelamento {
    std::string codigo;
    std::string senha;
    std::string chave_acesso;
  };

  static std::string LerSenha(std::string_view extras) {
    std::string senha = LerExtra(extras, "Senha");
    if (!senha.empty()) return senha;
    throw EzunNFSeProxyException(
        "Para cidades padrão MaisISS é necessário incluir no parâmetro Extras a Senha. Ex:\rSenha=A1B2C3D4");
  }

  static DadosCancelamento LerDadosCancelamento(std::string_view extras) {
    DadosCancelamento dados{LerExtra(extras, "CodigoCancelamento"), LerExtra(extras, "Senha"),
                            LerExtra(extras, "ChaveAcesso")};
    if (dados.codigo.empty()) dados.codigo = "2";
    if (!dados.senha.empty() && !dados.chave_acesso.empty()) return dados;
    throw EzunNFSeProxyException(
        "Para o Cancelamento de NFS-e do padrão MaisISS é necessário incluir no parâmetro Extras a Chave de Acesso e a "
        "Senha. Ex:\rChaveAcesso=0123456789abcdef0123456789abcdef;Senha=A1B2C3D4");
  }
};

// Each note of an answer repeats itself, escaped, in an element Xml.
std::string LimparXmlCompNfse(const std::string& resposta) {
  TzunXPath documento;
  const auto copias = documento.TentarCarregarXml(resposta) ? documento.Nos("//CompNfse/Xml") : std::vector<Node>();
  for (const Node copia : copias) copia.SetText("");
  return copias.empty() ? resposta : documento.ObterXml();
}

class TzunAssinarXMLMaisIss : public TzunAssinar_ProxyNFSe_Kelvarn {
  void Execute(TzunCustomNFSe& nfse) override {
    ParamObrigatorio("XML");
    TzunUtilsMaisIss::LerSenha(Param("Extras"));
    TzunAssinar_ProxyNFSe_Kelvarn::Execute(nfse);
  }

  void AssinarRpsELote(std::string& xml, TzunCustomNFSe& nfse) override {
    const TzunXPath lote(TratarAcentos(xml, nfse.RemoverAcentos()));
    if (const Node inscricao = lote.No("//InscricaoMunicipal"); inscricao && !lote.No("//Senha")) {
      const Fragmento senha = Preencher("<Senha>%s</Senha>", TzunUtilsMaisIss::LerSenha(Param("Extras")));
      inscricao.InsertXmlAfter(senha.Xml())
          .InsertXmlAfter(Preencher("<Homologa>%s</Homologa>", IndicadorDeHomologacao(nfse)).Xml());
      xml = lote.ObterXml();
    }
    TzunAssinar_ProxyNFSe_Kelvarn::AssinarRpsELote(xml, nfse);
  }

  Elemento TipoElementoLote() override { return Elemento::kWsSecurity; }
  Elemento TipoElementoRps() override {
    throw EzunNFSeSignatureException(
        "Tipo de assinatura não suportada por este padrão. Favor efetuar configurações para assinar somente o lote.");
  }
};

class TzunEnviarLoteRPSMaisIss : public ComServico<TzunEnviarLoteRPSAbrasf, "EnviarLoteRpsEnvio"> {
  // Signing has made the envelope.
  std::string MontarEnvelopeSoap(TzunCustomNFSe&, const std::string& corpo) override { return corpo; }

  std::string ComandoProtocolo() override { return "//EnviarLoteRpsResposta/NumeroLote"; }
  std::string ComandoRpsEnviados() override { return "//InfDeclaracaoPrestacaoServico"; }
  std::string ChaveDoRps(Node rps) override { return platform::Join(ChaveAbrasf(rps), "_"); }
};

template <class Base>
class ComWsSecurity : public ComExtras<Base> {
 protected:
  void VerificarParametros(TzunCustomNFSe& nfse) override {
    Base::VerificarParametros(nfse);
    TzunUtilsMaisIss::LerSenha(this->Param("Extras"));
  }

  std::string MontarEnvelopeSoap(TzunCustomNFSe& nfse, const std::string& corpo) override {
    return TzunKelvarn(nfse, Elemento::kWsSecurity).Assinar(corpo, "");
  }

  Fragmento MontarRequerente(TzunCustomNFSe& nfse) {
    return nfse.PreencherTemplate("IdentificacaoRequerente.xml", FragmentoCpfCnpj(nfse),
                                  FragmentoInscricaoMunicipal(nfse), TzunUtilsMaisIss::LerSenha(this->Param("Extras")),
                                  IndicadorDeHomologacao(nfse));
  }
};

class TzunConsultarLoteRpsMaisIss : public ComWsSecurity<TzunConsultarLoteRpsAbrasf> {
  std::vector<std::string> ComandosIdentificador() override { return {"//NumeroLote"}; }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), MontarRequerente(nfse), Param("Protocolo"));
  }
};

class TzunConsultarNFSePorRpsMaisIss : public ComWsSecurity<TzunConsultarNFSePorRpsAbrasf> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const Fragmento rps =
        nfse.PreencherTemplate("IdentificacaoRPS.xml", Param("NumeroRPS"), Param("SerieRPS"), Param("TipoRPS"));
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), rps, MontarRequerente(nfse));
  }
};

class TzunConsultarNFSeMaisIss : public ComWsSecurity<TzunConsultarNFSePorFaixa> {
  std::string RetornaNomeServico() override { return "ConsultarNFSe"; }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override { return PreencherFaixa(nfse, MontarRequerente(nfse)); }
};

class TzunCancelarNFSeMaisIss : public ComSegredos<ComWsSecurity<TzunCancelarNFSeAbrasf>, "ChaveAcesso"> {
  void RegisterParams() override { Registrar({"ChaveNota", "Extras"}); }

  void VerificarParametros(TzunCustomNFSe&) override {
    ParamObrigatorio("ChaveNota");
    TzunUtilsMaisIss::LerDadosCancelamento(Param("Extras"));
  }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const auto dados = TzunUtilsMaisIss::LerDadosCancelamento(Param("Extras"));
    return nfse.PreencherTemplate("CancelamentoEnvio.xml", MontarRequerente(nfse), Param("ChaveNota"),
                                  dados.chave_acesso, FragmentoCodigoCancelamento(nfse, dados.codigo));
  }
};

class TzunEnviar_ProxyNFSeMaisIss : public ComProtocoloEm<TzunEnviar_ProxyNFSeAbrasf, "//NumeroLote"> {
  // The schema describes the batch, not the envelope that it is signed in.
  void ValidarXmlLote(TzunCustomNFSe& nfse, const std::string& xml) override {
    nfse.ValidarXmlEnviar(ExtrairCorpoSoap(xml));
  }
  Fragmento MontarXmlLote(TzunCustomNFSe&, const Fragmento& lote) override { return lote; }
};

class TzunEnviarSincrono_ProxyNFSeMaisIss : public SemPreparo<TzunEnviarSincrono_ProxyNFSeAbrasf> {
  std::string ComandoCodigoErro() override {
    return TzunEnviarSincrono_ProxyNFSeAbrasf::ComandoCodigoErro() + " | //MensagemRetornoLote/Codigo";
  }

  std::string TratarRetornoSincrono(const std::string& resposta) override {
    return ExtrairMensagem(LimparXmlCompNfse(ExtrairCorpoSoap(resposta)));
  }
};

class TzunConsultarLote_ProxyNFSeMaisIss : public TzunConsultarLote_ProxyNFSeAbrasf {
  std::string TratarRetornoLote(const std::string& resposta) override {
    return TzunConsultarLote_ProxyNFSeAbrasf::TratarRetornoLote(LimparXmlCompNfse(resposta));
  }
};

// A proxy command whose result is the SOAP body, without the notes' copies.
template <class Base>
class ComCorpoLimpo : public Base {
 public:
  void Execute(TzunCustomNFSe& nfse) override {
    Base::Execute(nfse);
    this->DefinirResponse(ExtrairCorpoSoap(LimparXmlCompNfse(this->Response())));
  }
};

class TzunCancelarNota_ProxyNFSeMaisIss : public ComCorpoLimpo<TzunCancelarNota_ProxyNFSeAbrasf> {
  void PreencherParametrosCancelamento(TzunCustomNFSe&, TzunParams& parametros) override {
    parametros.DefinirValor("ChaveNota", ObterNumeroNFSe());
  }
};

class TzunMaisISSCollection : public TzunNFSeCollection {
  void RegistrarComandos() override {
    Adicionar<TzunGerarXMLPorTX2_Abrasf22>("GerarXMLPorTX2");
    Adicionar<TzunAssinarXMLMaisIss>("AssinarXML");
    Adicionar<TzunEnviarLoteRPSMaisIss>("EnviarLoteRPS");
    Adicionar<TzunConsultarLoteRpsMaisIss>("ConsultarLoteRPS");
    Adicionar<TzunConsultarNFSePorRpsMaisIss>("ConsultarNFSePorRPS");
    Adicionar<TzunConsultarNFSeMaisIss>("ConsultarNFSe");
    Adicionar<TzunCancelarNFSeMaisIss>("CancelarNFSe");
    Adicionar<TzunCorrigeXmlAbrasf>("CorrigirXml");
    Adicionar<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Adicionar<TzunGerarRegisterXmlNFSeAbrasf22>("GerarRegisterXml");
    Adicionar<TzunRetornaChaveAbrasf>("RetornaChave");
    Adicionar<TzunExtractEscapedContentAbrasf>("ExtractEscapedContent");
    Adicionar<TzunAssinarXMLMaisIss>("AssinarXML_ViaProxy");
    Adicionar<TzunEnviar_ProxyNFSeMaisIss>("Enviar_ViaProxy");
    Adicionar<TzunEnviarSincrono_ProxyNFSeMaisIss>("EnviarSincrono_ViaProxy");
    Adicionar<TzunConsultarLote_ProxyNFSeMaisIss>("ConsultarLote_ViaProxy");
    Adicionar<ComCorpoLimpo<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>>("ConsultarNFSePorRPS_ViaProxy");
    Adicionar<ComCorpoLimpo<TzunConsultarNota_ProxyNFSeAbrasf>>("ConsultarNota_ViaProxy");
    Adicionar<TzunCancelarNota_ProxyNFSeMaisIss>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunMaisISSCollection> registro{"MaisISS"};

}  // namespace
}  // namespace nfse
