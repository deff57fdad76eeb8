// The provider "ISSONLINE": one service, to which every request goes with an operation number, the login and the
// password's MD5. A note is named by its batch (LOTE) and its place there (SEQUENCIA). Nothing is signed.

#include <filesystem>

#include "Base/zunMD5.h"
#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

enum class OperacaoIssOnLine { kEnviar = 1, kCancelar = 2, kConsultarLote = 3, kConsultarDaSequencia = 4 };

void VerificarCredenciaisIssOnLine(std::string_view extras, std::string_view para_que) {
  if (LerExtra(extras, "Login").empty() || LerExtra(extras, "Senha").empty()) {
    throw EzunNFSeCollectionException("Parâmetros Extras para {}: Login=99999999999;Senha=1234", para_que);
  }
}

// `conteudo` is escaped already.
Fragmento IssOnLineEnvelope(TzunCustomNFSe& nfse, OperacaoIssOnLine operacao, std::string_view extras,
                            std::string conteudo) {
  return nfse.PreencherTemplate("operacao.xml", std::to_string(static_cast<int>(operacao)), LerExtra(extras, "Login"),
                                MD5Hexadecimal(MD5DeTexto(LerExtra(extras, "Senha"))), Fragmento(std::move(conteudo)));
}

// The service's line breaks, as they stand in an escaped answer.
std::string ComQuebrasDeLinha(std::string_view resposta) {
  return platform::ReplaceAll(resposta, "&amp;lt;BR /&amp;gt;", "\r\n");
}

class TzunEnviarLoteRPSIssOnLine
    : public ComProtocoloEm<ComIdentificador<ComExtras<TzunEnviarLoteRPSAbrasf>, "//LOTE">, "//LOTE"> {
  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    VerificarCredenciaisIssOnLine(Param("Extras"), "envio");
    return IssOnLineEnvelope(nfse, OperacaoIssOnLine::kEnviar, Param("Extras"),
                             TratarAcentos(xml, nfse.RemoverAcentos()));
  }

  // The pointer files are named by what the answer calls the notes.
  void ProcessarRetornoLote(const std::string&, const std::string& retorno) override {
    TzunEnviarLoteRPSAbrasf::ProcessarRetornoLote(EscaparEComercialSolto(retorno), retorno);
  }
  std::vector<std::string> ExtrairChavesRps(const std::string& retorno) override {
    const TzunXPath documento(retorno);
    const std::string lote = documento.Valor("//LOTE");
    std::vector<std::string> chaves;
    for (const Node nota : documento.Nos("//NOTA")) {
      for (const std::string_view exigido : {"DATAEMISSAO", "HORAEMISSAO"}) ValorDaChave(nota, exigido);
      chaves.push_back(lote + "_" + ValorDaChave(nota, "SEQUENCIA"));
    }
    return chaves;
  }
};

class TzunConsultarLoteRpsIssOnLine : public ComIdentificador<ComExtras<TzunConsultarLoteRpsAbrasf>, "//LOTE"> {
  void VerificarParametros(TzunCustomNFSe&) override {
    ParamObrigatorio("Protocolo");
    VerificarCredenciaisIssOnLine(Param("Extras"), "consulta de lote");
  }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const std::string sequencia = ExtraOu("Sequencia", "");
    const auto pedir = [&](OperacaoIssOnLine operacao, std::string_view arquivo, const auto&... mais) {
      const Fragmento pedido = nfse.PreencherTemplate(arquivo, nfse.InscricaoMunicipal(), Param("Protocolo"), mais...);
      return IssOnLineEnvelope(nfse, operacao, Param("Extras"), CodificarEntidadesXml(pedido.Xml()));
    };
    if (sequencia.empty()) return pedir(OperacaoIssOnLine::kConsultarLote, RetornaArquivoTemplate());
    return pedir(OperacaoIssOnLine::kConsultarDaSequencia, "ConsultarLoteRpsSequencia.xml", sequencia);
  }
};

// Cancels the sequence "NumeroNFSe" of a batch, or from it up to the Extras' "SeqFinal".
class TzunCancelarNFSeIssOnline : public TzunCancelarNFSeAbrasf {
  void RegisterParams() override { Registrar({"Extras", "NumeroNFSe"}); }

  void VerificarParametros(TzunCustomNFSe&) override {
    VerificarCredenciaisIssOnLine(Param("Extras"), "cancelamento");
    if (ExtraOu("Lote", "").empty())
      throw EzunNFSeCollectionException("Parâmetros Extras para cancelamento: Lote=1234");
    ParamObrigatorio("NumeroNFSe");
  }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const std::string ultima = ExtraOu("SeqFinal", "");
    const std::string justificativa = ExtraOu("Justificativa", "");
    const bool faixa = !ultima.empty() && !justificativa.empty();
    const Fragmento pedido = nfse.PreencherTemplate(
        "PedidoCancelamento.xml", ExtraOu("InscricaoMunicipal", nfse.InscricaoMunicipal()), ExtraOu("Lote", ""),
        Preencher(faixa ? "<SEQINICIAL>%s</SEQINICIAL>" : "<SEQUENCIA>%s</SEQUENCIA>", Param("NumeroNFSe")),
        Preencher(faixa ? "<SEQFINAL>%s</SEQFINAL>" : "%s", ultima),
        Preencher(faixa ? "<JUSTIFICATIVA>%s</JUSTIFICATIVA>" : "%s", justificativa));
    return IssOnLineEnvelope(nfse, OperacaoIssOnLine::kCancelar, Param("Extras"), CodificarEntidadesXml(pedido.Xml()));
  }
};

class TzunGerarXMLPorTX2_ProxyNFSeIssOnLine : public TzunGerarXMLPorTX2_ProxyNFSeAbrasf {
  std::string ComandoNodeDelimitacao() override { return "//NOTA"; }

  // The whole start tag is sought, since NOTAS begins as NOTA does. The batch's "<br>" are not well formed.
  std::string RealizarDelimitacaoLoteRps(const std::string& xml) override {
    const std::string delimitador = Extra("Delimitador");
    if (delimitador.empty()) return xml;
    const TzunXPath lote(TrocarBrPorQuebra(xml));
    const Node nota = lote.No(ComandoNodeDelimitacao());
    if (!nota) return xml;
    std::string delimitado = xml;
    for (const std::string& tag : {"<" + nota.QualifiedName() + ">", "</" + nota.Parent().QualifiedName() + ">"}) {
      delimitado = platform::ReplaceAll(delimitado, tag, std::string(delimitador).append(tag));
    }
    return delimitado;
  }
};

class TzunAssinar_ProxyNFSeIssOnline : public TzunAssinar_ProxyNFSeAbrasf {
  void Execute(TzunCustomNFSe& nfse) override {
    DefinirResponse(TratarAcentos(nfse.CorrigirXml(ParamObrigatorio("XML")), nfse.RemoverAcentos()));
  }
};

class TzunEnviar_ProxyNFSeIssOnLine : public SoComServidor<TzunEnviar_ProxyNFSeAbrasf> {
  std::string PrepararXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    RecusarValidacaoDeEsquema(nfse);
    const std::string lote = nfse.ConfiguracoesWebService().EscaparXml ? CodificarEntidadesXml(xml) : xml;
    return platform::ReplaceAll(lote, "&lt;br&gt;", "&amp;lt;br /&amp;gt;");
  }
  std::string ComandoProtocolo() override { return "//NFSE//NOTAS//NOTA[1]/LOTE"; }
};

class TzunConsultarLote_ProxyNFSeIssOnLine : public SoComServidor<TzunConsultarLote_ProxyNFSeAbrasf> {
  std::string TratarRetornoLote(const std::string& resposta) override {
    return TzunConsultarLote_ProxyNFSeAbrasf::TratarRetornoLote(ComQuebrasDeLinha(resposta));
  }
  std::string ComandoNumeroNfse() override { return "//NOTA//COD"; }
  std::string ComandoCodigoErro() override { return "//NFSE//*[self::INCONSISTENCIA or self::STATUS]"; }
};

// The batch that was sent last, by the name of the newest pointer file; empty without one.
std::string UltimoLoteEnviado() {
  const std::string pasta = ResolverCaminho(TzunCustomNFSe::DiretorioXmlImpressao());
  std::string ultimo;
  auto mais_recente = std::filesystem::file_time_type::min();
  for (const std::string& nome : platform::ListFiles(pasta)) {
    std::error_code sumiu;
    const auto gravado = std::filesystem::last_write_time(platform::JoinPath(pasta, nome), sumiu);
    if (sumiu || gravado <= mais_recente) continue;
    mais_recente = gravado;
    ultimo = nome;
  }
  return ultimo.substr(0, ultimo.find_first_of("_ "));
}

// The service has no consultation of one note, so this cuts it out of its batch's. The result is escaped.
class TzunConsultarNFSeIssOnline : public TzunConsultarNota_ProxyNFSeAbrasf {
 public:
  void Execute(TzunCustomNFSe& nfse) override {
    const std::string lote = Extra("Lote").empty() ? UltimoLoteEnviado() : Extra("Lote");
    const std::string resposta = ExecutarInterno(nfse, {{"Protocolo", lote}});
    const std::string numero = Param("NumeroNota");
    const auto mensagem = RelancarComo<EzunNFSeException>([&] { return TzunXPath(ExtrairMensagem(resposta)); });
    Node nota = mensagem.No(fmt::format("//NOTA//COD[. = {}]/..", platform::xml::XPathLiteral(numero)));
    if (!nota) nota = mensagem.No("//INCONSISTENCIA");
    DefinirResponse(ComQuebrasDeLinha(CodificarEntidadesXml(EmElemento("NFSE", nota.Xml()))));
    nfse.GravarLog(Response(), "consultar_nfse_resposta", numero);
  }

 protected:
  void RegisterParams() override { Registrar({"NumeroNota", "Extras", "Lote"}); }
  std::string RetornaNomeComando() override { return "ConsultarLoteRPS"; }
};

class TzunCancelarNota_ProxyNFSeIssOnline : public SoComServidor<CancelaPeloNumero> {
  std::string ComandoSucessoCancelamento() override { return "(//NFSE//NOTA)[1][. = 'Nota Cancelada Com Sucesso']"; }
  std::string ComandoErroCancelamento() override { return "//NFSE//NOTA"; }
  std::string ComandoMensagemErro() override { return ComandoErroCancelamento(); }
};

class TzunGerarRegisterXmlNFSeIssOnLine : public ComEmitente<TzunGerarRegisterXmlNFSeAbrasf> {
  std::string ConverterQuebrasDeLinha(TzunCustomNFSe& nfse, const std::string& xml) override {
    return TzunGerarRegisterXmlNFSeAbrasf::ConverterQuebrasDeLinha(nfse, TrocarBrPorQuebra(xml));
  }
  std::string ComandoNodeRps() override { return "//NOTA"; }
  std::string ComandoNodeNfse() override { return "//NOTA"; }
  std::string ComandoLocalizarNfse() override { return "(.//COD)[1]/.."; }
  std::string ComandoLocalizarRps() override { return "//NOTA"; }
  ChaveRps ChaveDaNfse(TzunCustomNFSe&, Node nota) override { return ChaveDoRps(nota); }
  ChaveRps ChaveDoRps(Node rps) override { return LerCampos(rps, {"//LOTE", "//SEQUENCIA"}); }
};

class TzunIssOnLineCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    Adicionar<TzunGerarXMLPorTX2_Abrasf>("GerarXMLPorTX2");
    Adicionar<TzunGerarXMLPorTX2_ProxyNFSeIssOnLine>("GerarXMLPorTX2_ViaProxy");
    Adicionar<TzunAssinar_ProxyNFSeIssOnline>("AssinarXML");
    Adicionar<TzunAssinar_ProxyNFSeIssOnline>("AssinarXML_ViaProxy");
    Adicionar<TzunEnviarLoteRPSIssOnLine>("EnviarLoteRPS");
    Adicionar<TzunEnviar_ProxyNFSeIssOnLine>("Enviar_ViaProxy");
    Adicionar<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
    Adicionar<TzunConsultarLoteRpsIssOnLine>("ConsultarLoteRPS");
    Adicionar<TzunConsultarLote_ProxyNFSeIssOnLine>("ConsultarLote_ViaProxy");
    Adicionar<SoComServidor<TzunConsultarNFSeIssOnline>>("ConsultarNota_ViaProxy");
    Adicionar<Recusa<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>>("ConsultarNFSePorRPS_ViaProxy");
    Adicionar<TzunCancelarNFSeIssOnline>("CancelarNFSe");
    Adicionar<TzunCancelarNota_ProxyNFSeIssOnline>("CancelarNota_ViaProxy");
    Adicionar<TzunGerarRegisterXmlNFSeIssOnLine>("GerarRegisterXml");
    Adicionar<QuebraDeLinha<"<br>">>("RetornaStringQuebraDeLinha");
    Adicionar<TzunCorrigeXmlAbrasf>("CorrigirXml");
    Adicionar<TzunRetornaChaveAbrasf>("RetornaChave");
    Adicionar<TzunExtractEscapedContentAbrasf>("ExtractEscapedContent");
    Adicionar<ChaveSemNumero>("NumeroDaChave");
  }
};

const RegistroDeColecao<TzunIssOnLineCollection> registro{"ISSONLINE"};

}  // namespace
}  // namespace nfse
