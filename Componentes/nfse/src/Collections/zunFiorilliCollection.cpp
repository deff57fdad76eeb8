// The provider "Fiorilli": ABRASF 2.01 messages, each followed by the Extras' "Login" and "Senha".
#include "Collections/zunFiorilliCollection.h"

#include "Collections/zunAbrasf22Collection.h"

namespace nfse {

void TzunAssinarXmlFiorilli::Execute(TzunCustomNFSe& nfse) {
  TzunXPath lote(TratarAcentos(ParamObrigatorio("XML"), nfse.RemoverAcentos()));
  TzunKelvarn assinador(nfse);
  ConfigurarAssinador(assinador, nfse);
  if (nfse.ConfiguracoesWebService().IdRpsAutomatico) assinador.GerarIdsRps(lote);
  AssinarRps(assinador, lote, nfse);
  AssinarLote(assinador, lote, nfse);
  DefinirResponse(lote.ObterXml());
}

void TzunAssinarXmlFiorilli::ConfigurarAssinador(TzunKelvarn& assinador, TzunCustomNFSe&) {
  assinador.XPathInfRps = "//InfDeclaracaoPrestacaoServico";
}

void TzunAssinarXmlFiorilli::AssinarRps(TzunKelvarn& assinador, TzunXPath& lote, TzunCustomNFSe&) {
  std::vector<std::string> ids;
  for (const Node id : lote.Nos(ComandoIdsDe("ListaRps/Rps/InfDeclaracaoPrestacaoServico"))) {
    if (!platform::IsBlank(id.Text())) ids.push_back(id.Text());
  }
  assinador.TipoElemento = Elemento::kInfDeclaracaoPrestacaoServico;
  assinador.Assinar(lote, ids);
}

void TzunAssinarXmlFiorilli::AssinarLote(TzunKelvarn& assinador, TzunXPath& lote, TzunCustomNFSe&) {
  assinador.TipoElemento = Elemento::kLoteRps;
  assinador.Assinar(lote, {lote.Valor(ComandoIdsDe("LoteRps"))});
}

namespace {

constexpr std::string_view kRaizAssincrona = "EnviarLoteRpsEnvio";
constexpr std::string_view kRaizSincrona = "EnviarLoteRpsSincronoEnvio";

// A call that needs the credentials; `kOperacao` names it in the message that asks for them.
template <class Base, TextoFixo kOperacao>
class ComCredenciais : public Base {
 public:
  void Execute(TzunCustomNFSe& nfse) override {
    if (Login().empty() || Senha().empty()) {
      throw EzunNFSeCollectionException("Parâmetros Extras para {}: Login=11222333000181;Senha=1234",
                                        std::string_view(kOperacao));
    }
    Base::Execute(nfse);
  }

 protected:
  // The call's template, filled with these values and then the credentials.
  template <class... Valores>
  Fragmento PreencherComCredenciais(TzunCustomNFSe& nfse, const Valores&... valores) {
    return nfse.PreencherTemplate(this->RetornaArquivoTemplate(), valores..., Login(), Senha());
  }

 private:
  std::string Login() { return this->ExtraOu("Login", ""); }
  std::string Senha() { return this->ExtraOu("Senha", ""); }
};

template <class Base>
using Consulta = ComCredenciais<ComRetorno<ComExtras<Base>, ExtrairCorpoSoap>, "Consulta">;

template <class Base>
class ComRaizSincrona : public Base {
 protected:
  std::string TratarXmlGerado(TzunCustomNFSe& nfse, const std::string& xml) override {
    const std::string lote = Base::TratarXmlGerado(nfse, xml);
    return Ligado(this->Extra("EnvioSincrono")) ? platform::ReplaceAll(lote, kRaizAssincrona, kRaizSincrona) : lote;
  }
};

class TzunEnviarLoteRPSFiorilli : public ComCredenciais<ComExtras<TzunEnviarLoteRPSAbrasf>, "Envio"> {
  std::string RetornaArquivoTemplate() override { return "RecepcionarLoteRps.xml"; }

  std::string MontarXMLEnvio(TzunCustomNFSe& nfse) override {
    const std::string lote = Param("XML");
    nfse.ValidarComEsquema(lote, "nfse v2 01.xsd", kErrosDeEsquemaEmLinha);
    return MontarEnvelopeSoap(nfse, PreencherComCredenciais(nfse, Fragmento(SemDeclaracaoXml(lote))));
  }
};

class TzunEnviarSincronoFiorilli : public ComServico<TzunEnviarLoteRPSFiorilli, "recepcionarLoteRpsSincrono"> {
  std::string RetornaPrefixoLog() override { return "enviar_lote_sincrono_"; }
  std::string RetornaArquivoTemplate() override { return "RecepcionarLoteRpsSincrono.xml"; }
};

class TzunConsultarLoteRpsFiorilli : public Consulta<TzunConsultarLoteRpsAbrasf> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return PreencherComCredenciais(nfse, nfse.CNPJ(), nfse.InscricaoMunicipal(), Param("Protocolo"));
  }
};

class TzunConsultarNFSePorRpsFiorilli : public Consulta<TzunConsultarNFSePorRpsAbrasf> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return PreencherComCredenciais(nfse, Param("NumeroRPS"), Param("SerieRPS"), Param("TipoRPS"), nfse.CNPJ(),
                                   nfse.InscricaoMunicipal());
  }
};

class TzunConsultarNFSeFiorilli : public ComCredenciais<ComExtras<TzunConsultarNFSeAbrasf22>, "Consulta"> {
  std::string DataInicialPadrao() override { return {}; }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const Fragmento prestador = nfse.PreencherTemplate("Prestador.xml", nfse.CNPJ(), nfse.InscricaoMunicipal());
    const Filtros22 f = MontarFiltros22(nfse);
    return PreencherComCredenciais(nfse, prestador, f.numero, f.periodo, f.competencia, f.tomador, f.intermediario,
                                   f.pagina);
  }
};

class TzunCancelarNFSeFiorilli : public ComCredenciais<TzunCancelarNFSeAbrasf22, "Cancelamento"> {
  void VerificarParametros(TzunCustomNFSe&) override { ParamObrigatorio("NumeroNFSe"); }
  std::string CodigoCancelamentoPadrao() override { return "2"; }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    // The order is signed on its own, where a prefix that the envelope declares for the other requests is unknown.
    const Fragmento documento(platform::ReplaceAll(MontarCnpjCpf(nfse, nfse.CNPJ()).Xml(), "nfse:", ""));
    const Fragmento pedido =
        nfse.PreencherTemplate("CancelarNfseEnvio.xml", "C1", Param("NumeroNFSe"), documento, nfse.InscricaoMunicipal(),
                               CodigoMunicipio(nfse), CodigoCancelamento());
    return PreencherComCredenciais(nfse, AssinarPedidoCancelamento(nfse, pedido));
  }
};

class TzunEnviar_ProxyNFSeFiorilli : public TzunEnviar_ProxyNFSeAbrasf {
  std::string PrepararXmlEnvio(TzunCustomNFSe&, const std::string& xml) override {
    if (!platform::Contains(xml, kRaizSincrona)) return xml;
    throw EzunNFSeCollectionException("XML de Envio de Lote RPS não corresponde ao Envio Assíncrono.");
  }

  // A rejected batch may get a protocol too.
  std::string ComandoProtocolo() override {
    return "/*[not(//EnviarLoteRpsResposta/ListaMensagemRetorno/MensagemRetorno/Mensagem[normalize-space()])]"
           "//Protocolo";
  }
};

class TzunEnviarSincrono_ProxyNFSeFiorilli : public TzunEnviarSincrono_ProxyNFSeAbrasf {
  std::string RetornaNomeComando() override { return "EnviarLoteRPSSincrono"; }

  std::string PrepararXmlEnvio(TzunCustomNFSe&, const std::string& xml) override {
    if (!platform::Contains(xml, kRaizAssincrona)) return xml;
    throw EzunNFSeCollectionException("XML de Envio de Lote RPS não corresponde ao Envio Síncrono.");
  }
};

class TzunFiorilliCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<TzunAssinarXmlFiorilli>("AssinarXML");
    Substituir<TzunAssinarXmlFiorilli>("AssinarXML_ViaProxy");
    Substituir<TzunEnviarLoteRPSFiorilli>("EnviarLoteRPS");
    Adicionar<TzunEnviarSincronoFiorilli>("EnviarLoteRPSSincrono");
    Substituir<TzunConsultarLoteRpsFiorilli>("ConsultarLoteRPS");
    Substituir<TzunConsultarNFSePorRpsFiorilli>("ConsultarNFSePorRPS");
    Substituir<TzunConsultarNFSeFiorilli>("ConsultarNFSe");
    Substituir<TzunCancelarNFSeFiorilli>("CancelarNFSe");
    Substituir<TzunGerarRegisterXmlNFSeAbrasf22>("GerarRegisterXml");
    Substituir<QuebraDeLinha<R"(\s\n)">>("RetornaStringQuebraDeLinha");
    Substituir<ComRaizSincrona<ComExtras<TzunGerarXMLPorTX2_Abrasf>>>("GerarXMLPorTX2");
    Substituir<ComRaizSincrona<TzunGerarXMLPorTX2_ProxyNFSeAbrasf>>("GerarXMLPorTX2_ViaProxy");
    Substituir<TzunEnviar_ProxyNFSeFiorilli>("Enviar_ViaProxy");
    Substituir<TzunEnviarSincrono_ProxyNFSeFiorilli>("EnviarSincrono_ViaProxy");
    Substituir<NumeroOpcional<TzunConsultarNota_ProxyNFSeAbrasf>>("ConsultarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunFiorilliCollection> registro{"Fiorilli"};

}  // namespace
}  // namespace nfse
