// The provider "SIL": nfd records in a tbnfd list, with a user's CPF and a password hash in every request. It has no
// test servers.

#include "Base/zunHashUtils.h"
#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

using SemHomologacaoSIL = Motivo<EzunNFSeProxyException,
                                 "Não existem servidores de Homologação para esse município.\r\n"
                                 "Para testar a comunicação, utilize as seguintes configurações:\r\n"
                                 "Componente NFSe: Ambiente=1 ou NFSe.Ambiente = akProducao\r\n"
                                 "TX2: InscricaoMunicipalEmissor=123456 e CodAtividade=107\r\n"
                                 "Kit: InscricaoMunicipalPrestador=123456 e CodigoTributacaoMunicipio=107\r\n"
                                 "Extras: CpfUsuario=99999999999;Senha=1234 ou Login=99999999999;Senha=1234 ou "
                                 "CpfUsuario=99999999999;HashSenha=cRDtpNCeBiql5KOQsKVyrA0sAiA=">;

// The direct commands call this before they build a request. The proxy commands for sending and
// for consulting a batch reach the same message through SoEmProducao.
void RecusarHomologacao(TzunCustomNFSe& nfse) {
  if (nfse.Ambiente() == akHomologacao) SemHomologacaoSIL::Lancar();
}

// The hash is the Base64 text of a SHA-1 digest: 20 bytes, hence 28 characters. The order of the
// fields matters, because LerCredenciaisSIL fills them by position.
struct CredenciaisSIL {
  std::string usuario;
  std::string hash_senha;
};

// CpfUsuario wins when both names are given; Login is read only when the first is empty.
std::string LerUsuarioSIL(std::string_view extras) {
  const std::string cpf = LerExtra(extras, "CpfUsuario");
  return cpf.empty() ? LerExtra(extras, "Login") : cpf;
}

// Returns a user and a hash that are both filled, or throws, so callers need no check of their
// own. With "Login=99999999999;Senha=1234" the user comes from Login, and 1234 is hashed because
// there is no HashSenha.
CredenciaisSIL LerCredenciaisSIL(std::string_view extras) {
  CredenciaisSIL credenciais{LerUsuarioSIL(extras), LerExtra(extras, "HashSenha")};
  const std::string senha = LerExtra(extras, "Senha");
  // A hash given by the caller takes precedence, and Senha is then ignored.
  if (credenciais.hash_senha.empty() && !senha.empty()) credenciais.hash_senha = Sha1Base64(senha);
  if (credenciais.usuario.empty() || credenciais.hash_senha.empty()) {
    throw EzunNFSeCheckParams(
        "Para cidades padrão SIL é necessário incluir os parâmetros Extras CpfUsuario e Senha.\r\n"
        "Exemplo: CpfUsuario=99999999999;Senha=1234 ou Login=99999999999;Senha=1234 ou "
        "CpfUsuario=99999999999;HashSenha=cRDtpNCeBiql5KOQsKVyrA0sAiA=");
  }
  return credenciais;
}

template <class Base>
using ComHashOculto = ComSegredos<Base, "hashSenha">;

// The protocol is the receipt's XML or, for a host that asks so, its four values joined by "_".
bool ProtocoloSimplificado(std::string_view extras) {
  // Just these two spellings turn the short form on; "1" or "TRUE" leaves the full receipt in use.
  const std::string valor = LerExtra(extras, "ProtocoloSimplificado");
  return valor == "True" || valor == "true";
}

class TzunEnviarLoteRPSSIL : public ComHashOculto<ComExtras<TzunEnviarLoteRPSAbrasf>> {
  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    // The test environment is refused first, so the caller learns of it before any complaint about
    // credentials.
    RecusarHomologacao(nfse);
    const auto [usuario, hash_senha] = LerCredenciaisSIL(Param("Extras"));
    return nfse.PreencherTemplate("RecepcionarLoteRps.xml", usuario, hash_senha, CodigoIBGECidade(nfse),
                                  Fragmento(xml));
  }
  std::vector<std::string> ComandosIdentificador() override { return {}; }
  // The mere presence of a codrecibo element means that the batch was accepted; its content is not
  // examined here.
  bool LoteAceito(const TzunXPath& retorno) override { return static_cast<bool>(retorno.No("//codrecibo")); }
  std::string ComandoRpsEnviados() override { return "//nfd"; }
  // Registration 123456, number 10 and series 7 give "123456_10_7". ChaveDoRps in the register
  // class reads the same three fields in the same order, and the two have to change together for a
  // note to find its RPS.
  std::string ChaveDoRps(Node rps) override {
    return platform::Join({ValorDaChave(rps, "inscricaomunicipalemissor"), ValorDaChave(rps, "numerort"),
                           ValorDaChave(rps, "codigoseriert")},
                          "_");
  }
};

class TzunConsultarLoteRpsSIL
    : public ComHashOculto<ComIdentificador<ComExtras<TzunConsultarLoteRpsAbrasf>, "//codrecibo">> {
  // The receipt is built only to have the protocol checked, and the result is dropped. MontarCorpo
  // builds it again for the request.
  void VerificarParametros(TzunCustomNFSe& nfse) override {
    RecusarHomologacao(nfse);
    MontarRecibo(nfse);
  }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const auto [usuario, hash_senha] = LerCredenciaisSIL(Param("Extras"));
    return nfse.PreencherTemplate("NfdSaida.xml", usuario, hash_senha, nfse.InscricaoMunicipal(), MontarRecibo(nfse));
  }

  // Accepts either form of the protocol and returns the receipt as XML.
  Fragmento MontarRecibo(TzunCustomNFSe& nfse) {
    std::string protocolo = ParamObrigatorio("Protocolo");
    if (ProtocoloSimplificado(Param("Extras"))) {
      // The four parts are in the order in which MontarProtocoloSimplificado joins them: receipt
      // code, date and time, number of notes, city code. "1_2_3" has three parts and is refused;
      // parts after the fourth are ignored.
      const std::vector<std::string> partes = platform::Split(protocolo, '_');
      if (partes.size() < 4) throw EzunNFSeCheckParams("Parâmetro inválido: ProtocoloSimplificado");
      protocolo = nfse.PreencherTemplate("ProtocoloSimplificado.xml", partes[0], partes[1], partes[2], partes[3]);
    }
    // Checked after the conversion, so a receipt rebuilt from the short form and one given in full
    // pass the same test.
    if (!XmlBemFormado(protocolo)) throw EzunNFSeProxyException("Protocolo Inválido");
    // Only the root element goes into the request, because an XML declaration cannot stand in the
    // middle of another document.
    return Fragmento(ObterXmlRaiz(protocolo));
  }
};

// Answers with the address of the note's page.
class TzunConsultarNFSeSIL : public TzunConsultarNFSeAbrasf {
  void RegisterParams() override { Registrar({"NumeroNota", "Extras"}); }
  std::string ComandoNumeroNfse() override { return "//numeroNfd"; }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    // VerificarParametros is not overridden in this class, so the test environment is refused
    // here, before the address is built.
    RecusarHomologacao(nfse);
    // The city and the registration come from the component unless the Extras give others, and the
    // series is "7" when none is named. No credentials are needed.
    return nfse.PreencherTemplate("UrlNfd.xml", ExtraOu("CodigoMunicipio", CodigoIBGECidade(nfse)), Param("NumeroNota"),
                                  ExtraOu("Serie", "7"), ExtraOu("InscricaoMunicipal", nfse.InscricaoMunicipal()));
  }
};

// The request contains an nfd of its own, signed by the collection's signing command before it
// goes into the outer template.
class TzunCancelarNfseSIL : public ComHashOculto<TzunCancelarNFSeAbrasf> {
  void RegisterParams() override {
    Registrar({"NumeroNFSe", "inscricaomunicipalemissor", "motivocancelamento", "datacancelamento", "cpfUsuario",
               "hashSenha"});
  }
  std::string ComandoIdentificadorCancelamento() override { return "//numeronf"; }

  void VerificarParametros(TzunCustomNFSe& nfse) override {
    RecusarHomologacao(nfse);
    // User and hash arrive ready as parameters; unlike the other commands, this one does not take
    // them from the Extras.
    for (const std::string_view nome : {"NumeroNFSe", "cpfUsuario", "hashSenha"}) ParamObrigatorio(nome);
    // Called only for its exception, when neither the parameter nor the component has a
    // registration.
    Inscricao(nfse);
  }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), Param("cpfUsuario"), Param("hashSenha"),
                                  MontarPedido(nfse));
  }

  Fragmento MontarPedido(TzunCustomNFSe& nfse) override {
    // Compacting comes before signing, since removing white space from signed content would change
    // its digest.
    const std::string pedido =
        CompactarXml(nfse.PreencherTemplate("PedidoCancelamento.xml", Inscricao(nfse), Param("NumeroNFSe"),
                                            Param("motivocancelamento"), Param("datacancelamento"))
                         .Xml());
    // The signer is looked up by name, so the cancellation depends on that command being
    // registered and on its accepting ElementoAssinar.
    TzunCollectionItem& assinar = nfse.ObterComando("AssinarXML_ViaProxy");
    // The command keeps its parameters, and the next batch must be signed on its own element.
    const auto restaurar = [&] { assinar.Parametros().DefinirValor("ElementoAssinar", ""); };
    // The parameter is reset on success and on failure alike. Left at "nfd" it would carry over to
    // the next batch; emptied, it makes the signer fall back to "tbnfd". The exception continues
    // unchanged.
    try {
      assinar.Executar(nfse, {{"XML", pedido}, {"ElementoAssinar", "nfd"}});
    } catch (...) {
      restaurar();
      throw;
    }
    restaurar();
    // The signed text is used as the signer left it, because any rewriting could break the
    // signature.
    return Fragmento(assinar.ResponseIntacta());
  }

  // The parameter takes precedence, and the component's registration stands in for it when
  // missing.
  std::string Inscricao(TzunCustomNFSe& nfse) {
    return ParamObrigatorio("inscricaomunicipalemissor", nfse.InscricaoMunicipal());
  }
};

using TzunGerarXMLPorTX2_ProxyNFSeSIL = ComRpsEm<TzunGerarXMLPorTX2_ProxyNFSeAbrasf, "//nfd">;

// Signs the batch element by default and another one on request, as TzunCancelarNfseSIL does for
// its single nfd.
class TzunAssinar_ProxyNFSeSIL : public ComParametros<TzunAssinar_ProxyNFSeAbrasf, "ElementoAssinar"> {
  void Execute(TzunCustomNFSe& nfse) override {
    // The whole body runs inside the wrapper, so a missing XML parameter is reported as a
    // signature error too, with the same prefix.
    RelancarComo<EzunNFSeSignatureException>(
        [&] {
          // Accents are treated before signing; done afterwards, this would alter the content the
          // signature covers.
          const std::string xml = TratarAcentos(ParamObrigatorio("XML"), nfse.RemoverAcentos());
          DefinirResponse(AssinarComOlmarc(nfse, xml, ParamObrigatorio("ElementoAssinar", "tbnfd"), ""));
        },
        "Erro ao assinar o xml: ");
  }
};

class TzunEnviar_ProxyNFSeSIL
    : public SoEmProducao<SemPreparo<ComParametros<TzunEnviar_ProxyNFSeAbrasf, "ProtocoloSimplificado">>,
                          SemHomologacaoSIL> {
  std::string ExtrairValorRetorno(const std::string& resposta) override {
    TzunXPath mensagem;
    // The message counts as a receipt only if its root is an nfd containing recibo/codrecibo. Text
    // that is not XML gives an empty string, which MontarResultado reports as a failure.
    return mensagem.TentarCarregarXml(ExtrairMensagem(resposta)) ? mensagem.No("/nfd[recibo/codrecibo]").Xml() : "";
  }

  std::string MontarResultado(TzunCustomNFSe& nfse, const std::string& resposta) override {
    const std::string recibo = ExtrairValorRetorno(resposta);
    if (recibo.empty()) return ResultadoDeFalha(nfse);
    // The form is chosen by the same Extra that MontarRecibo consults later, so a host has to keep
    // the setting between sending and consulting.
    return ProtocoloSimplificado(Param("Extras")) ? MontarProtocoloSimplificado(TzunXPath(recibo)) : recibo;
  }

  static std::string MontarProtocoloSimplificado(const TzunXPath& recibo) {
    std::vector<std::string> partes;
    for (const std::string_view comando : {"//codrecibo", "//datahora", "//numeronotas", "//codmunicipio"}) {
      // emplace_back returns the element just added, so each value is stored and tested in one
      // step. One blank value gives an empty protocol instead of one with a gap, such as "1__3_4".
      if (platform::IsBlank(partes.emplace_back(recibo.No(comando).Text()))) return {};
    }
    return platform::Join(partes, "_");
  }
};

class TzunConsultarLote_ProxyNFSeSIL : public SoEmProducao<TzunConsultarLote_ProxyNFSeAbrasf, SemHomologacaoSIL> {
  std::string ComandoNumeroNfse() override { return "//NOTA_FISCAL/NumeroNota"; }
  // The text has to equal this message entirely; a return that merely contains it is not selected.
  std::string ComandoCodigoErro() override { return "//return[. = 'Erro: Nota fiscal eletrônica não localizada.']"; }
  // Cancelled notes are recognized by their NaturezaOperacao, and the path ends at the number, as
  // in ComandoNumeroNfse.
  std::string ComandoNotasCanceladas() override { return "//nfdok//*[NaturezaOperacao = 'Anulada']/NumeroNota"; }
};

class TzunCancelarNota_ProxyNFSeSIL : public TzunCancelarNota_ProxyNFSeAbrasf {
  void Execute(TzunCustomNFSe& nfse) override {
    const std::string cidade = CodigoIBGECidade(nfse);
    // The cities that offer cancellation, by IBGE code and compared as text. For any other city
    // the command throws without sending a request, so supporting a new one means adding its code
    // here.
    for (const std::string_view oferece : {"3506508", "3551702", "3522505", "3534708", "3503901", "3513504", "3523107",
                                           "3205002", "3529302", "3522703"}) {
      if (cidade == oferece) return TzunCancelarNota_ProxyNFSeAbrasf::Execute(nfse);
    }
    NaoSuportada::Lancar();
  }

  // Turns the Extras into the parameters that TzunCancelarNfseSIL registers, and the names have to
  // match its list. A plain password is already hashed at this point, so the cancellation receives
  // only the hash.
  void PreencherParametrosCancelamento(TzunCustomNFSe& nfse, TzunParams& parametros) override {
    const auto [usuario, hash_senha] = LerCredenciaisSIL(Param("Extras"));
    parametros.DefinirValores({{"NumeroNFSe", ObterNumeroNFSe()},
                               {"cpfUsuario", usuario},
                               {"hashSenha", hash_senha},
                               {"inscricaomunicipalemissor", nfse.InscricaoMunicipal()},
                               {"motivocancelamento", Extra("motivocancelamento")},
                               {"datacancelamento", Extra("datacancelamento")}});
  }

  // Looks for the phrase anywhere in the return, so text around it does not matter. The error path
  // below works in the same way with "Erro:".
  std::string ComandoSucessoCancelamento() override {
    return "//return[contains(., 'Nota fiscal cancelada com sucesso')]";
  }
  std::string ComandoErroCancelamento() override { return "//return[contains(., 'Erro:')]"; }
  std::string ComandoMensagemErro() override { return "//return"; }
};

class TzunRetornaCampoComumSIL : public TzunRetornaCampoComumAbrasf {
  // A document may hold sent records (nfd) or issued notes (nfdok). Fields known to both are a
  // union of two paths, in which the half for the absent kind selects nothing. An empty path means
  // that the field is not available.
  std::string ComandoCampoComum(TzunCampoComum campo) override {
    const std::string rps = Enesimo("nfd");
    const std::string nota = Enesimo("nfdok");
    switch (campo) {
      case cacNumeroRps:
        return rps + "/numerort";
      case cacSerieRps:
        return rps + "/codigoseriert";
      case cacNumeroNFSe:
        return nota + "//NumeroNota";
      case cacCpfCnpjTomador:
        return rps + "/cpfcnpjtomador|" + nota + "//ClienteCNPJCPF";
      case cacNomeTomador:
        return rps + "/razaotomador|" + nota + "//ClienteNomeRazaoSocial";
      case cacDataAutorizacao:
        return nota + "//DataEmissao";
      default:
        return {};
    }
  }
};

class TzunGerarRegisterXmlNFSeSIL : public ComEmitente<TzunGerarRegisterXmlNFSeAbrasf> {
  std::string ComandoNodeRps() override { return "//nfd"; }
  std::string ComandoNodeNfse() override { return "//nfdok"; }
  // Keeps the nfdok itself when it has a NOTA_FISCAL inside and selects nothing otherwise, so an
  // empty answer does not become a note.
  std::string ComandoLocalizarNfse() override { return "self::*[.//NOTA_FISCAL]"; }
  // A receipt is an nfd as well, as the sending command shows; requiring numerort leaves just the
  // records of an RPS.
  std::string ComandoLocalizarRps() override { return "//nfd[numerort]"; }

  // A note names the issuer's registration only in its letterhead, as the third item of the fourth line.
  ChaveRps ChaveDaNfse(TzunCustomNFSe&, Node nota) override {
    ChaveRps chave =
        LerCampos(nota.Descendant("NOTA_FISCAL"), {"//TimbreContribuinteLinha4", "//NumeroRps", "//CodigoSerie"});
    // A line such as "A, B, 123456" splits into three items, and the third, trimmed, becomes the
    // registration. With fewer items it stays empty, the key is incomplete, and AdicionarRps may
    // have to search in another way.
    const std::vector<std::string> timbre = platform::Split(chave[0], ',');
    chave[0] = timbre.size() > 2 ? platform::Trim(timbre[2]) : "";
    return chave;
  }
  // The order has to follow ChaveDaNfse, where the registration also comes first, then the number
  // and the series.
  ChaveRps ChaveDoRps(Node rps) override {
    return LerCampos(rps, {"/inscricaomunicipalemissor", "/numerort", "/codigoseriert"});
  }

  void AdicionarRps(std::string& registro, TzunCustomNFSe& nfse, Node nota, const std::string& rps_log_envio) override {
    // The search by the full key comes first. Only when it finds nothing and there is a log does
    // RpsSemChave try with less, and its result then needs the tbnfd wrapper and the line break
    // conversion made here.
    const std::string rps = ObterXmlRpsEnviado(nfse, nota, rps_log_envio);
    const bool procurar = rps.empty() && !rps_log_envio.empty();
    registro += procurar ? ConverterQuebrasDeLinha(nfse, EmElemento("tbnfd", RpsSemChave(nota, rps_log_envio))) : rps;
  }

  // For a note whose key is incomplete: the RPS of its number, or the log's only RPS when it names none.
  std::string RpsSemChave(Node nota, const std::string& log) {
    // This index uses the number alone, without registration or series, so it can find what the
    // full key cannot.
    por_numero_.AbrirTexto(log, {ComandoLocalizarRps(), [](Node rps) { return LerCampos(rps, {"/numerort"}); }});
    const ChaveRps numero = LerCampos(nota, {"//NOTA_FISCAL//NumeroRps"});
    const std::vector<Node>& todos = por_numero_.Todos();
    // A note that names an RPS is looked up by that number, even when the log has only one record,
    // so a different RPS is not attached to it.
    if (!numero[0].empty() || todos.empty()) return SemNamespaces(LocalizarRpsNoLog(por_numero_, numero));
    // With no number, a log of one nfd leaves no doubt about the answer. With two or more,
    // choosing would be a guess, so the result is empty.
    return todos.size() == 1 ? SemNamespaces(todos.front()) : "";
  }

  // Kept apart from the search by full key, because its entries have one part and those of
  // ChaveDoRps have three.
  IndiceDeRps por_numero_;
};

class TzunSILCollection : public TzunNFSeCollection {
  // The protocol is a receipt of some 200 characters, or a short one where the Extras ask for it.
  TamanhosDaNota Tamanhos() const override { return {.protocolo = 0}; }
  void RegistrarComandos() override {
    Adicionar<TzunEnviarLoteRPSSIL>("EnviarLoteRPS");
    Adicionar<TzunConsultarLoteRpsSIL>("ConsultarLoteRPS");
    Adicionar<TzunConsultarNFSeSIL>("ConsultarNFSe");
    Adicionar<TzunCancelarNfseSIL>("CancelarNFSe");
    Adicionar<TzunGerarRegisterXmlNFSeSIL>("GerarRegisterXml");
    Adicionar<TzunRetornaCampoComumSIL>("RetornaCampoComum");
    Adicionar<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Adicionar<TzunCorrigeXmlAbrasf>("CorrigirXml");
    Adicionar<TzunExtractEscapedContentAbrasf>("ExtractEscapedContent");
    Adicionar<TzunRetornaChaveAbrasf>("RetornaChave");
    Adicionar<TzunGerarXMLPorTX2_ProxyNFSeSIL>("GerarXMLPorTX2_ViaProxy");
    // TzunCancelarNfseSIL also signs through this command, so replacing it affects cancellations
    // as well as batches.
    Adicionar<TzunAssinar_ProxyNFSeSIL>("AssinarXML_ViaProxy");
    Adicionar<TzunEnviar_ProxyNFSeSIL>("Enviar_ViaProxy");
    // There is no synchronous send here; a batch goes through Enviar_ViaProxy, and its receipt is
    // the protocol for ConsultarLote_ViaProxy.
    Adicionar<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
    Adicionar<TzunConsultarLote_ProxyNFSeSIL>("ConsultarLote_ViaProxy");
    Adicionar<TzunConsultarNFSeSIL>("ConsultarNota_ViaProxy");
    Adicionar<Recusa<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>>("ConsultarNFSePorRPS_ViaProxy");
    Adicionar<TzunCancelarNota_ProxyNFSeSIL>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunSILCollection> registro{"SIL"};

}  // namespace
}  // namespace nfse
