// The provider "EQUIPLANO": a model of its own, whose every request is signed as a whole and names the municipality by
// the service's own code. The protocol of a send is the batch's number.
#include <map>

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

std::string EquiplanoCityCode(const TzunCustomNFSe& nfse) {
  static const std::map<std::string_view, int, platform::LessIgnoreCase> kCodigos = {{"BalsaNovaPR", 23},
                                                                                     {"CafelandiaPR", 57},
                                                                                     {"CandoiPR", 7},
                                                                                     {"CapanemaPR", 50},
                                                                                     {"CapitaoLeonidasMarquesPR", 866},
                                                                                     {"CarambeiPR", 141},
                                                                                     {"DoisVizinhosPR", 68},
                                                                                     {"FranciscoBeltrao", 35},
                                                                                     {"GuaratubaPR", 9},
                                                                                     {"IbaitiPR", 3},
                                                                                     {"IbiporaPR", 332},
                                                                                     {"ImbituvaPR", 52},
                                                                                     {"IvaiPR", 20},
                                                                                     {"LaranjeirasdoSulPR", 53},
                                                                                     {"MissalPR", 12},
                                                                                     {"PranchitaPR", 47},
                                                                                     {"PrudentopolisPR", 28},
                                                                                     {"RioAzulPR", 19},
                                                                                     {"SantoAntoniodoSudoestePR", 58},
                                                                                     {"SengesPR", 61},
                                                                                     {"Toledo", 136}};
  const auto codigo = kCodigos.find(nfse.Cidade());
  if (codigo == kCodigos.end()) throw EzunNFSeCollectionException("Cidade EQUIPLANO não suportada");
  return std::to_string(codigo->second);
}

// Only the batch's root is in the service's namespace.
std::string CorrigirRaizEquiplano(std::string_view xml) {
  constexpr std::string_view kAbertura = "<enviarLoteRpsEnvio xmlns=\"";
  if (!platform::ContainsIgnoreCase(xml, kAbertura)) return std::string(xml);
  return platform::ReplaceFirstIgnoreCase(
      platform::ReplaceFirstIgnoreCase(xml, kAbertura, "<es:enviarLoteRpsEnvio xmlns:es=\""), "</enviarLoteRpsEnvio>",
      "</es:enviarLoteRpsEnvio>");
}

// The template, filled with the values and nothing in the signature's place, and signed.
template <class... Valores>
Fragmento AssinarPedidoEquiplano(TzunCustomNFSe& nfse, Elemento raiz, std::string_view arquivo,
                                 const Valores&... valores) {
  return Fragmento(TzunKelvarn(nfse, raiz).Assinar(nfse.PreencherTemplate(arquivo, valores..., ""), ""));
}

// The same for an order that opens with the issuer.
template <class... Valores>
Fragmento PedidoDoPrestador(TzunCustomNFSe& nfse, Elemento raiz, std::string_view arquivo, const Valores&... valores) {
  return AssinarPedidoEquiplano(nfse, raiz, arquivo, nfse.InscricaoMunicipal(), nfse.CNPJ(), EquiplanoCityCode(nfse),
                                valores...);
}

// ---- The batch

using TzunGerarXMLPorTX2Equiplano =
    ComRpsEm<ComXmlGerado<TzunGerarXMLPorTX2_ProxyNFSeAbrasf, CorrigirRaizEquiplano>, "//rps">;

class TzunCorrigeXmlEquiplano : public TzunCorrigeXmlAbrasf {
  void Execute(TzunCustomNFSe&) override { DefinirResponse(CorrigirRaizEquiplano(Param("XML"))); }
};

class TzunAssinarXMLEquiplano : public TzunAssinarXML {
  void RegisterParams() override { Registrar({"XML", "ElementoXML"}); }
  Elemento TipoElementoLote() override { return Elemento::kEsEnviarLoteRpsEnvio; }

  void Execute(TzunCustomNFSe& nfse) override {
    RelancarComo<EzunNFSeSignatureException>([&] {
      std::string lote = AjustarLinhasXml(ParamObrigatorio("XML"));
      AssinarRpsELote(lote, nfse);
      DefinirResponse(std::move(lote));
    });
  }
};

// ---- The calls

// A call to the operation `kServico`, which is also its SOAP action and the key of its address.
template <class Base, TextoFixo kServico>
class ServicoEquiplano : public ComServico<Base, kServico> {
  std::string TratarRespostaServidor(TzunCustomNFSe&, const std::string& resposta) override {
    return platform::ReplaceAllIgnoreCase(resposta, "&#xd;", "\r");
  }
};

class TzunEnvioLoteRpsEquiplano : public ServicoEquiplano<TzunEnviarLoteRPSAbrasf, "envioLoteRPS"> {
  void RegisterParams() override { Registrar({"XML", "CNPJPrestador"}); }
  std::vector<std::string> ComandosIdentificador() override { return {"//nrLote"}; }
  std::string ComandoProtocolo() override { return "//nrLote"; }
  std::string ComandoRpsEnviados() override { return "//rps"; }

  std::string MontarXMLEnvio(TzunCustomNFSe& nfse) override {
    // "CNPJPrestador" holds for one send: the next may be another issuer's.
    prestador_ = Param("CNPJPrestador").empty() ? nfse.CNPJ() : Param("CNPJPrestador");
    Parametros().DefinirValor("CNPJPrestador", "");

    const std::string lote = ParamObrigatorio("XML");
    nfse.ValidarComEsquema(lote, "esRecepcionarLoteRpsEnvio_v01.xsd", kErrosDeEsquemaEmLinha);
    return MontarEnvelopeSoap(nfse, MontarXmlComTemplate(nfse, SemDeclaracaoXml(lote), "RecepcionarLoteRps.xml"));
  }

  std::string ChaveDoRps(Node rps) override {
    std::string chave = prestador_;
    for (const char* nome : {"nrRps", "nrEmissorRps"}) chave += "_" + ValorDaChave(rps.Descendant(nome).Parent(), nome);
    return chave;
  }

  std::string prestador_;
};

// A call whose request is MontarPedido() in the template `kArquivo`.
template <TextoFixo kServico, TextoFixo kArquivo, TextoFixo kPrefixoLog, TextoFixo kIdentificador>
class TzunBaseEquiplanoItem : public ServicoEquiplano<ComIdentificador<TzunSOAPItem, kIdentificador>, kServico> {
  virtual Fragmento MontarPedido(TzunCustomNFSe& nfse) = 0;

  std::string RetornaPrefixoLog() override { return std::string(kPrefixoLog); }
  std::string MontarXMLEnvio(TzunCustomNFSe& nfse) override {
    return this->MontarEnvelopeSoap(nfse, nfse.PreencherTemplate(kArquivo, MontarPedido(nfse)));
  }
};

class TzunConsultaNfseEquiplano
    : public TzunBaseEquiplanoItem<"esConsultarNfse", "ConsultarNfse.xml", "consultar_nfse_", "//nrNfse"> {
  void RegisterParams() override { Registrar({"XML", "NumeroNfse", "DtInicial", "DtFinal"}); }

  Fragmento MontarPedido(TzunCustomNFSe& nfse) override {
    const std::string numero = Param("NumeroNfse");
    const std::string inicio = Param("DtInicial");
    const std::string fim = Param("DtFinal");
    if (!numero.empty() && (!inicio.empty() || !fim.empty())) {
      throw EzunNFSeCollectionException(
          "Não é possível realizar uma consulta de NFSe buscando por NFSe e por período. Favor especificar ou somente "
          "o número da NFSe ou período da NFSe.");
    }
    return PedidoDoPrestador(
        nfse, Elemento::kEsConsultarNfseEnvio, "PedidoConsultaNfse.xml",
        numero.empty() ? Fragmento() : nfse.PreencherTemplate("nrNfse.xml", numero),
        inicio.empty() || fim.empty() ? Fragmento() : nfse.PreencherTemplate("periodoEmissao.xml", inicio, fim));
  }
};

class TzunConsultaLoteEquiplano
    : public TzunBaseEquiplanoItem<"esConsultarLoteRps", "ConsultarLoteRps.xml", "consultar_lote_rps_", "//nrLoteRps"> {
  void RegisterParams() override { Registrar({"XML", "NumeroLote"}); }
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override {
    return PedidoDoPrestador(nfse, Elemento::kEsConsultarLoteRpsEnvio, "PedidoConsultaLoteRps.xml",
                             ParamObrigatorio("NumeroLote"));
  }
};

constexpr std::string_view kEmissorPadrao = "1";

class TzunConsultaNfsePorRpsEquiplano : public TzunBaseEquiplanoItem<"esConsultarNfsePorRps", "ConsultarNfsePorRps.xml",
                                                                     "consultar_nfse_rps_", "//nrRps"> {
  void RegisterParams() override { Registrar({"XML", "NumeroNfse", "NumeroRPS", "NrEmissorRps"}); }
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override {
    const std::string numero = ParamObrigatorio("NumeroRPS");
    return AssinarPedidoEquiplano(nfse, Elemento::kEsConsultarNfsePorRpsEnvio, "PedidoConsultaNfsePorRps.xml", numero,
                                  ParamObrigatorio("NrEmissorRps", kEmissorPadrao), nfse.InscricaoMunicipal(),
                                  nfse.CNPJ(), EquiplanoCityCode(nfse));
  }
};

class TzunCancelaNfseEquiplano
    : public TzunBaseEquiplanoItem<"esCancelarNfse", "CancelarNfse.xml", "cancelar_nfse_", "//nrNfse"> {
  void RegisterParams() override { Registrar({"XML", "NumeroNfse", "MotivoCancelamento"}); }
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override {
    return PedidoDoPrestador(nfse, Elemento::kEsCancelarNfseEnvio, "PedidoCancelaNfse.xml",
                             ParamObrigatorio("NumeroNfse"),
                             ParamObrigatorio("MotivoCancelamento", "Cancelamento NFse"));
  }
};

// An ABRASF consultation by "Protocolo", whose template carries the signed request of `kArquivo`.
template <class Base, Elemento kRaiz, TextoFixo kArquivo>
class PorProtocolo : public Base {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate(this->RetornaArquivoTemplate(),
                                  PedidoDoPrestador(nfse, kRaiz, kArquivo, this->Param("Protocolo")));
  }
};

// Its template's name differs from that of "ConsultaLote" only in case, so the two share the file and the request.
using TzunConsultarLoteRpsEquiplano =
    PorProtocolo<TzunConsultarLoteRpsAbrasf, Elemento::kEsConsultarLoteRpsEnvio, "PedidoConsultaLoteRps.xml">;

class TzunConsultarSituacaoLoteRpsEquiplano
    : public PorProtocolo<TzunConsultarSituacaoLoteRpsAbrasf, Elemento::kEsConsultarSituacaoLoteRpsEnvio,
                          "PedidoConsultarSituacaoLoteRps.xml"> {
  std::string TratarXmlRetorno(TzunCustomNFSe&, const std::string& resposta) override {
    return platform::ReplaceAll(resposta, "&#xd;", "");
  }
};

// ---- The proxy

class TzunConsultarLote_ProxyNFSeEquiplano : public EmProcessamentoCom<TzunConsultarLote_ProxyNFSeAbrasf, "1604"> {
  std::string RetornaNomeComando() override { return "ConsultaLote"; }
  std::string ComandoNumeroNfse() override { return "//nfse/nrNfse"; }
  std::string ComandoCodigoErro() override { return "//erro/cdMensagem"; }
  std::string ComandoNotasCanceladas() override { return "//*[cancelamento/dtCancelamento]/nrNfse"; }

  void Execute(TzunCustomNFSe& nfse) override {
    DefinirResponse(MontarResultadoConsultaLote(nfse, ExecutarInterno(nfse, {{"NumeroLote", Param("Protocolo")}})));
  }
};

class TzunConsultarNota_ProxyNFSeEquiplano : public TzunConsultarNota_ProxyNFSeAbrasf {
  void PrepararComando(TzunCustomNFSe&, TzunCollectionItem& comando) override {
    comando.Parametros().DefinirValores({{"DtInicial", ""}, {"DtFinal", ""}});
  }
};

class TzunConsultarNFSePorRPS_ProxyNFSeEquiplano : public TzunConsultarNFSePorRPS_ProxyNFSeAbrasf {
  void Execute(TzunCustomNFSe& nfse) override {
    DefinirResponse(ExecutarInterno(nfse, {{"NumeroNfse", ""}, {"NumeroRPS", Param("NumeroRPS")}}));
  }
};

class TzunCancelarNFSe_ProxyNFSeEquiplano : public TzunCancelarNota_ProxyNFSeAbrasf {
  std::string ComandoSucessoCancelamento() override { return "//sucesso[normalize-space() = 'true' or . = 1]"; }
  std::string ComandoErroCancelamento() override { return "//mensagemRetorno | //sucesso"; }
  std::string ComandoMensagemErro() override { return "//mensagemRetorno/listaErros/erro/dsMensagem"; }

  void PreencherParametrosCancelamento(TzunCustomNFSe&, TzunParams& parametros) override {
    parametros.DefinirValores({{"NumeroNfse", ObterNumeroNFSe()}, {"MotivoCancelamento", Extra("MotivoCancelamento")}});
  }
};

// ---- Printing and common fields

class TzunGerarRegisterXmlNFSeEquiplano : public TzunGerarRegisterXmlNFSeAbrasf {
  std::string ComandoNodeRps() override { return "//rps"; }
  std::string ComandoNodeNfse() override { return "//nfse"; }
  std::string ComandoLocalizarRps() override { return ComandoNodeRps(); }
  std::string ComandoLocalizarNfse() override { return "."; }

  ChaveRps ChaveDoRps(Node rps) override {
    ChaveRps chave = LerCampos(rps, {"//nrRps", "//nrEmissorRps"});
    if (chave.back().empty()) chave.back() = kEmissorPadrao;
    return chave;
  }
  ChaveRps ChaveDaNfse(TzunCustomNFSe&, Node nota) override { return ChaveDoRps(nota); }
  ChaveRps ChaveDoPonteiro(TzunCustomNFSe& nfse, Node nota) override {
    ChaveRps chave = ChaveDoRps(nota);
    chave.insert(chave.begin(), nfse.CNPJ());
    return chave;
  }

  Node LocalizarRpsNoLog(const IndiceDeRps& log, const ChaveRps& chave) override {
    const Node rps = TzunGerarRegisterXmlNFSeAbrasf::LocalizarRpsNoLog(log, chave);
    if (!PrestadorDoLote(rps)) throw EzunNFSeImpressaoException("Não foi possível encontrar o nó prestador no RPS");
    return rps;
  }

  // A batch names its issuer once, so each RPS gets a copy, and then the environment.
  std::string XmlDoRps(TzunCustomNFSe& nfse, Node rps) override {
    std::string xml = SemNamespaces(rps);
    return xml.insert(xml.rfind("</"), SemNamespaces(PrestadorDoLote(rps)) +
                                           EmElemento("tpAmbiente", nfse.Ambiente() == akProducao ? "0" : "1"));
  }

  static Node PrestadorDoLote(Node rps) { return rps.SelectFirst("/*").Parent().Descendant("prestador"); }
};

class TzunRetornaCampoComumEquiplano : public TzunRetornaCampoComumAbrasf {
  std::string ComandoCampoComum(TzunCampoComum campo) override {
    switch (campo) {
      case cacNumeroRps:
        return Enesimo("rps nfse esConsultarNfsePorRpsEnvio") + "//nrRps";
      case cacNumeroNFSe:
        return Enesimo("nfse") + "/nrNfse";
      case cacCpfCnpjPrestador:
        return Enesimo("prestador") + Qualquer("nrCnpj cnpj");
      case cacCpfCnpjTomador:
        return Enesimo("tomador") + "//documento//nrDocumento";
      case cacNomeTomador:
        return Enesimo("tomador") + "//nmTomador";
      case cacQuantidadeRps:
        return "//qtRps";
      case cacDataAutorizacao:
        return Enesimo("nfse") + "/dtEmissaoNfs";
      case cacSerieRps:
      case cacTipoRps:
        break;
    }
    return {};
  }
};

class TzunEquiplanoCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<TzunGerarXMLPorTX2Equiplano>("GerarXMLPorTX2");
    Substituir<TzunCorrigeXmlEquiplano>("CorrigirXml");
    Substituir<TzunAssinarXMLEquiplano>("AssinarXML");
    Substituir<TzunEnvioLoteRpsEquiplano>("EnviarLoteRPS");
    Substituir<TzunConsultarSituacaoLoteRpsEquiplano>("ConsultarSituacaoLoteRps");
    Substituir<TzunConsultarLoteRpsEquiplano>("ConsultarLoteRPS");
    Adicionar<TzunConsultaLoteEquiplano>("ConsultaLote");
    Substituir<TzunConsultaNfseEquiplano>("ConsultarNFSe");
    Substituir<TzunConsultaNfsePorRpsEquiplano>("ConsultarNFSePorRPS");
    Substituir<TzunCancelaNfseEquiplano>("CancelarNFSe");
    Substituir<TzunGerarRegisterXmlNFSeEquiplano>("GerarRegisterXml");
    Substituir<TzunRetornaCampoComumEquiplano>("RetornaCampoComum");
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<TzunGerarXMLPorTX2Equiplano>("GerarXMLPorTX2_ViaProxy");
    Substituir<PorAssinarXML<"enviarLoteRpsEnvio">>("AssinarXML_ViaProxy");
    Substituir<ComProtocoloEm<SemPreparo<TzunEnviar_ProxyNFSeAbrasf>, "//nrLote">>("Enviar_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
    Substituir<TzunConsultarLote_ProxyNFSeEquiplano>("ConsultarLote_ViaProxy");
    Substituir<TzunConsultarNota_ProxyNFSeEquiplano>("ConsultarNota_ViaProxy");
    Substituir<TzunConsultarNFSePorRPS_ProxyNFSeEquiplano>("ConsultarNFSePorRPS_ViaProxy");
    Substituir<TzunCancelarNFSe_ProxyNFSeEquiplano>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunEquiplanoCollection> registro{"EQUIPLANO"};

}  // namespace
}  // namespace nfse
