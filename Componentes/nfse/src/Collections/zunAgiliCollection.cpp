// The provider "Agili": messages after ABRASF 2, posted without SOAP. Each names the municipality's managing unit and
// carries the issuer's digital key, which is the Extras' "Senha".
#include "Collections/zunAbrasfCollection.h"
#include "brunex/zunBrunex.h"

namespace nfse {
namespace {

constexpr int kTimeOutMs = 60000;

std::string_view ObterUnidadeGestora(const std::string& cidade) {
  if (platform::EqualsIgnoreCase(cidade, "ItambePE")) return "10150050000109";
  if (platform::EqualsIgnoreCase(cidade, "AriquemesRO")) return "04104816000116";
  throw EzunNFSeCollectionException("CNPJ da Prefeitura de {} não encontrado.", cidade);
}

// Makes an ABRASF call go as a plain POST.
template <class Base>
class TzunAgiliItem : public ComSegredos<Base, "ChaveDigital"> {
 protected:
  struct Acesso {
    std::string chave_digital;
    std::string_view unidade_gestora;
  };

  Acesso LerAcesso(TzunCustomNFSe& nfse) {
    return {LerCredencial(this->Param("Extras"), "Senha"), ObterUnidadeGestora(nfse.Cidade())};
  }

  std::string MontarEnvelopeSoap(TzunCustomNFSe&, const std::string& corpo) override { return corpo; }

  std::string EnviarRequisicao(TzunCustomNFSe& nfse, const std::string& requisicao) override {
    const auto postar = [&] {
      const std::string endereco = nfse.UrlServicoAvisandoSemTls(this->OperationKind(), this->RetornaNomeServico());
      TzunBrunex& brunex = nfse.ObterBrunex();
      brunex.Conexao.ContentType = "application/xml; charset=\"utf-8\"";
      brunex.Conexao.Encoding = nfse.ConfiguracoesWebService().WebserviceEncoding;
      return brunex.RequisicaoHttp("POST", endereco, requisicao, kTimeOutMs);
    };
    return RelancarComo<EzunNFSeComunicationServerErrorException>(
        postar, "Ocorreu um problema durante a comunicação com o Webservice: ");
  }
};

class TzunEnviarLoteRPSAgili : public TzunAgiliItem<ComExtras<TzunEnviarLoteRPSAbrasf>> {
  std::vector<std::string> ComandosIdentificador() override { return {"//Numero"}; }
  // A note holds its whole declaration, so printing needs no pointer file.
  void ProcessarRetornoLote(const std::string&, const std::string&) override {}

  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    const Acesso acesso = LerAcesso(nfse);
    const TzunXPath pedido(xml);
    for (const Node declaracao : pedido.Nos("/*//DeclaracaoPrestacaoServico")) {
      declaracao.InsertXmlBefore(Preencher("<UnidadeGestora>%s</UnidadeGestora>", acesso.unidade_gestora).Xml());
    }
    for (const Node primeiro : pedido.Nos("//IdentificacaoPrestador/*[1]")) {
      primeiro.InsertXmlBefore(Preencher("<ChaveDigital>%s</ChaveDigital>", acesso.chave_digital).Xml());
    }
    return pedido.ObterXml();
  }
};

class TzunConsultarNFSeAgili : public TzunAgiliItem<TzunConsultarNFSeAbrasf> {
  void RegisterParams() override { Registrar({"XML", "NumeroNFSe", "Extras"}); }
  std::string ComandoNumeroNfse() override { return "//NumeroNfseInicial"; }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const std::string numero = ParamObrigatorio("NumeroNFSe");
    const Acesso acesso = LerAcesso(nfse);
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), acesso.unidade_gestora, acesso.chave_digital, nfse.CNPJ(),
                                  nfse.InscricaoMunicipal(), numero, numero);
  }
};

class TzunCancelarNfseAgili : public TzunAgiliItem<TzunCancelarNFSeAbrasf> {
  void RegisterParams() override {
    Registrar({"XML", "NumeroNFSe", "CodigoCancelamento", "MotivoCancelamento", "Extras"});
  }

  void VerificarParametros(TzunCustomNFSe& nfse) override {
    ParamObrigatorio("NumeroNFSe");
    LerAcesso(nfse);
  }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const Acesso acesso = LerAcesso(nfse);
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), acesso.unidade_gestora, Param("NumeroNFSe"),
                                  acesso.chave_digital, nfse.CNPJ(), nfse.InscricaoMunicipal(),
                                  ParamObrigatorio("CodigoCancelamento", "27"),
                                  ParamObrigatorio("MotivoCancelamento", kCanceladaAPedidoComCrase));
  }
};

// The key is the note's number, whatever it holds.
class TzunCancelarNota_ProxyNFSeAgili : public TzunCancelarNota_ProxyNFSeAbrasf {
  std::string ComandoSucessoCancelamento() override { return "//NfseCancelamento | //InfPedidoCancelamento"; }

  void PreencherParametrosCancelamento(TzunCustomNFSe&, TzunParams& parametros) override {
    parametros.DefinirValores({{"NumeroNFSe", ParamObrigatorio("ChaveNota")},
                               {"CodigoCancelamento", Extra("CodigoCancelamento")},
                               {"MotivoCancelamento", Extra("MotivoCancelamento")}});
  }
};

class TzunEnviarSincrono_ProxyNFSeAgili : public SoEmProducao<SemPreparo<TzunEnviarSincrono_ProxyNFSeAbrasf>> {
  std::string ComandoNumeroNfse() override { return "//Nfse/Numero | //Nfse/InfNfse/Numero"; }
};

class TzunGerarRegisterXmlNFSeAgili : public TzunGerarRegisterXmlNFSeAbrasf {
  std::string ComandoNodeNfse() override { return "//Nfse"; }
  std::string ComandoLocalizarNfse() override { return "."; }
  std::string ComandoNodeRps() override { return "//DeclaracaoPrestacaoServico"; }
  std::string ComandoLocalizarRps() override { return ComandoNodeRps(); }
  // A note holds its whole declaration.
  bool TrazORps(Node nota) override { return !nota.Descendants("DeclaracaoPrestacaoServico").empty(); }
};

class TzunAgiliCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<TzunEnviarLoteRPSAgili>("EnviarLoteRPS");
    Substituir<TzunConsultarNFSeAgili>("ConsultarNFSe");
    Substituir<TzunCancelarNfseAgili>("CancelarNFSe");
    Substituir<TzunGerarRegisterXmlNFSeAgili>("GerarRegisterXml");
    Substituir<QuebraDeLinha<"&#xD;&#xA;">>("RetornaStringQuebraDeLinha");
    Adicionar<NumeroDaChaveInteira>("NumeroDaChave");
    Substituir<Recusa<TzunEnviar_ProxyNFSeAbrasf, EnvioAssincronoIndisponivel>>("Enviar_ViaProxy");
    Substituir<TzunEnviarSincrono_ProxyNFSeAgili>("EnviarSincrono_ViaProxy");
    Substituir<Recusa<TzunConsultarLote_ProxyNFSeAbrasf>>("ConsultarLote_ViaProxy");
    Substituir<Recusa<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>>("ConsultarNFSePorRPS_ViaProxy");
    Substituir<TzunCancelarNota_ProxyNFSeAgili>("CancelarNota_ViaProxy");
    Substituir<SemAssinatura>("AssinarXML_ViaProxy");
  }
};

const RegistroDeColecao<TzunAgiliCollection> registro{"Agili"};

}  // namespace
}  // namespace nfse
