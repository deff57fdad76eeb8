/*
 * Wraps the component's own commands for hosts that work through the proxy interface. A proxy
 * command translates its parameters, runs the inner command named by RetornaNomeComando(), and
 * reduces the answer to a protocol, a message or a small XML with a header. The inner command is
 * an object held by the TzunCustomNFSe, so parameters set on it before ExecutarInterno() are still
 * there when it runs, and its log file can be asked for afterwards. The "Cabecalho" entry of the
 * Extras decides whether synchronous sending, batch query and cancellation add their header.
 */
#include "Collections/Abrasf/Proxy.h"

#include "Base/zunNFSeException.h"
#include "Componente/Comandos/zunSOAPItem.h"
#include "Componente/zunCustomNFSe.h"

namespace nfse {
namespace {

// Takes the root element alone, so that what precedes it, such as an XML declaration, does not end
// up inside the wrapper.
Fragmento Raiz(const TzunXPath& documento) { return Fragmento(documento.NoRaiz().Xml()); }

}  // namespace

void TzunProxyItem::PrepararComando(TzunCustomNFSe&, TzunCollectionItem& comando) {
  // Extras are handed on only to a command that registered them.
  if (comando.Parametros().Existe("Extras")) comando.Parametros().DefinirValor("Extras", Param("Extras"));
}

std::string TzunProxyItem::ExecutarInterno(TzunCustomNFSe& nfse, ValoresDeParametros parametros) {
  TzunCollectionItem& comando = nfse.ObterComando(RetornaNomeComando());
  PrepararComando(nfse, comando);
  return comando.Executar(nfse, parametros);
}

// A proxy command is on offer only if its inner command is; a provider without that command raises
// the exception, which counts as a no.
bool TzunProxyItem::Oferecido(TzunCustomNFSe& nfse) {
  try {
    return nfse.ObterComando(RetornaNomeComando()).Oferecido(nfse);
  } catch (const EzunNFSeException&) {
    return false;
  }
}

void TzunProxyItem::CopiarExtras(TzunCollectionItem& comando, std::initializer_list<std::string_view> nomes) {
  // A name missing from the Extras is written as empty, so that no value from an earlier run stays
  // on the command.
  for (const std::string_view nome : nomes) comando.Parametros().DefinirValor(nome, ExtraOu(nome, ""));
}

bool TzunProxyItem::ComCabecalho() { return Ligado(Extra("Cabecalho")); }

std::string TzunProxyItem::ExtrairMensagem(const std::string& resposta) {
  // Unescaping can leave bare ampersands behind, which would make the message unparsable; they are
  // escaped last for that reason.
  return EscaparEComercialSolto(ObterConteudoEscapadoPreservandoBr(ExtrairCorpoSoap(resposta)));
}

TzunXPath TzunProxyItem::MensagemParaCabecalho(TzunCustomNFSe& nfse, const std::string& mensagem) {
  const std::string& delimitador = nfse.ConfiguracoesImpressao().LineDelimiter;
  const std::string quebra = nfse.QuebraDeLinha();
  // A blank line-break text must not be searched for, because every blank in the message would
  // match it. This replacement is the reverse of the one made when the TX2 file was turned into
  // XML.
  const bool trocar = !delimitador.empty() && !platform::IsBlank(quebra);
  return TzunXPath(platform::ReplaceAllIgnoreCase(mensagem, trocar ? quebra : "", delimitador));
}

void TzunEnviar_ProxyNFSeAbrasf::Execute(TzunCustomNFSe& nfse) {
  DefinirResponse(MontarResultado(nfse, ExecutarInterno(nfse, {{"XML", PrepararXmlEnvio(nfse, Param("XML"))}})));
}

std::string TzunEnviar_ProxyNFSeAbrasf::PrepararXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) {
  // Validation needs the plain XML and so comes before escaping, which turns the batch into mere
  // text.
  ValidarXmlLote(nfse, xml);
  if (nfse.ConfiguracoesWebService().EscaparXml) return MontarXmlLote(nfse, Fragmento(CodificarEntidadesXml(xml)));
  // Unescaped, the batch becomes part of the template's document, where a second XML declaration
  // is not allowed.
  return MontarXmlLote(nfse, Fragmento(SemDeclaracaoXml(xml)));
}

void TzunEnviar_ProxyNFSeAbrasf::ValidarXmlLote(TzunCustomNFSe& nfse, const std::string& xml) {
  nfse.ValidarXmlEnviar(xml);
}

Fragmento TzunEnviar_ProxyNFSeAbrasf::MontarXmlLote(TzunCustomNFSe& nfse, const Fragmento& lote) {
  return nfse.PreencherTemplate(RetornaArquivoTemplate(), lote);
}

std::string TzunEnviar_ProxyNFSeAbrasf::MontarResultado(TzunCustomNFSe& nfse, const std::string& resposta) {
  // Only the reading of the answer is rethrown as EzunNFSeException; failures of the call itself
  // have already passed by unchanged.
  std::string valor = RelancarComo<EzunNFSeException>([&] { return ExtrairValorRetorno(resposta); });
  return RetornoValido(valor) ? valor : ResultadoDeFalha(nfse);
}

std::string TzunEnviar_ProxyNFSeAbrasf::ExtrairValorRetorno(const std::string& resposta) {
  // An answer without a protocol gives an empty value, and RetornoValido() decides about it like
  // any other.
  return LerValorXPath(EscaparEComercialSolto(ObterConteudoEscapadoPreservandoBr(resposta)), ComandoProtocolo())
      .value_or("");
}

std::string TzunEnviar_ProxyNFSeAbrasf::ResultadoDeFalha(TzunCustomNFSe& nfse) {
  // The cast yields null for an inner command that is not a SOAP call. Such a command has no
  // response log, and the host gets "-1" alone instead of "-1;" and the log's path.
  const auto* chamada = dynamic_cast<const TzunSOAPItem*>(&nfse.ObterComando(RetornaNomeComando()));
  return chamada ? "-1;" + chamada->ArquivoLogResposta() : "-1";
}

void TzunEnviarSincrono_ProxyNFSeAbrasf::Execute(TzunCustomNFSe& nfse) {
  TzunParams& parametros = nfse.ObterComando(RetornaNomeComando()).Parametros();
  const bool marcar = MarcaEnvioSincrono() && parametros.Existe("EnvioSincrono");
  // Has to stay a named local: it lives until the base call has returned or thrown. It receives
  // null when the provider does not mark synchronous sending or the command has no such parameter.
  const ModoSincrono modo(marcar ? &parametros : nullptr);
  TzunEnviar_ProxyNFSeAbrasf::Execute(nfse);
}

std::string TzunEnviarSincrono_ProxyNFSeAbrasf::MontarResultadoSincrono(TzunCustomNFSe& nfse,
                                                                        const std::string& resposta) {
  const std::string mensagem = TratarRetornoSincrono(resposta);
  return EnvioRejeitado(mensagem) ? ResultadoDeFalha(nfse) : MontarCabecalhoSincrono(nfse, mensagem);
}

bool TzunEnviarSincrono_ProxyNFSeAbrasf::EnvioRejeitado(const std::string& mensagem) {
  // The presence of an error code is enough; its text is not looked at.
  return LerValorXPath(mensagem, ComandoCodigoErro()).has_value();
}

std::string TzunEnviarSincrono_ProxyNFSeAbrasf::MontarCabecalhoSincrono(TzunCustomNFSe& nfse,
                                                                        const std::string& mensagem) {
  if (!ComCabecalho()) return mensagem;
  const TzunXPath documento = MensagemParaCabecalho(nfse, mensagem);
  // The note number is tested first, so a message with both a note and an error code counts as one
  // with notes.
  const SituacaoDoLote lote = documento.No(ComandoNumeroNfse())   ? SituacaoDoLote::ComNotas()
                              : documento.No(ComandoCodigoErro()) ? SituacaoDoLote::ComErros()
                                                                  : SituacaoDoLote::Indefinida();
  return Preencher(
      "<EnviarLoteSincrono><Header><TipoRetorno>%s</TipoRetorno></Header>"
      "<EnvioLoteSincrono>%s</EnvioLoteSincrono></EnviarLoteSincrono>",
      lote.tipo_retorno, Raiz(documento));
}

std::string TzunConsultaBase_ProxyNFSeAbrasf::ConsultarPorProtocolo(TzunCustomNFSe& nfse, const std::string& protocolo,
                                                                    bool escapado) {
  // The query goes through the proxy command rather than the plain one, so the same Extras apply
  // to it, "Cabecalho" included.
  const std::string lote = nfse.ObterComando("ConsultarLote_ViaProxy")
                               .Executar(nfse, {{"Protocolo", protocolo}, {"Extras", Param("Extras")}});
  return RelancarComo<EzunNFSeException>([&] { return ExtrairResultado(lote, escapado); });
}

std::string TzunConsultaBase_ProxyNFSeAbrasf::ExtrairResultado(const std::string& resposta, bool escapado) {
  const std::string corpo = ExtrairCorpoSoap(resposta);
  // The escaped form is undone for the selection and restored on the result, so the host gets the
  // kind of text that it asked for.
  const TzunXPath lote(escapado ? ObterConteudoEscapado(corpo) : corpo);
  const std::string resultado = Preencher(RetornaFormatoResultado(), Fragmento(lote.No(ComandoResultado()).Xml()));
  return escapado ? CodificarEntidadesXml(resultado) : resultado;
}

void TzunConsultarLote_ProxyNFSeAbrasf::Execute(TzunCustomNFSe& nfse) {
  DefinirResponse(MontarResultadoConsultaLote(nfse, ExecutarInterno(nfse, {{"Protocolo", Param("Protocolo")}})));
}

std::string TzunConsultarLote_ProxyNFSeAbrasf::TratarRetornoLote(const std::string& resposta) {
  std::string mensagem = ExtrairMensagem(resposta);
  // Hosts expect the escaped line breaks of a batch's notes escaped once more.
  for (const std::string_view quebra : {"&lt;br&gt;", "&lt;br /&gt;", "&lt;/br&gt;"}) {
    // "&lt;br&gt;" becomes "&amp;lt;br&amp;gt;". Upper-case variants match too and come out in
    // lower case. A replaced text no longer contains "&lt;", so the later passes leave it alone.
    mensagem = platform::ReplaceAllIgnoreCase(mensagem, quebra, CodificarEntidadesXml(quebra));
  }
  return mensagem;
}

std::string TzunConsultarLote_ProxyNFSeAbrasf::MontarResultadoConsultaLote(TzunCustomNFSe& nfse,
                                                                           const std::string& resposta) {
  std::string mensagem = TratarRetornoLote(resposta);
  if (!ComCabecalho()) return mensagem;
  // The header is built from a copy with the host's line delimiter; without a header the message
  // is returned as TratarRetornoLote() left it.
  const TzunXPath documento = MensagemParaCabecalho(nfse, mensagem);
  const SituacaoDoLote lote = ClassificarLote(nfse, documento);
  return Preencher(
      "<ConsultarLote><Header><TipoRetorno>%s</TipoRetorno><SituacaoLote>%s</SituacaoLote>%s</Header>"
      "<ConsultaLote>%s</ConsultaLote></ConsultarLote>",
      lote.tipo_retorno, lote.situacao, MontarNotasCanceladas(documento), Raiz(documento));
}

SituacaoDoLote TzunConsultarLote_ProxyNFSeAbrasf::ClassificarLote(TzunCustomNFSe&, const TzunXPath& mensagem) {
  // Notes outweigh errors here as well. Only a message without a note has its first error code
  // classified, and one with neither stays undefined.
  if (mensagem.No(ComandoNumeroNfse())) return SituacaoDoLote::ComNotas();
  const Node erro = mensagem.No(ComandoCodigoErro());
  return erro ? ClassificarErro(platform::Trim(erro.Text())) : SituacaoDoLote::Indefinida();
}

Fragmento TzunConsultarLote_ProxyNFSeAbrasf::MontarNotasCanceladas(const TzunXPath& mensagem) {
  Fragmento numeros;
  for (const Node numero : mensagem.Nos(ComandoNotasCanceladas())) {
    numeros += Preencher("<NumeroNfse>%s</NumeroNfse>", platform::Trim(numero.Text()));
  }
  // Without cancelled notes the result is empty, so the header has no NotasCanceladas element at
  // all.
  return numeros.Vazio() ? numeros : Preencher("<NotasCanceladas>%s</NotasCanceladas>", numeros);
}

std::string TzunConsultarLote_ProxyNFSeAbrasf::ConsultarSituacaoLote(TzunCustomNFSe& nfse, const TzunXPath&) {
  TzunCollectionItem& comando = nfse.ObterComando("ConsultarSituacaoLoteRPS");
  // ExecutarInterno() would run the command of RetornaNomeComando(), so this second command is
  // prepared and run by hand.
  PrepararComando(nfse, comando);
  const std::string resposta = comando.Executar(nfse, {{"Protocolo", Param("Protocolo")}});
  return LerValorXPath(ExtrairMensagem(resposta), ComandoSituacaoLote()).value_or("");
}

void TzunConsultarNota_ProxyNFSeAbrasf::Execute(TzunCustomNFSe& nfse) {
  // The host's "NumeroNota" is the inner command's "NumeroNFSe"; an empty one is refused before
  // anything is sent.
  DefinirResponse(ExecutarInterno(nfse, {{"NumeroNFSe", ParamObrigatorio("NumeroNota")}}));
}

void TzunConsultarNFSePorRPS_ProxyNFSeAbrasf::Execute(TzunCustomNFSe& nfse) {
  DefinirResponse(ExecutarInterno(
      nfse, {{"NumeroRPS", Param("NumeroRPS")}, {"SerieRPS", Param("SerieRPS")}, {"TipoRPS", Param("TipoRPS")}}));
}

void TzunCancelarNota_ProxyNFSeAbrasf::Execute(TzunCustomNFSe& nfse) {
  // These values go straight onto the inner command, which is why ExecutarInterno() is then given
  // none. Both calls must obtain the same command object.
  PreencherParametrosCancelamento(nfse, nfse.ObterComando(RetornaNomeComando()).Parametros());
  DefinirResponse(MontarResultadoCancelamento(nfse, ExecutarInterno(nfse, {})));
}

std::string TzunCancelarNota_ProxyNFSeAbrasf::ObterValorChave(size_t parte, const std::string& falta) {
  // Parts count from 0: in "15_A_2" part 1 is "A", and part 3 throws with the caller's text.
  const std::vector<std::string> partes = platform::Split(Param("ChaveNota"), '_');
  if (parte >= partes.size()) throw EzunNFSeException(falta);
  return platform::Trim(partes[parte]);
}

void TzunCancelarNota_ProxyNFSeAbrasf::PreencherParametrosCancelamento(TzunCustomNFSe& nfse, TzunParams& parametros) {
  parametros.DefinirValores({{"NumeroNFSe", ObterNumeroNFSe()},
                             {"CodigoMunicipioIBGE", ObterCodigoMunicipioIBGE(nfse)},
                             {"CodigoCancelamento", ObterCodigoCancelamento()}});
}

std::string TzunCancelarNota_ProxyNFSeAbrasf::MontarResultadoCancelamento(TzunCustomNFSe& nfse,
                                                                          const std::string& resposta) {
  if (!ComCabecalho()) return resposta;
  const TzunXPath mensagem(ExtrairMensagem(ExtrairCorpoSoap(resposta)));
  // Services that refuse may echo the order too, which then confirms nothing.
  const bool eco_de_recusa = mensagem.No("//InfPedidoCancelamento") && mensagem.No(ComandoCodigoErro());
  // The order matters: an echoed order with an error code is a refusal whatever the success path
  // finds. Otherwise a confirmation wins over an error, and an answer with neither gives
  // "undefined". Obs is filled only for a refusal.
  const bool cancelada = !eco_de_recusa && VerificarCancelamento(nfse, mensagem);
  const bool recusada = !cancelada && (eco_de_recusa || VerificarErro(mensagem));
  return Preencher(
      "<CancelarNota><Header><Cancelada>%s</Cancelada><Obs>%s</Obs></Header>"
      "<Cancelamento>%s</Cancelamento></CancelarNota>",
      cancelada ? "true" : (recusada ? "false" : "undefined"), recusada ? ObterMensagemErro(mensagem) : "",
      Raiz(mensagem));
}

bool TzunCancelarNota_ProxyNFSeAbrasf::VerificarCancelamento(TzunCustomNFSe&, const TzunXPath& mensagem) {
  return static_cast<bool>(mensagem.No(ComandoSucessoCancelamento()));
}

bool TzunCancelarNota_ProxyNFSeAbrasf::VerificarErro(const TzunXPath& mensagem) {
  return static_cast<bool>(mensagem.No(ComandoErroCancelamento()));
}

}  // namespace nfse
