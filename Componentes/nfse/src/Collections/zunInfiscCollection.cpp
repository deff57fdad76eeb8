// The provider "INFISC": the issuer numbers its own NFS-e documents, sends them in an envioLote, and names one by its
// access key. Situation 100 is an acceptance, and 200 and 300 are refusals.

#include <algorithm>
#include <utility>

#include "Collections/ChaveDeAcessoInfisc.h"
#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

// Builds INFISC requests by filling a template, signing it where the operation calls for that, and
// placing the result inside a second template for the operation. Answers are judged by their sit
// codes, both for a batch and for a cancellation. Notes are matched to what was sent by issuer,
// number and mod, which come either from the note's own fields or from its access key. The same
// signing helpers serve the direct commands and the proxy ones, and the protocol expression is
// shared by both ways of sending a batch. The collection lists its commands from scratch.
constexpr TextoFixo kComandoProtocolo = "//confirmaLote/cLote";
// Numbers are padded with zeros to this width before they enter a key, so 15 becomes 000000015.
// The key of a sent note and that of a pointer share the constant and must go on doing so, or the
// two would not compare equal.
constexpr size_t kDigitosDoNumero = 9;

Fragmento Assinar(TzunCustomNFSe& nfse, const std::string& xml, std::string_view elemento) {
  // With signatures turned off in the configuration, the XML passes through unchanged.
  if (!nfse.ConfiguracoesWebService().GerarAssinaturaXml) return Fragmento(xml);
  return RelancarComo<EzunNFSeException>([&] { return AssinarComOlmarc(nfse, xml, elemento, "vazio"); });
}

// For the messages that hold free text.
Fragmento TratarEAssinar(TzunCustomNFSe& nfse, const std::string& xml, std::string_view elemento) {
  if (!nfse.ConfiguracoesWebService().GerarAssinaturaXml) return Fragmento(xml);
  // Accents are treated before signing, since a signature covers the exact content and a later
  // change to the text would invalidate it. With signatures off, the text skips this treatment as
  // well.
  return Assinar(nfse, TzunXMLItem::TratarAcentos(xml, nfse.RemoverAcentos()), elemento);
}

// A host's own schema may spell the names with "_", as an identifier must.
std::string ComHifenNosNomes(std::string_view xml) { return platform::ReplaceAll(xml, "NFS_e>", "NFS-e>"); }

// The service's schema refuses an empty date.
Fragmento SemDatasVazias(const Fragmento& pedido) {
  // Removes an element only when it is exactly the empty form that EmElemento writes, so a filled
  // date stays. It has to run before signing, as it changes the signed content.
  return Fragmento(platform::ReplaceAll(platform::ReplaceAll(pedido.Xml(), EmElemento("emissaoInicial", ""), ""),
                                        EmElemento("emissaoFinal", ""), ""));
}

class TzunEnviarLoteRPSInfisc : public ComProtocoloEm<TzunEnviarLoteRPSAbrasf, kComandoProtocolo> {
  std::string ComandoRpsEnviados() override { return "//NFS-e"; }
  std::string ChaveDoRps(Node nota) override {
    const std::string cnpj = ValorDoDocumento(nota.Parent().Descendant("CNPJ"));
    const Node id = nota.Descendant("Id");
    // The parts are joined with "_", so number 15 with mod 98 gives a key that ends in
    // _000000015_98. The CNPJ is looked up from the note's parent, while number and mod come from
    // the note's own Id.
    return platform::Join({cnpj, ComZeros(ValorDaChave(id, "nNFS-e"), kDigitosDoNumero), ValorDaChave(id, "mod")}, "_");
  }
};

class TzunConsultarLoteRpsInfisc : public ComIdentificador<ComExtras<TzunConsultarLoteRpsAbrasf>, "//cLote"> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const Fragmento pedido = nfse.PreencherTemplate("ConsultarLoteRps.xml", nfse.CNPJ(), Param("Protocolo"));
    // The inner request is signed first and then embedded, so the signature covers
    // pedidoStatusLote and not the wrapper.
    return nfse.PreencherTemplate("obterCriticaLote.xml", Assinar(nfse, pedido, "pedidoStatusLote"));
  }
};

// One note by its access key in "NumeroNfse", or a range of notes.
class TzunConsultarNFSeInfisc : public TzunConsultarNFSeAbrasf {
  void RegisterParams() override {
    Registrar({"NumeroNfse", "NumeroNfseInicial", "NumeroNfseFinal", "DataInicial", "DataFinal", "SerieNfse"});
  }
  std::string ComandoNumeroNfse() override { return "//chvAcessoNFS-e"; }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const auto tem = [this](std::string_view nome) { return !Param(nome).empty(); };
    // A range needs both dates, or both numbers, or a series alone, and it wins even when
    // NumeroNfse is filled. Half a pair does not count: with just DataInicial given, the query
    // falls through to the single note.
    if ((tem("DataInicial") && tem("DataFinal")) || (tem("NumeroNfseInicial") && tem("NumeroNfseFinal")) ||
        tem("SerieNfse")) {
      const Fragmento faixa = nfse.PreencherTemplate("ConsultarNfseFaixa.xml", nfse.CNPJ(), Param("NumeroNfseInicial"),
                                                     Param("NumeroNfseFinal"), Param("DataInicial"), Param("DataFinal"),
                                                     Param("SerieNfse"));
      // Empty dates are normal here, as a range by number or series needs none. They are taken out
      // before the signature is made.
      return nfse.PreencherTemplate("obterLoteNotaFiscal.xml", Assinar(nfse, SemDatasVazias(faixa), "pedidoLoteNFSe"));
    }
    const Fragmento pedido = nfse.PreencherTemplate(RetornaArquivoTemplate(), nfse.CNPJ(), Param("NumeroNfse"));
    return nfse.PreencherTemplate("obterNotaFiscal.xml", Assinar(nfse, pedido, "pedidoNFSe"));
  }
};

using TzunConsultarNFSePorRpsInfisc =
    Recusa<TzunConsultarNFSePorRpsAbrasf,
           Motivo<EzunNFSeCollectionException, "Essa operação não é suportada para cidades do padrão INFISC">>;

class TzunCancelarNFSeInfisc : public TzunCancelarNFSeAbrasf {
  void RegisterParams() override { Registrar({"NumeroNFSe", "MotivoCancelamento"}); }
  std::string ComandoIdentificadorCancelamento() override { return "//chvAcessoNFS-e"; }
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override {
    const Fragmento pedido =
        nfse.PreencherTemplate("PedidoCancelarNfse.xml", nfse.CNPJ(), Param("NumeroNFSe"), Param("MotivoCancelamento"));
    // The reason for cancelling is free text, hence the treatment of accents ahead of the
    // signature.
    return TratarEAssinar(nfse, pedido, "pedCancelaNFSe");
  }
};

// The provider's own operations, which are served at the address of the consultation.
class TzunBaseInfiscItem : public TzunRequisicaoAbrasf {
 protected:
  Operacao OperationKind() override { return Operacao::kConsultarNfse; }
  std::string RetornaNomeServico() override { return {}; }
};

class TzunSituacaoNotaInfisc : public TzunBaseInfiscItem {
  void RegisterParams() override { Registrar({"CNPJ", "ChaveAcesso"}); }
  std::string RetornaPrefixoLog() override { return "consulta_situacao_nota_"; }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    // The component's own CNPJ is the fallback for the parameter, while the access key has none.
    return nfse.PreencherTemplate("ConsultarSituacaoNfse.xml", ParamObrigatorio("CNPJ", nfse.CNPJ()),
                                  ParamObrigatorio("ChaveAcesso"));
  }
};

class TzunConsultaLotePngInfisc : public TzunBaseInfiscItem {
  void RegisterParams() override {
    Registrar({"CNPJ", "NumeroNfseInicial", "NumeroNfseFinal", "DataInicial", "DataFinal", "SerieNfse"});
  }
  std::string RetornaPrefixoLog() override { return "consulta_lote_png_"; }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    // Only the initial number is demanded. The request is neither signed here nor put into a
    // second template, unlike the consultation by range.
    return SemDatasVazias(nfse.PreencherTemplate("ConsultarLotePng.xml", ParamObrigatorio("CNPJ", nfse.CNPJ()),
                                                 ParamObrigatorio("NumeroNfseInicial"), Param("NumeroNfseFinal"),
                                                 Param("DataInicial"), Param("DataFinal"), Param("SerieNfse")));
  }
};

class TzunInutilizaInfisc : public TzunBaseInfiscItem {
  void RegisterParams() override {
    Registrar({"CNPJContribuinte", "NumeroNfseInicial", "NumeroNfseFinal", "SerieNfse"});
  }
  std::string RetornaPrefixoLog() override { return "inutiliza_nfse"; }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const int64_t inicial = Numero("NumeroNfseInicial");
    const int64_t ultimo = Numero("NumeroNfseFinal");
    const std::string serie = ParamObrigatorio("SerieNfse");
    // Equal ends are accepted and give a single number.
    if (ultimo < inicial)
      throw EzunNFSeInutilizarException("O número inicial deve ser menor ou igual ao número final.");
    Fragmento lista;
    // Both ends are included, so 5 to 7 writes three elements. The 64-bit counter matters at the
    // top of the range: after 2147483647 it can still step to 2147483648 and end the loop, where a
    // 32-bit one would overflow.
    for (int64_t numero = inicial; numero <= ultimo; ++numero) {
      lista += Preencher(R"(<inutilizar numero="%s" serie="%s"/>)", std::to_string(numero), serie);
    }
    // Date and time come from one reading of the clock, so they cannot fall on different sides of
    // midnight. The time is padded, as in 09:05.
    const platform::DateTime agora = platform::DateTime::Now();
    const Fragmento pedido =
        nfse.PreencherTemplate("InutilizarNfse.xml", ParamObrigatorio("CNPJContribuinte", nfse.CNPJ()), agora.IsoDate(),
                               fmt::format("{:02}:{:02}", agora.hour, agora.minute), lista);
    return nfse.PreencherTemplate("inutilizacao.xml", TratarEAssinar(nfse, pedido, "solicitacaoInutilizacao"));
  }

  int64_t Numero(std::string_view nome) {
    const std::string texto = ParamObrigatorio(nome);
    const auto numero = platform::ParseInt(texto);
    // The value must also fit 32 bits: 3000000000 parses but is refused like a text that is no
    // number.
    if (numero && std::in_range<int32_t>(*numero)) return *numero;
    throw std::invalid_argument(fmt::format("\"{}\" não é um número inteiro válido", texto));
  }
};

class TzunAssinar_ProxyNFSeInfisc : public TzunAssinar_ProxyNFSeAbrasf {
  void Execute(TzunCustomNFSe& nfse) override {
    const std::string xml = ParamObrigatorio("XML");
    // With signatures off the caller gets the XML back exactly as given, without the change of
    // names or the trimming below.
    if (!nfse.ConfiguracoesWebService().GerarAssinaturaXml) return DefinirResponse(xml);
    // Names are corrected and the ends trimmed before signing, since doing it later would alter
    // signed content.
    DefinirResponse(TratarEAssinar(nfse, platform::Trim(ComHifenNosNomes(xml)), "envioLote"));
  }
};

class TzunGerarXMLPorTX2_ProxyNFSeInfisc : public TzunGerarXMLPorTX2_ProxyNFSeAbrasf {
  std::string ComandoNodeDelimitacao() override { return "//NFS-e"; }
  std::string TratarXmlGerado(TzunCustomNFSe& nfse, const std::string& xml) override {
    // The names get their hyphen before the inherited treatment, which therefore works on the
    // service's spelling.
    return TzunGerarXMLPorTX2_ProxyNFSeAbrasf::TratarXmlGerado(nfse, ComHifenNosNomes(xml));
  }
};

// The service quotes element names in its reasons without escaping them. The result holds the message inline.
std::string CorrigirMensagensInfisc(const std::string& resposta) {
  // Decoding comes first, because the tags sought below are still escaped in the answer.
  std::string texto = DecodificarEntidadesXml(ExtrairCorpoSoap(resposta));
  // Once decoded, the inner message sits in the middle of the text, where XML forbids a
  // declaration. What stands before it is kept.
  if (const size_t inicio = texto.find("<?xml "); inicio != texto.npos) {
    texto = texto.substr(0, inicio) + SemDeclaracaoXml(texto.substr(inicio));
  }
  constexpr std::string_view kAbertura = "<mot>";
  // Strips the angle brackets inside each reason, so that a quoted name is not taken for a tag:
  // "campo <xNome> vazio" becomes "campo xNome vazio". The search goes on from the start of the
  // cleaned reason, which holds no "<" any more and so cannot match twice. A reason without its
  // closing tag ends the loop and stays as it is.
  for (size_t inicio = texto.find(kAbertura); inicio != texto.npos; inicio = texto.find(kAbertura, inicio)) {
    inicio += kAbertura.size();
    const size_t fim = texto.find("</mot>", inicio);
    if (fim == texto.npos) break;
    texto.replace(inicio, fim - inicio, SemCaracteres(texto.substr(inicio, fim - inicio), "<>"));
  }
  return texto;
}

class TzunConsultarLote_ProxyNFSeInfisc : public TzunConsultarLote_ProxyNFSeAbrasf {
  std::string TratarRetornoLote(const std::string& resposta) override {
    // The test looks for the escaped form, since it runs before decoding. Answers without this
    // situation go on as they came.
    const bool recusado = platform::Contains(resposta, "&lt;sit&gt;200&lt;/sit&gt;");
    const std::string texto = recusado ? CorrigirMensagensInfisc(resposta) : resposta;
    return ComCabecalho() ? ExtrairMensagem(texto) : texto;
  }

  SituacaoDoLote ClassificarLote(TzunCustomNFSe&, const TzunXPath& mensagem) override {
    // Either refusal counts, and the comparison is with the whole text of sit. A batch with 100
    // and 300 goes to individual treatment, one with 100 alone has its notes, one with 200 alone
    // has errors, and one with none of the three stays undefined.
    const bool recusadas = static_cast<bool>(mensagem.No("//sit[. = '200' or . = '300']"));
    if (mensagem.No("//sit[. = '100']")) {
      return recusadas ? SituacaoDoLote{"LoteNotasTratamentoIndividual", "5"} : SituacaoDoLote::ComNotas();
    }
    return recusadas ? SituacaoDoLote::ComErros() : SituacaoDoLote{"undefined", ""};
  }
};

class TzunCancelarNota_ProxyNFSeInfisc : public TzunCancelarNota_ProxyNFSeAbrasf {
  void PreencherParametrosCancelamento(TzunCustomNFSe&, TzunParams& parametros) override {
    // These names must match the ones that TzunCancelarNFSeInfisc registers and reads.
    parametros.DefinirValores({{"NumeroNFSe", ObterNumeroNFSe()}, {"MotivoCancelamento", Extra("MotivoCancelamento")}});
  }

  // The parentheses pick the first match in the whole answer, under either of the two result
  // elements. A filter added after it tests that one element and does not go looking for a later
  // one.
  static std::string NoResultado(std::string_view elemento) {
    return fmt::format("(//*[self::resAnulaNFSe or self::resCancelaNFSe]//{})[1]", elemento);
  }
  // The number without quotes makes XPath compare numerically, so spaces around the 100 do no
  // harm.
  std::string ComandoSucessoCancelamento() override { return NoResultado("sit") + "[. = 100]"; }
  // A SOAP fault carries no sit, so its faultstring is accepted as a sign of error too.
  std::string ComandoErroCancelamento() override { return NoResultado("sit") + "[. = 200 or . = 300] | //faultstring"; }
  std::string ComandoMensagemErro() override { return NoResultado("mot"); }
};

class TzunGerarRegisterXmlNFSeInfisc : public TzunGerarRegisterXmlNFSeAbrasf {
  std::string ComandoNodeRps() override { return "//envioLote/NFS-e"; }
  std::string ComandoNodeNfse() override { return "//NFS-e"; }
  // Accepts both shapes of a note: a full one with its number somewhere inside, or one that has
  // the access key as a direct child.
  std::string ComandoLocalizarNfse() override { return "self::*[.//nNFS-e or chvAcessoNFS-e]"; }
  std::string ComandoLocalizarRps() override { return "//NFS-e"; }

  ChaveRps ChaveDoRps(Node rps) override {
    // The order is fixed as issuer, number and mod, because ChaveDaNfse returns the same order and
    // ChaveDoPonteiro changes the number by its index. The issuer may stand under emit or prest.
    return LerCampos(rps, {"//emit/CNPJ | //prest/CNPJ", "//Id/nNFS-e", "//Id/mod"});
  }
  // A batch's result may give a note as its access key alone.
  ChaveRps ChaveDaNfse(TzunCustomNFSe&, Node nota) override {
    if (nota.Descendant("infNFSe")) return ChaveDoRps(nota);
    // A key that cannot be read gives the fields of a default ChaveDeAcessoInfisc instead of an
    // error.
    const ChaveDeAcessoInfisc acesso =
        LerChaveDeAcessoInfisc(Valor(nota, "chvAcessoNFS-e")).value_or(ChaveDeAcessoInfisc{});
    return {acesso.cnpj, acesso.numero, acesso.modelo};
  }
  ChaveRps ChaveDoPonteiro(TzunCustomNFSe& nfse, Node nota) override {
    ChaveRps chave = ChaveDaNfse(nfse, nota);
    // Pads the number to the width used in the key of a sent note.
    chave[1] = ComZeros(chave[1], kDigitosDoNumero);
    return chave;
  }
};

// The note that an access key names; none for a text of another layout.
class TzunNumeroDaChaveInfisc : public NumeroDaChaveInteira {
 public:
  void Execute(TzunCustomNFSe&) override {
    const auto acesso = LerChaveDeAcessoInfisc(Param("ChaveNota"));
    // A number with anything but the digits 0 to 9 is answered with an empty text, just like a key
    // that cannot be read.
    const bool digitos = acesso && std::ranges::all_of(acesso->numero, [](char c) { return c >= '0' && c <= '9'; });
    DefinirResponse(digitos ? acesso->numero : "");
  }
};

class TzunInfiscCollection : public TzunAbrasfCollection {
  // A note is stored with its access key as the verification code.
  TamanhosDaNota Tamanhos() const override { return {.codigo_verificacao = 39}; }
  // The inherited registration is not called, so a command of the ABRASF collection is not
  // available here unless it is added by name.
  void RegistrarComandos() override {
    Adicionar<TzunEnviarLoteRPSInfisc>("EnviarLoteRPS");
    Adicionar<TzunConsultarLoteRpsInfisc>("ConsultarLoteRPS");
    Adicionar<TzunConsultarSituacaoLoteRpsAbrasf>("ConsultarSituacaoLoteRPS");
    Adicionar<TzunConsultarNFSeInfisc>("ConsultarNFSe");
    Adicionar<TzunConsultarNFSePorRpsInfisc>("ConsultarNFSePorRPS");
    Adicionar<TzunCancelarNFSeInfisc>("CancelarNFSe");
    Adicionar<TzunSituacaoNotaInfisc>("ConsultarStatusNota");
    Adicionar<TzunConsultaLotePngInfisc>("ConsultarLotePng");
    Adicionar<TzunInutilizaInfisc>("InutilizarNumeracao");
    // The direct and proxy names run the same class, as with AssinarXML below, so a change to it
    // affects both.
    Adicionar<TzunInutilizaInfisc>("InutilizarNumeracao_ViaProxy");
    Adicionar<TzunAssinar_ProxyNFSeInfisc>("AssinarXML");
    Adicionar<TzunAssinar_ProxyNFSeInfisc>("AssinarXML_ViaProxy");
    Adicionar<TzunGerarRegisterXmlNFSeInfisc>("GerarRegisterXml");
    Adicionar<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Adicionar<TzunCorrigeXmlAbrasf>("CorrigirXml");
    Adicionar<TzunExtractEscapedContentAbrasf>("ExtractEscapedContent");
    Adicionar<TzunRetornaChaveAbrasf>("RetornaChave");
    Adicionar<TzunGerarXMLPorTX2_ProxyNFSeInfisc>("GerarXMLPorTX2_ViaProxy");
    Adicionar<ComProtocoloEm<TzunEnviar_ProxyNFSeAbrasf, kComandoProtocolo>>("Enviar_ViaProxy");
    Adicionar<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
    Adicionar<TzunConsultarLote_ProxyNFSeInfisc>("ConsultarLote_ViaProxy");
    Adicionar<TzunConsultarNota_ProxyNFSeAbrasf>("ConsultarNota_ViaProxy");
    Adicionar<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>("ConsultarNFSePorRPS_ViaProxy");
    Adicionar<TzunCancelarNota_ProxyNFSeInfisc>("CancelarNota_ViaProxy");
    Adicionar<TzunNumeroDaChaveInfisc>("NumeroDaChave");
  }
};

const RegistroDeColecao<TzunInfiscCollection> registro{"INFISC"};

}  // namespace
}  // namespace nfse
