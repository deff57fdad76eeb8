// The provider "Osasco": one note for each call, with the issuer's authentication key and a homologation flag inside
// the note. The answer holds little more than the note's number and link, and nothing can be consulted.
#include "Collections/NotaComLink.h"

namespace nfse {
namespace {

// This model has no RPS numbers, so a pointer file is named by the note. Both environments count from one.
ChaveRps PonteiroDaNota(const TzunCustomNFSe& nfse, const std::string& numero) {
  // The environment is the last part of the key because numbers repeat: note 15 of one CNPJ exists
  // in test and in production, and the keys differ only in "homologacao" or "producao". The
  // sending command and the register both build the key here, so a change to its parts or their
  // order affects both. Whatever is not akHomologacao counts as production.
  return {nfse.CNPJ(), numero, nfse.Ambiente() == akHomologacao ? "homologacao" : "producao"};
}

// Shared by the send and the cancellation. ComSegredos receives the same parameter name that
// LerChave reads and that both classes register, so the spelling has to agree in all of them.
template <class Base>
class ComChaveDeAutenticacao : public ComSegredos<Base, "ChaveAutenticacao"> {
 protected:
  std::string LerChave() {
    // The base class depends on a template parameter, so without "this->" the compiler would not
    // look for Param there.
    std::string chave = this->Param("ChaveAutenticacao");
    // A key made only of spaces is refused like a missing one, before any request leaves.
    if (platform::IsBlank(chave)) throw EzunNFSeCollectionException("Chave de Autenticação vazia.");
    return chave;
  }
};

// TratarXmlEnvio prepares the request, ProcessarEnvio sends it and then files it under the number
// of the note that came back.
class TzunEnviarLoteRPSOsasco : public ComChaveDeAutenticacao<TzunEnviarLoteRPSAbrasf> {
  void RegisterParams() override { Registrar({"XML", "Extras", "ChaveAutenticacao"}); }
  std::string RetornaNomeServico() override { return "Emitir"; }
  std::string ComandoProtocolo() override { return "//Numero"; }
  std::vector<std::string> ComandosIdentificador() override { return {}; }

  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    // An XML declaration is legal only at the very start of a document, so it has to go before the
    // text is placed inside the template.
    const TzunXPath pedido(nfse.PreencherTemplate("Envio.xml", Fragmento(SemDeclaracaoXml(xml))).Xml());
    const std::string chave = LerChave();
    // An Atividade holding only spaces normalizes to an empty string and is not selected. The
    // element is the anchor for the members added below, so a request without one stops here. The
    // nodes are collected before the loop starts inserting siblings.
    const std::vector<Node> atividades = pedido.Nos("//Atividade[normalize-space()]");
    if (atividades.empty()) throw EzunNFSeXmlInvalidoServico("O campo atividade deve ser informado");
    for (const Node atividade : atividades) Completar(atividade, chave, IndicadorDeHomologacao(nfse));
    return pedido.ObterXml();
  }

  // The service reads a note's members in alphabetical order, and these come right after Atividade. The flag goes into
  // every note: a test without it would issue a real one.
  static void Completar(Node atividade, std::string_view chave, std::string_view homologacao) {
    // The pairs are in the order in which they are written to the note. They hold views, which is
    // enough because the caller's strings last until this call returns.
    const std::pair<std::string_view, std::string_view> membros[] = {
        {"CEPPrestacaoServico", ""},      {"ChaveAutenticacao", chave},   {"CidadePrestacaoServico", ""},
        {"EnderecoPrestacaoServico", ""}, {"EstadoPrestacaoServico", ""}, {"Homologacao", homologacao}};
    // Each member goes after the one inserted before it. Inserting them all after Atividade would
    // leave them in reverse order, with Homologacao first.
    Node anterior = atividade;
    for (const auto& [nome, valor] : membros) {
      // The new element repeats the namespace of Atividade; otherwise it would belong to none and
      // differ from its siblings.
      anterior = anterior.InsertXmlAfter(Preencher(R"(<%s xmlns="%s"/>)", nome, atividade.NamespaceUri()).Xml());
      // The address members have no value and stay in the note as empty elements.
      if (!valor.empty()) anterior.SetText(valor);
    }
  }

  void ProcessarEnvio(TzunCustomNFSe& nfse, const std::string& requisicao) override {
    // The qualified call goes straight to TzunSOAPItem, past any version of this method in the
    // classes between.
    TzunSOAPItem::ProcessarEnvio(nfse, requisicao);
    // A missing Numero is read as "0", so missing, empty and zero all mean that no note was
    // issued, and nothing is registered.
    const std::string numero = LerValorXPath(Response(), ComandoProtocolo()).value_or("0");
    if (numero.empty() || numero == "0") return;
    // Note 15 in production gives the CNPJ followed by "_15_producao". This has to be set before
    // RegistrarRpsEnviados, since ExtrairChavesRps has nothing else to return.
    ponteiro_ = platform::Join(PonteiroDaNota(nfse, numero), "_");
    RegistrarRpsEnviados(requisicao);
  }

  // The request is ignored: the key depends on the number in the answer, which the request cannot
  // contain.
  std::vector<std::string> ExtrairChavesRps(const std::string&) override { return {ponteiro_}; }

  std::string ponteiro_;  // Of the note just issued.
};

class TzunCancelarNFSeOsasco : public ComChaveDeAutenticacao<TzunCancelarNFSeAbrasf> {
  void RegisterParams() override { Registrar({"XML", "NumeroNFSe", "ChaveAutenticacao"}); }
  std::string ComandoIdentificadorCancelamento() override { return "//NumeroNota"; }

  // LerChave is called only for its exception; MontarCorpo reads the key again when it fills the
  // request.
  void VerificarParametros(TzunCustomNFSe&) override {
    ParamObrigatorio("NumeroNFSe");
    LerChave();
  }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate("PedidoCancelamento.xml", LerChave(), IndicadorDeHomologacao(nfse),
                                  Param("NumeroNFSe"));
  }
};

// Nothing is signed for this provider. The XML becomes the response after the treatment of
// accents, so the step can still be called in the usual sequence.
class TzunAssinar_ProxyNFSeOsasco : public ComExtras<TzunXMLItem> {
  void Execute(TzunCustomNFSe& nfse) override {
    DefinirResponse(TratarAcentos(ParamObrigatorio("XML"), nfse.RemoverAcentos()));
  }
};

// The key is optional among the Extras at this level; the commands that build the requests refuse
// a blank one through LerChave.
template <class Base>
using RepassandoChave = ComExtrasOpcionais<Base, "ChaveAutenticacao">;

class TzunEnviarSincrono_ProxyNFSeOsasco
    : public RepassandoChave<ComParametros<SemPreparo<TzunEnviarSincrono_ProxyNFSeAbrasf>, "ChaveAutenticacao">> {
  std::string ComandoNumeroNfse() override { return "//EmitirResponse/EmitirResult/NotaFiscalGerada/Numero"; }
  // An EmitirResult counts as an error when it has a message that is not blank or when Erro is
  // true. With an empty MensagemErro and Erro equal to "false" it is not selected.
  std::string ComandoCodigoErro() override {
    return "//faultstring | //EmitirResponse/EmitirResult[normalize-space(MensagemErro) or Erro = 'true']";
  }
};

class TzunCancelarNota_ProxyNFSeOsasco : public RepassandoChave<CancelaPeloNumero> {
  std::string ComandoSucessoCancelamento() override { return "//Erro[. = 'false']"; }
  std::string ComandoErroCancelamento() override { return "//Erro[. = 'true']"; }
  std::string ComandoMensagemErro() override { return "//MensagemErro"; }

  std::string ObterNumeroNFSe() override {
    if (Param("ChaveNota").empty()) throw EzunNFSeCollectionException("Informar Número da NFSe.");
    return ObterValorChave(0);
  }

  // The envelope is removed first, so the base class evaluates the paths above on the body alone.
  std::string MontarResultadoCancelamento(TzunCustomNFSe& nfse, const std::string& resposta) override {
    return CancelaPeloNumero::MontarResultadoCancelamento(nfse, ExtrairCorpoSoap(resposta));
  }
};

using TzunGerarXMLPorTX2_ProxyNFSeOsasco = ComRpsEm<TzunGerarXMLPorTX2_ProxyNFSeAbrasf, "//NotaFiscal">;

class TzunGerarRegisterXmlNFSeOsasco : public ComEmitente<TzunGerarRegisterXmlNFSeAbrasf> {
  // The node of a note is its Numero element, and ComandoLocalizarNfse climbs from it to the
  // parent. A Numero anywhere under Tomador belongs to the customer's data and must not be taken
  // for a note.
  std::string ComandoNodeNfse() override { return "//Numero[not(ancestor::Tomador)]"; }
  std::string ComandoLocalizarNfse() override { return ".."; }
  std::string ComandoNodeRps() override { return "//NotaFiscal"; }
  std::string ComandoLocalizarRps() override { return ComandoNodeRps(); }

  // A request holds one note, so the log's RPS needs no key.
  ChaveRps ChaveDaNfse(TzunCustomNFSe&, Node) override { return {}; }
  ChaveRps ChaveDoRps(Node) override { return {}; }
  // Rebuilds the key under which ProcessarEnvio filed the request, which is how a note finds its
  // RPS again.
  ChaveRps ChaveDoPonteiro(TzunCustomNFSe& nfse, Node numero) override {
    return PonteiroDaNota(nfse, platform::Trim(numero.Text()));
  }
};

class TzunObterLinkImpressaoOsasco : public TzunObterLinkEm<"b:Link"> {
  std::string ComandoLinkImpressao() override { return "//Link"; }
};

class TzunOsascoCollection : public TzunNFSeCollection {
  void RegistrarComandos() override {
    Adicionar<TzunEnviarLoteRPSOsasco>("EnviarLoteRPS");
    Adicionar<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Adicionar<TzunGerarRegisterXmlNFSeOsasco>("GerarRegisterXml");
    Adicionar<TzunCancelarNFSeOsasco>("CancelarNFSe");
    Adicionar<TzunCorrigeXmlAbrasf>("CorrigirXml");
    Adicionar<TzunRetornaChaveAbrasf>("RetornaChave");
    // The consultations are registered as refusals, so a caller who asks for one gets a definite
    // answer under the usual command name.
    Adicionar<Recusa<ComExtras<TzunConsultarLoteRpsAbrasf>>>("ConsultarLoteRPS");
    Adicionar<Recusa<ComExtras<TzunConsultarNFSePorRpsAbrasf>>>("ConsultarNFSePorRPS");
    Adicionar<Recusa<ComExtras<TzunConsultarNFSeAbrasf>>>("ConsultarNFSe");
    Adicionar<TzunAssinar_ProxyNFSeOsasco>("AssinarXML_ViaProxy");
    Adicionar<Recusa<TzunEnviar_ProxyNFSeAbrasf>>("Enviar_ViaProxy");
    Adicionar<TzunEnviarSincrono_ProxyNFSeOsasco>("EnviarSincrono_ViaProxy");
    Adicionar<TzunCancelarNota_ProxyNFSeOsasco>("CancelarNota_ViaProxy");
    Adicionar<TzunGerarXMLPorTX2_ProxyNFSeOsasco>("GerarXMLPorTX2_ViaProxy");
    Adicionar<TzunConsultarLote_ProxyNFSeAbrasf>("ConsultarLote_ViaProxy");
    Adicionar<TzunConsultarNota_ProxyNFSeAbrasf>("ConsultarNota_ViaProxy");
    Adicionar<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>("ConsultarNFSePorRPS_ViaProxy");
    Adicionar<TzunObterLinkImpressaoOsasco>("ObterLinkImpressaoNfse");
  }
};

// The constructor of this object ties the name to the class. No other code mentions it, so a
// linker that drops unreferenced objects from a static library would drop the provider as well.
const RegistroDeColecao<TzunOsascoCollection> registro{"Osasco"};

}  // namespace
}  // namespace nfse
