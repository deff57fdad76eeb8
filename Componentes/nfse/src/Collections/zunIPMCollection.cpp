// The provider "IPM": plain ISO-8859-1 XML, posted as the file of a form that also holds the credentials. It issues one
// note at a time, in production only, and renders its notes itself.
#include "Collections/NotaComLink.h"
#include "pellox/Pellox.h"
#include "platform/text/charset.h"

namespace nfse {
namespace {

// Turns the ABRASF commands into posts of a form, and reads answers that may be XML, escaped text
// or a web page. Direct calls go through TzunIPMItem, which leaves the body without a SOAP
// envelope and sends it as a file beside the login, password and city code. The ViaProxy classes
// prepare what is sent and judge the answer with XPath expressions over its codigo.
// GerarRegisterXml builds nothing: it refuses and hands over the print link, while another command
// cuts the page out of an answer. The collection at the end binds the classes to their command
// names.
constexpr std::string_view kDeclaracao = "<?xml version='1.0' encoding='iso-8859-1'?>";

// The service's own codes of its municipalities.
constexpr std::pair<std::string_view, std::string_view> kCodigos[] = {
    {"ARAPONGAS", "7427"},    {"BALNEARIOPICARRASSC", "8251"},
    {"CAMPOLARGOPR", "7481"}, {"CAMPOMOURAO", "7483"},
    {"CASTROPR", "7495"},     {"COLOMBOPR", "7513"},
    {"CONCORDIASC", "8083"},  {"GRAVATAIRS", "8683"},
    {"GUAIRAPR", "7571"},     {"MARECHALCANDIDORONDON", "7683"},
    {"PALHOCA", "8233"},      {"PARANAGUA", "7745"},
    {"PINHAIS", "5453"},      {"SANTAROSARS", "8847"},
    {"VIDEIRASC", "8379"}};

// Compares without regard to case and gives an empty view for a city outside the table. The view
// points into the constant table, so it outlives a temporary city name passed by the caller.
std::string_view IPMCityCode(std::string_view cidade) {
  for (const auto& [chave, codigo] : kCodigos) {
    if (platform::EqualsIgnoreCase(chave, cidade)) return codigo;
  }
  return {};
}

std::string DecodificarRetorno(std::string texto) {
  static constexpr std::pair<std::string_view, std::string_view> kTrocas[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"<br />\r\n", "\r\n"}};
  // The order of the table matters. The ampersand goes first, so that text escaped twice is opened
  // fully, and the line break goes last, because it is written with real brackets. Thus &amp;lt;br
  // /&amp;gt; before a CRLF becomes &lt;br /&gt;, then the bare tag, and in the end the CRLF
  // alone.
  for (const auto& [de, para] : kTrocas) texto = platform::ReplaceAll(texto, de, para);
  return texto;
}

// Makes an ABRASF call go as a form.
template <class Base>
class TzunIPMItem : public Base {
 protected:
  // The XML goes out bare, since the form's file part takes the place of an envelope.
  std::string MontarEnvelopeSoap(TzunCustomNFSe&, const std::string& corpo) override { return corpo; }

  std::string EnviarRequisicao(TzunCustomNFSe& nfse, const std::string& requisicao) override {
    const std::string endereco = nfse.UrlServicoAvisandoSemTls(this->OperationKind(), this->RetornaNomeServico(),
                                                               TzunCustomNFSe::SemEsquema::kHttps);
    Pellox formulario;
    // The credentials are read from the call's Extras, so a class built on this template needs
    // that parameter: the consultation and the cancellation register it themselves, and the batch
    // sits on ComExtras.
    formulario.AdicionarCampo("login", LerCredencial(this->Param("Extras"), "Login"));
    formulario.AdicionarCampo("senha", LerCredencial(this->Param("Extras"), "Senha"));
    // The table's code is the fallback given to ExtraOu; for a city outside the table that
    // fallback is empty.
    formulario.AdicionarCampo("cidade", this->ExtraOu("CodMunicipio", IPMCityCode(nfse.Cidade())));
    // The text is converted to the charset that kDeclaracao names. With the two out of step,
    // accented letters would be misread.
    formulario.AdicionarConteudo("f1", this->ArquivoLogEnvio(), "plain/text",
                                 platform::EncodeXml(requisicao, "iso-8859-1"));
    formulario.ProxyHost = nfse.Proxy();
    formulario.ProxyUsuario = nfse.Usuario();
    formulario.ProxySenha = nfse.Senha();
    formulario.IgnoreInvalidCertificates = nfse.IgnoreInvalidCertificates();
    formulario.TimeOut = nfse.TimeOut();
    // Just the posting runs inside the wrapper, so an error raised earlier, such as while the form
    // is being filled, does not become a communication error here.
    return RelancarComo<EzunNFSeComunicationServerErrorException>(
        [&] { return formulario.Postar(endereco); }, "Ocorreu um erro durante a comunicação com o servidor: ");
  }
};

// The answer to a batch is not searched for a protocol: there are no identifier expressions, and
// the processing of the return does nothing.
class TzunEnviarLoteRPSIPM : public TzunIPMItem<ComExtras<TzunEnviarLoteRPSAbrasf>> {
  std::vector<std::string> ComandosIdentificador() override { return {}; }
  void ProcessarRetornoLote(const std::string&, const std::string&) override {}

  std::string TratarXmlEnvio(TzunCustomNFSe&, const std::string& xml) override {
    // An existing declaration is removed before the fixed one is put in front, because XML allows
    // a single declaration, at the very start.
    return std::string(kDeclaracao) + SemDeclaracaoXml(xml);
  }
};

// Without a series, the number is the note's authenticity code.
class TzunConsultarNFSeIPM : public TzunIPMItem<TzunConsultarNFSeAbrasf> {
  void RegisterParams() override { Registrar({"XML", "NumeroNFSe", "SerieNFSe", "Extras"}); }
  void VerificarParametros(TzunCustomNFSe&) override { ParamObrigatorio("NumeroNFSe"); }

  std::vector<std::string> ComandosIdentificador() override {
    // Number 15 of series 1 is identified as 15_1. The concat of XPath gives a string even for
    // absent elements, so an answer with neither yields a lone "_".
    return {"//codigo_autenticidade", "concat(//numero, '_', //serie)"};
  }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const std::string serie = Param("SerieNFSe");
    // This test stands before the one on the municipal registration, which a query by authenticity
    // code does not use.
    if (serie.empty()) return nfse.PreencherTemplate("ConsultarNfseCodAutenticidade.xml", Param("NumeroNFSe"));
    if (nfse.InscricaoMunicipal().empty()) {
      throw EzunNFSeCheckParams("Inscricão municipal é obrigatória para este tipo de consulta.");
    }
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), Param("NumeroNFSe"), serie, nfse.InscricaoMunicipal());
  }
};

class TzunCancelarNFSeIPM : public TzunIPMItem<TzunCancelarNFSeAbrasf> {
  void RegisterParams() override { Registrar({"XML", "NumeroNFSe", "Extras"}); }
  std::string ComandoIdentificadorCancelamento() override { return "//numero"; }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), Param("NumeroNFSe"),
                                  ExtraOu("MotivoCancelamento", kCanceladaAPedido), nfse.CNPJ());
  }
};

class TzunEnviarSincrono_ProxyNFSeIPM : public SoEmProducao<TzunEnviarSincrono_ProxyNFSeAbrasf> {
  std::string PrepararXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    RecusarValidacaoDeEsquema(nfse);
    return nfse.ConfiguracoesWebService().EscaparXml ? CodificarEntidadesXml(xml) : xml;
  }

  // The escaped text in an answer is the note's web page, not a wrapped message.
  std::string TratarRetornoSincrono(const std::string& resposta) override { return EscaparEComercialSolto(resposta); }

  // Acceptance has to be proved by the success code: an answer without it counts as rejected, even
  // if it names no error.
  bool EnvioRejeitado(const std::string& mensagem) override { return !LerValorXPath(mensagem, ComandoNumeroNfse()); }
  std::string ComandoCodigoErro() override { return "//mensagem/codigo"; }
  std::string ComandoNumeroNfse() override {
    // The translate lowers just the letters that the word needs, so "00001 - Sucesso" and "00001 -
    // SUCESSO" both match. It selects the code's text and not a note number, which is enough for
    // EnvioRejeitado to test its presence.
    return "//mensagem/codigo[contains(translate(., 'SUCEO', 'suceo'), '00001 - sucesso')]";
  }
};

using TzunConsultarNota_ProxyNFSeIPM = ComExtrasOpcionais<SoEmProducao<TzunConsultarNota_ProxyNFSeAbrasf>, "SerieNFSe">;

class TzunCancelarNota_ProxyNFSeIPM : public SoEmProducao<CancelaPeloNumero> {
  // The parentheses make [1] the first codigo of the whole answer, not the first under each
  // parent. Outer and repeated spaces are forgiven, but case counts, unlike in the synchronous
  // send.
  std::string ComandoSucessoCancelamento() override { return "(//codigo)[1][normalize-space() = '00001 - Sucesso']"; }
  // A first codigo with some text satisfies this, the success text included, so the expression
  // cannot tell the two outcomes apart by itself.
  std::string ComandoErroCancelamento() override { return "(//codigo)[1][normalize-space()]"; }
  std::string ComandoMensagemErro() override { return "//codigo"; }

  // A web page that is not XML stays escaped, or nobody could read that the note was cancelled.
  std::string MontarResultadoCancelamento(TzunCustomNFSe& nfse, const std::string& resposta) override {
    // Decoding leaves bare ampersands, which would make the XML malformed, so they are escaped
    // again afterwards: a&amp;b becomes a&b and then a&amp;b once more.
    const std::string decodificada = EscaparEComercialSolto(DecodificarRetorno(resposta));
    return CancelaPeloNumero::MontarResultadoCancelamento(nfse, XmlBemFormado(decodificada) ? decodificada : resposta);
  }
};

// The service wants no signature.
class TzunAssinar_ProxyNFSeIPM : public ComExtras<TzunXMLItem> {
  void Execute(TzunCustomNFSe&) override { DefinirResponse(ParamObrigatorio("XML")); }
};

class TzunGerarRegisterXmlNFSeIPM : public TzunGerarRegisterXmlNFSeAbrasf {
  std::string ComandoNodeRps() override { return "//nfse"; }

  std::string MontarRegisterXmlNFSe(TzunCustomNFSe& nfse, const std::string&, const std::string&) override {
    // The link command runs on the same XML before the exception exists, as its result is part of
    // the message. It must stay registered under this name, and an error inside it surfaces in
    // place of this one.
    throw EzunNFSeOperacaoIndisponivelException(
        "Para impressão, utilize os comando auxiliares: ObterLinkImpressaoNfse ou ObterHtmlImpressaoNfse. "
        "Link da impressão:\n{}\n",
        nfse.ObterComando("ObterLinkImpressaoNfse").Executar(nfse, {{"XML", Param("XML")}}));
  }
};

// "ObterHtmlImpressaoNfse": the note's web page, out of an answer.
class TzunObterHtmlRetorno : public TzunXMLItem {
  void Execute(TzunCustomNFSe&) override {
    const std::string html = LerHtml(ParamObrigatorio("XML"));
    if (html.empty()) throw EzunNFSeCheckParams("Erro ao ober o Html da nfse. Verifique o parâmetro Xml.");
    // An escaped bracket right before an escaped html tag, as after a doctype, shows that the page
    // is still escaped. Other pages are left alone, so that entities in their text keep their
    // meaning.
    DefinirResponse(platform::Contains(html, "&gt;&lt;html") ? DecodificarRetorno(html) : html);
  }

  static std::string LerHtml(const std::string& texto) {
    // In well-formed XML only codigo_html counts, and its absence gives an empty text. Otherwise
    // the tags are sought as plain text, first codigo_html and then html.
    if (XmlBemFormado(texto)) return LerValorXPath(texto, "//codigo_html").value_or("");
    const std::string html = LerConteudoTag("codigo_html", texto);
    return html.empty() ? LerConteudoTag("html", texto) : html;
  }
};

class TzunIPMCollection : public TzunNotaComLinkCollection {
  void RegistrarComandos() override {
    // The inherited commands come first, because the Substituir calls below replace entries among
    // them.
    TzunNotaComLinkCollection::RegistrarComandos();
    Adicionar<TzunEnviarLoteRPSIPM>("EnviarLoteRPS");
    Substituir<TzunCorrigeXmlAbrasf>("CorrigirXml");
    Adicionar<TzunConsultarSituacaoLoteRpsAbrasf>("ConsultarSituacaoLoteRPS");
    Adicionar<TzunConsultarNFSeIPM>("ConsultarNFSe");
    Adicionar<TzunCancelarNFSeIPM>("CancelarNFSe");
    Adicionar<TzunGerarRegisterXmlNFSeIPM>("GerarRegisterXml");
    Adicionar<TzunRetornaCampoComumAbrasf>("RetornaCampoComum");
    Adicionar<QuebraDeLinha<"&lt;br /&gt;">>("RetornaStringQuebraDeLinha");
    Substituir<TzunAssinar_ProxyNFSeIPM>("AssinarXML_ViaProxy");
    Adicionar<TzunEnviarSincrono_ProxyNFSeIPM>("EnviarSincrono_ViaProxy");
    Adicionar<TzunConsultarNota_ProxyNFSeIPM>("ConsultarNota_ViaProxy");
    Adicionar<TzunCancelarNota_ProxyNFSeIPM>("CancelarNota_ViaProxy");
    Adicionar<TzunObterLinkEm<"link_nfse">>("ObterLinkImpressaoNfse");
    Adicionar<TzunObterHtmlRetorno>("ObterHtmlImpressaoNfse");
  }
};

const RegistroDeColecao<TzunIPMCollection> registro{"IPM"};

}  // namespace
}  // namespace nfse
