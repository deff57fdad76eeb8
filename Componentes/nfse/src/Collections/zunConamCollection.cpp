// The provider "Conam": a model of its own, with one RPS in each asynchronous send. Nothing is signed: every request
// carries a login of two codes.
#include "Collections/zunAbrasfCollection.h"
#include "brunex/zunBrunexUtils.h"

namespace nfse {
namespace {

using UseEnvioAssincronoConam =
    Motivo<EzunNFSeOperacaoIndisponivelException, "Envio Síncrono não disponível.\rUse o serviço de Envio Assíncrono.">;

// Builds the login element from the two codes in Extras, and refuses when either is empty. With
// com_prefixo each of the three element names gets "nfe:", as the consultations and the
// cancellation need; the batch send uses the bare names.
Fragmento MontarLoginConam(const std::string& extras, bool com_prefixo) {
  const std::string usuario = LerExtra(extras, "CodigoUsuario");
  const std::string contribuinte = LerExtra(extras, "CodigoContribuinte");
  if (usuario.empty() || contribuinte.empty()) {
    throw EzunNFSeCheckParams("Parâmetros CodigoUsuario e CodigoContribuinte são obrigatórios.");
  }
  // Filled in two passes: fmt puts the prefix in each {0} and leaves the %s places, which
  // Preencher then fills with the codes.
  return Preencher(fmt::format("<{0}Login><{0}CodigoUsuario>%s</{0}CodigoUsuario>"
                               "<{0}CodigoContribuinte>%s</{0}CodigoContribuinte></{0}Login>",
                               com_prefixo ? "nfe:" : ""),
                   usuario, contribuinte);
}

// The two names are the keys that MontarLoginConam reads from Extras.
template <class Base>
using ComLogin = ComSegredos<ComExtras<Base>, "CodigoUsuario", "CodigoContribuinte">;

class TzunGerarXMLPorTX2_ProxyNFSeConam : public TzunGerarXMLPorTX2_ProxyNFSeAbrasf {
  std::string LerParametroArquivoTX2() override {
    std::string arquivo = TzunGerarXMLPorTX2_ProxyNFSeAbrasf::LerParametroArquivoTX2();
    // Counts the word in the whole text of the file: one occurrence passes and two are refused.
    // The path itself is returned unchanged.
    if (ContarOcorrencias("INCLUIRRPS", platform::ReadText(arquivo)) > 1) {
      throw EzunNFSeException("Padrão Conam não aceita inclusão em lote.");
    }
    return arquivo;
  }
};

// ---- The calls

class TzunEnviarLoteRPSConam : public ComIdentificador<ComLogin<TzunEnviarLoteRPSAbrasf>, "//NumRps"> {
  // Takes the bare batch, renames its operation element and puts the login before the RPS data.
  std::string TratarXmlEnvio(TzunCustomNFSe&, const std::string& xml) override {
    const Fragmento login = MontarLoginConam(Param("Extras"), false);
    const TzunXPath lote(TratarAcentos(xml, true));
    // Renaming on the parsed tree changes the opening and the closing tag together.
    for (const Node operacao : lote.Nos("//PROCESSARPS")) operacao.Rename("ws_nfe.PROCESSARPS");
    // The login goes in by text replacement, so SDTRPS must be written without attributes to be
    // found. Taking the root node's XML leaves out whatever precedes it, such as an XML
    // declaration.
    return platform::ReplaceAll(lote.NoRaiz().Xml(), "<SDTRPS>", login.Xml() + "<SDTRPS>");
  }
};

template <class Base>
class PorProtocoloComLogin : public ComLogin<Base> {
  // Serves the batch and the situation consultation, whose templates must both take the protocol
  // first and the login second.
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate(this->RetornaArquivoTemplate(), this->Param("Protocolo"),
                                  MontarLoginConam(this->Param("Extras"), true));
  }
};

class TzunCancelarNFSeConam : public ComParametros<ComLogin<TzunCancelarNFSeAbrasf>, "SerieNota", "MotivoCancelamento",
                                                   "SerieRPS", "NumeroRPS", "ValorNota", "PodeCancelarGuia"> {
  std::string ComandoIdentificadorCancelamento() override { return "//NumeroNota"; }

  void VerificarParametros(TzunCustomNFSe&) override {
    ParamObrigatorio("NumeroNFSe");
    // The result is dropped: the call is made for its exception, so that missing codes are
    // reported before a request is built.
    MontarLoginConam(Param("Extras"), true);
  }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    // The values fill the template by position, the login first. Only the note's number and the
    // login are required; the other values go in as the caller gave them.
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), MontarLoginConam(Param("Extras"), true), Param("SerieNota"),
                                  Param("NumeroNFSe"), Param("SerieRPS"), Param("NumeroRPS"), Param("ValorNota"),
                                  Param("MotivoCancelamento"), Param("PodeCancelarGuia"));
  }
  std::string TratarXmlEnvio(TzunCustomNFSe&, const std::string& xml) override {
    return TratarAcentos(CompactarXml(xml), true);
  }
};

// ---- The proxy

class TzunEnviar_ProxyNFSeConam : public TzunEnviar_ProxyNFSeAbrasf {
  // The prepared batch in the second argument is ignored and "XML" goes on as received, since
  // TzunEnviarLoteRPSConam does the wrapping.
  Fragmento MontarXmlLote(TzunCustomNFSe&, const Fragmento&) override { return Fragmento(Param("XML")); }
};

// The schema puts an XML_Notas into every answer, a rejection too; the notes are its items.
constexpr char kComandoNotas[] = "//XML_Notas//Reg20Item";

class TzunConsultarLote_ProxyNFSeConam : public ComCodigoErroEm<TzunConsultarLote_ProxyNFSeAbrasf, "//Description"> {
  std::string ComandoNumeroNfse() override { return kComandoNotas; }
  // A description that contains "Em Processamento", in any case, keeps the batch pending; any
  // other text makes it a batch with errors.
  SituacaoDoLote ClassificarErro(const std::string& descricao) override {
    return platform::ContainsIgnoreCase(descricao, "Em Processamento") ? SituacaoDoLote::EmProcessamento()
                                                                       : SituacaoDoLote::ComErros();
  }
};

class TzunCancelarNota_ProxyNFSeConam : public TzunCancelarNota_ProxyNFSeAbrasf {
  std::string ComandoMensagemErro() override { return "//Description"; }
  // The flag is an xs:boolean, read in any case as the answer map reads it.
  bool VerificarCancelamento(TzunCustomNFSe&, const TzunXPath& mensagem) override {
    const std::string retorno = Retorno(mensagem);
    return retorno == "true" || retorno == "1";
  }
  // Not the plain opposite of VerificarCancelamento: an answer whose flag is missing or holds
  // something else is neither a cancellation nor an error by these two tests.
  bool VerificarErro(const TzunXPath& mensagem) override {
    const std::string retorno = Retorno(mensagem);
    return retorno == "false" || retorno == "0";
  }

  void PreencherParametrosCancelamento(TzunCustomNFSe&, TzunParams& parametros) override {
    // The key's parts are read by position: 1 is the note's series, 2 the RPS's series, 3 the
    // RPS's number and 4 the note's value. The last two parameters come from Extras, with
    // defaults.
    parametros.DefinirValores({{"NumeroNFSe", ObterNumeroNFSe()},
                               {"SerieNota", ObterValorChave(1)},
                               {"SerieRPS", ObterValorChave(2)},
                               {"NumeroRPS", ObterValorChave(3)},
                               {"ValorNota", ObterValorChave(4)},
                               {"PodeCancelarGuia", ExtraOu("PodeCancelarGuia", "N")},
                               {"MotivoCancelamento", ExtraOu("MotivoCancelamento", kCanceladaAPedidoComCrase)}});
  }

  // Trimmed and put in lower case, so " True " reads as "true" and the two tests above need only
  // one spelling of each value.
  static std::string Retorno(const TzunXPath& mensagem) {
    return platform::ToLower(
        platform::Trim(TzunBrunexUtils::LerElemento("Retorno", mensagem.ObterXml(), "Sdt_retornocancelanfe")));
  }
};

// A note holds all that is printed, so no RPS is sought for it.
class TzunGerarRegisterXmlNFSeConam : public TzunGerarRegisterXmlNFSeAbrasf {
  std::string ComandoNodeRps() override { return "//SDTRPS"; }
  std::string ComandoNodeNfse() override { return kComandoNotas; }
  // The node found by ComandoNodeNfse is the note itself, so there is nothing to look for below
  // it.
  std::string ComandoLocalizarNfse() override { return "."; }
  bool TrazORps(Node) override { return true; }
};

class TzunConamCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<TzunEnviarLoteRPSConam>("EnviarLoteRPS");
    Substituir<PorProtocoloComLogin<TzunConsultarSituacaoLoteRpsAbrasf>>("ConsultarSituacaoLoteRPS");
    Substituir<PorProtocoloComLogin<TzunConsultarLoteRpsAbrasf>>("ConsultarLoteRPS");
    Substituir<Recusa<TzunConsultarNFSeAbrasf>>("ConsultarNFSe");
    Substituir<Recusa<TzunConsultarNFSePorRpsAbrasf>>("ConsultarNFSePorRPS");
    Substituir<TzunCancelarNFSeConam>("CancelarNFSe");
    // In a raw literal a backslash escapes nothing, so this line break is two backslash
    // characters.
    Substituir<QuebraDeLinha<R"(\\)">>("RetornaStringQuebraDeLinha");
    Substituir<TzunGerarRegisterXmlNFSeConam>("GerarRegisterXml");
    Substituir<TzunGerarXMLPorTX2_ProxyNFSeConam>("GerarXMLPorTX2_ViaProxy");
    // Both signing commands give way to SemAssinatura; this one still accepts "NumeroLote", so
    // callers may go on passing it.
    Substituir<ComParametros<SemAssinatura, "NumeroLote">>("AssinarXML");
    Substituir<SemAssinatura>("AssinarXML_ViaProxy");
    Substituir<TzunEnviar_ProxyNFSeConam>("Enviar_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, UseEnvioAssincronoConam>>("EnviarSincrono_ViaProxy");
    Substituir<TzunConsultarLote_ProxyNFSeConam>("ConsultarLote_ViaProxy");
    Substituir<Recusa<TzunConsultarNota_ProxyNFSeAbrasf>>("ConsultarNota_ViaProxy");
    Substituir<Recusa<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>>("ConsultarNFSePorRPS_ViaProxy");
    Substituir<TzunCancelarNota_ProxyNFSeConam>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunConamCollection> registro{"Conam"};

}  // namespace
}  // namespace nfse
