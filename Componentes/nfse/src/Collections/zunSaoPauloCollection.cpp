/*
 * Generates, signs and sends batches of RPS, makes the consultations and cancellations, and
 * prepares the answers for the proxy and for printing. Generation reserves a place for a signature
 * in each RPS; "AssinarXML" fills it through the command "GerarAssinaturaAdicional" and then signs
 * the batch, and the send puts the result in a SOAP envelope. For the other requests MontarPedido
 * builds the content, which a shared MontarXMLEnvio signs and wraps. The proxy commands translate
 * their general parameters into those of these requests. Signature texts depend on exact widths
 * and order, and later steps must not alter signed text.
 */
#include "Collections/zunSaoPauloCollection.h"

#include <algorithm>

#include "brunex/zunBrunex.h"
#include "olmarc/Olmarc.h"

namespace nfse {
namespace {

// Shared by both signature texts and by the keys that match a note with its RPS, so that 1234567
// becomes 01234567 in all of them.
constexpr size_t kLarguraDaInscricao = 8;

// The parameters of an RPS's signature, each named after the element that gives it.
constexpr std::string_view kCamposAssinados[] = {
    "InscricaoPrestador", "SerieRPS",      "NumeroRPS",     "DataEmissao",   "TributacaoRPS", "StatusRPS",
    "ISSRetido",          "ValorServicos", "ValorDeducoes", "CodigoServico", "CPFCNPJTomador"};

// Being noreturn, it can end a function that must return a value, as in the catch of
// FormatarCentavos.
[[noreturn]] void RecusarValor(std::string_view parametro) {
  throw EzunNFSeCollectionException("Valor inválido para o parâmetro {}", parametro);
}

// The template around a value; nothing without one.
Fragmento SeInformado(TzunCustomNFSe& nfse, std::string_view arquivo, const std::string& valor) {
  return valor.empty() ? Fragmento() : nfse.PreencherTemplate(arquivo, valor);
}

// ---- Generating and signing

class TzunGerarXMLPorTX2SaoPaulo : public TzunGerarXMLPorTX2_ProxyNFSeAbrasf {
  std::string ComandoNodeDelimitacao() override { return "//RPS"; }
  // GerarAssinaturasAdicionais fills only RPS that already have an Assinatura element, so the
  // place has to be made here.
  void PrepararDatasetParaGeracaoDeXml(TzunNFSeDataSet& dados) override { ReservarAssinaturas(dados); }
};

class TzunGerarAssinaturaAdicionalCancelamentoSaoPaulo : public TzunGerarAssinaturaAdicionalSaoPaulo {
  void RegisterParams() override { Registrar({"InscricaoPrestador", "NumeroNFe"}); }

  // Replaces the text of the base class, whose Execute then signs it. Registration 1234567 and
  // note 4321 give 01234567 and 000000004321, joined into 20 digits.
  std::string MontarTextoAssinatura() override {
    const std::string inscricao = ComZeros(ParamObrigatorio("InscricaoPrestador"), kLarguraDaInscricao);
    return inscricao + ComZeros(ParamObrigatorio("NumeroNFe"), 12);
  }
};

// "AssinarXML": fills each RPS's signature, then signs the batch. Failures are EzunNFSeSignatureException.
class TzunAssinarXMLSaoPaulo : public TzunAssinarXML {
  void RegisterParams() override { Registrar({"XML", "ElementoXML"}); }
  Elemento TipoElementoLote() override { return Elemento::kPedidoEnvioLoteRPS; }

  void Execute(TzunCustomNFSe& nfse) override {
    RelancarComo<EzunNFSeSignatureException>([&] {
      // Accents go first, so that each text is signed as the municipality will read it.
      const TzunXPath lote(TratarAcentos(CompactarXml(ParamObrigatorio("XML")), nfse.RemoverAcentos()));
      GerarAssinaturasAdicionais(nfse, lote);
      // The text is taken only after the RPS signatures were written into the document, because
      // the signature of the batch covers them too.
      std::string xml = lote.ObterXml();
      AssinarRpsELote(xml, nfse);
      DefinirResponse(std::move(xml));
    });
  }

  // Copies the signed fields of each RPS into the command and stores its answer in that RPS. The
  // document is edited in place, and an RPS without an Assinatura element is skipped.
  static void GerarAssinaturasAdicionais(TzunCustomNFSe& nfse, const TzunXPath& lote) {
    TzunCollectionItem& gerar = nfse.ObterComando("GerarAssinaturaAdicional");
    for (const Node rps : lote.Nos("//RPS[.//Assinatura]")) {
      // One command object serves the whole batch, so every field is set for every RPS; one left
      // out would keep the value of the RPS before.
      for (const std::string_view nome : kCamposAssinados) gerar.Parametros().DefinirValor(nome, ValorDe(rps, nome));
      rps.Descendant("Assinatura").SetText(gerar.Executar(nfse));
    }
  }
};

// ---- Proxy commands

// The test service accepts a batch under the number 0.
class TzunEnviar_ProxyNFSeSaoPaulo : public TzunEnviar_ProxyNFSeModeloSaoPaulo {
  void Execute(TzunCustomNFSe& nfse) override {
    // RetornoValido does not receive the component, so the environment is stored before the base
    // class runs and asks for it.
    ambiente_ = nfse.Ambiente();
    TzunEnviar_ProxyNFSeModeloSaoPaulo::Execute(nfse);
  }

  // In the test environment a returned "0" counts as a valid answer and only an empty one does
  // not; in production the rule of the base class holds.
  bool RetornoValido(const std::string& valor) override {
    return ambiente_ == akHomologacao ? !valor.empty() : TzunEnviar_ProxyNFSeModeloSaoPaulo::RetornoValido(valor);
  }

  TAmbienteKind ambiente_ = akProducao;
};

class TzunConsultarLote_ProxyNFSeSaoPaulo : public TzunConsultarLotePorSucesso {
  std::string ComandoNotasCanceladas() override { return "//NFe[StatusNFe = 'C']/ChaveNFe/NumeroNFe"; }

  // The caller's protocol is passed on as the batch number, which is what this consultation asks
  // by.
  void Execute(TzunCustomNFSe& nfse) override {
    DefinirResponse(MontarResultadoConsultaLote(nfse, ExecutarInterno(nfse, {{"NumeroLote", Param("Protocolo")}})));
  }
};

class TzunConsultarNota_ProxyNFSeSaoPaulo : public TzunConsultarNota_ProxyNFSeAbrasf {
  std::string RetornaNomeComando() override { return "ConsultaNFe"; }

  // The RPS parameters are blanked explicitly: ConsultaNFe also serves the consultation by RPS,
  // and it throws when it finds a note together with a complete RPS.
  void Execute(TzunCustomNFSe& nfse) override {
    DefinirResponse(ExecutarInterno(nfse, {{"NumeroNFe", Param("NumeroNota")}, {"NumeroRPS", ""}, {"SerieRPS", ""}}));
  }
};

class TzunConsultarNFSePorRPS_ProxyNFSeSaoPaulo : public TzunConsultarNFSePorRPS_ProxyNFSeAbrasf {
  std::string RetornaNomeComando() override { return "ConsultaNFe"; }

  // The reverse of the consultation by number: here the note is blanked and the RPS filled.
  void Execute(TzunCustomNFSe& nfse) override {
    DefinirResponse(
        ExecutarInterno(nfse, {{"NumeroNFe", ""}, {"NumeroRPS", Param("NumeroRPS")}, {"SerieRPS", Param("SerieRPS")}}));
  }
};

class TzunCancelarNota_ProxyNFSeSaoPaulo : public TzunCancelarNota_ProxyNFSeAbrasf {
  std::string RetornaNomeComando() override { return "CancelamentoNFe"; }
  // A note that was not cancelled may be told by a mere warning, under a header that says Sucesso.
  std::string ComandoSucessoCancelamento() override {
    // Success needs a true Sucesso and a header that is the only child of the answer, so an Alerta
    // or Erro beside it is enough to deny it.
    return std::string("//RetornoCancelamentoNFe[count(*) = 1]/Cabecalho/Sucesso[") + platform::xml::kXPathTrue + "]";
  }
  std::string ComandoErroCancelamento() override { return Eventos() + "//Codigo"; }
  std::string ComandoMensagemErro() override { return Eventos() + "//Descricao"; }
  // Takes warnings and errors alike, whatever the value of Sucesso, provided that the header has
  // one. The code and the message are both read from these elements.
  static std::string Eventos() { return "//RetornoCancelamentoNFe[Cabecalho/Sucesso]//*[self::Alerta or self::Erro]"; }

  void PreencherParametrosCancelamento(TzunCustomNFSe&, TzunParams& parametros) override {
    parametros.DefinirValor("NumeroNFe", ObterNumeroNFSe());
  }
};

class TzunRetornaCampoComumSaoPaulo : public TzunRetornaCampoComumAbrasf {
  // Gives the XPath of one field. The element names in each path cover several kinds of document,
  // since a note, an RPS and a detail of a consultation hold the same data under different
  // parents.
  std::string ComandoCampoComum(TzunCampoComum campo) override {
    const std::string chave_rps = Enesimo("RPS NFe Detalhe ChaveNFeRPS") + "/ChaveRPS";
    const std::string rps_ou_nota = Enesimo("RPS NFe");
    const std::string nota = Enesimo("NFe Detalhe ChaveNFeRPS");
    switch (campo) {
      case cacNumeroRps:
        return chave_rps + "/NumeroRPS";
      case cacSerieRps:
        return chave_rps + "/SerieRPS";
      case cacTipoRps:
        return rps_ou_nota + "/TipoRPS";
      case cacNumeroNFSe:
        return nota + "//NumeroNFe";
      // The parentheses make [last()] count over the whole union in document order, and not
      // separately within each parent.
      case cacCpfCnpjPrestador:
        // A PedidoConsultaCNPJ names its sender too; the taxpayer that it asks about comes last.
        return "((" + Enesimo("NFe") + "/CPFCNPJPrestador|" + Qualquer("Cabecalho InformacoesLote") +
               "/CPFCNPJRemetente|//PedidoConsultaCNPJ/CNPJContribuinte)/*[self::CPF or self::CNPJ])[last()]";
      case cacCpfCnpjTomador:
        return rps_ou_nota + "/CPFCNPJTomador/*[self::CPF or self::CNPJ]";
      case cacNomeTomador:
        return rps_ou_nota + "/RazaoSocialTomador";
      case cacQuantidadeRps:
        return "//QtdRPS";
      // Leaves the switch for the return below it, which also gives the function a result after
      // the last case.
      case cacDataAutorizacao:
        break;
    }
    return nota + "/DataEmissaoNFe";
  }
};

template <class Base>
using ForaDaHomologacao =
    SoEmProducao<Base, Motivo<EzunNFSeCollectionException,
                              "Esta operação não está mais disponível para o ambiente de homologação.">>;

const RegistroDeColecao<TzunSaoPauloCollection> registro{"SaoPaulo"};

}  // namespace

// ---- The signature texts

void TzunGerarAssinaturaAdicionalSaoPaulo::RegisterParams() {
  // Uses the list from which "AssinarXML" fills the command, so the two cannot drift apart.
  for (const std::string_view nome : kCamposAssinados) Parametros().Registrar(nome);
}

// The text comes first, so a bad parameter is reported before the certificate is prepared.
// MontarTextoAssinatura is virtual, and the cancellation changes only that.
void TzunGerarAssinaturaAdicionalSaoPaulo::Execute(TzunCustomNFSe& nfse) {
  const std::string texto = MontarTextoAssinatura();
  DefinirResponse(Olmarc(nfse.ObterBrunex().PrepararCertificado()).AssinarTexto(texto));
}

// Joins the fields with no separator, so their order and widths are the format itself: one field
// of a wrong width shifts all that follow. The values in the braces are evaluated from first to
// last, so with several bad parameters the first in this list is the one reported.
std::string TzunGerarAssinaturaAdicionalSaoPaulo::MontarTextoAssinatura() {
  // Tells the kind of document by its length: 11 gives "1", 14 gives "2", and no document gives
  // "3", in which case the last field becomes fourteen zeros. Any other length is refused.
  const auto indicador_do_tomador = [&] {
    const size_t tamanho = platform::Length(Param("CPFCNPJTomador"));
    if (tamanho != 0 && tamanho != 11 && tamanho != 14) RecusarValor("CPFCNPJTomador");
    return tamanho == 11 ? "1" : (tamanho == 14 ? "2" : "3");
  };
  const std::vector<std::string> campos = {
      ComZeros(ParamObrigatorio("InscricaoPrestador"), kLarguraDaInscricao),
      ComBrancos(ParamObrigatorio("SerieRPS"), 5),
      ComZeros(ParamObrigatorio("NumeroRPS"), 12),
      DataCompacta(ParamObrigatorio("DataEmissao")),
      ValidarCodigoAssinatura("TributacaoRPS", CodigosDeTributacao()),
      ValidarCodigoAssinatura("StatusRPS", {"N", "C", "E"}),
      ValidarCodigoAssinatura("ISSRetido", {"true", "false"}) == "true" ? "S" : "N",
      FormatarCentavos("ValorServicos"),
      FormatarCentavos("ValorDeducoes"),
      FormatarValorAssinatura("CodigoServico", 5),
      indicador_do_tomador(),
      FormatarValorAssinatura("CPFCNPJTomador", 14)};
  return platform::Join(campos, "");
}

// Strips the punctuation before padding, so that it does not take up width: "12.34" with width 5
// becomes 01234.
std::string TzunGerarAssinaturaAdicionalSaoPaulo::FormatarValorAssinatura(std::string_view parametro, size_t largura) {
  return ComZeros(SemCaracteres(Param(parametro), ".,-/"), largura);
}

std::string TzunGerarAssinaturaAdicionalSaoPaulo::FormatarCentavos(std::string_view parametro) {
  try {
    return ComZeros(std::to_string(EmCentavos(SemCaracteres(Param(parametro), "-/"))), 15);
  } catch (const std::invalid_argument&) {
    // Turns the conversion error into one that names the parameter.
    RecusarValor(parametro);
  }
}

// Compares exactly, with no change of case: for ISSRetido "true" passes and "True" or "1" is
// refused.
std::string TzunGerarAssinaturaAdicionalSaoPaulo::ValidarCodigoAssinatura(
    std::string_view parametro, const std::vector<std::string_view>& codigos) {
  std::string codigo = ParamObrigatorio(parametro);
  if (std::ranges::count(codigos, codigo) == 0) RecusarValor(parametro);
  return codigo;
}

// ---- Web-service calls

std::string TzunEnvioLoteRPSSaoPaulo::MontarXMLEnvio(TzunCustomNFSe& nfse) {
  // A test send differs from a real one here only by the request template; the batch is the same.
  const std::string_view arquivo = EnvioDeTeste() ? "TesteEnvioLoteRPSRequest.xml" : "EnvioLoteRPSRequest.xml";
  return MontarEnvelopeSoap(nfse, MontarXmlComTemplate(nfse, ParamObrigatorio("XML"), arquivo));
}

// Padded to the same width as in ChaveDaNfse; without that, 1234567 in the log and 01234567 from
// the note would be different keys.
std::string TzunEnvioLoteRPSSaoPaulo::InscricaoNaChave(Node rps) {
  return ComZeros(ValorDaChave(rps.Child("ChaveRPS"), "InscricaoPrestador"), kLarguraDaInscricao);
}

// The common path of the signed requests: Descrever tells which element to sign and which template
// wraps it, and MontarPedido gives the content. Signing comes before wrapping, and the signed text
// goes in as a Fragmento, as markup and not as a value.
std::string TzunBaseSaoPauloItem::MontarXMLEnvio(TzunCustomNFSe& nfse) {
  const Servico servico = Descrever();
  const Fragmento pedido(TzunKelvarn(nfse, servico.pedido).Assinar(MontarPedido(nfse), ""));
  return MontarEnvelopeSoap(nfse, nfse.PreencherTemplate(servico.arquivo_requisicao, pedido));
}

// Asks by note or by RPS, never both. An RPS counts only with number and series: note 10 with RPS
// 5 and no series is a consultation by note, while adding the series makes it throw. With neither,
// both details stay empty.
Fragmento TzunConsultaNFeSaoPaulo::MontarPedido(TzunCustomNFSe& nfse) {
  const std::string nota = Param("NumeroNFe");
  const std::string rps = Param("NumeroRPS");
  const std::string serie = Param("SerieRPS");
  const bool por_rps = !rps.empty() && !serie.empty();
  if (por_rps && !nota.empty()) {
    throw EzunNFSeCollectionException(
        "Não é possível realizar uma consulta de NFe buscando por NFe e por RPS. Favor especificar ou somente o número "
        "da NFe ou o número e a série do RPS.");
  }
  const std::string& inscricao = nfse.InscricaoMunicipal();
  return nfse.PreencherTemplate(
      "PedidoConsultaNFe.xml", nfse.CNPJ(),
      nota.empty() ? Fragmento() : nfse.PreencherTemplate("DetalheChaveNFe.xml", inscricao, nota, ""),
      por_rps ? nfse.PreencherTemplate("DetalheChaveRPS.xml", inscricao, serie, rps) : Fragmento(), "");
}

// Shared by the consultations of received and of issued notes, which differ in whose document and
// registration they pass. Eleven characters choose the CPF template and fourteen the CNPJ one.
// Without a page the first is asked for.
Fragmento TzunConsultaNFeRecebidasSaoPaulo::MontarPedidoDoPeriodo(TzunCustomNFSe& nfse, const std::string& documento,
                                                                  const std::string& inscricao) {
  const std::string inicio = ParamObrigatorio("DtInicio");
  const std::string fim = ParamObrigatorio("DtFim");
  if (documento.size() != 11 && documento.size() != 14) {
    throw EzunNFSeCollectionException("Parâmetro CPFCNPJTomador inválido (deve ter 11 ou 14 caracteres).");
  }
  return nfse.PreencherTemplate("PedidoConsultaNFePeriodo.xml", nfse.CNPJ(),
                                nfse.PreencherTemplate(documento.size() == 11 ? "CPF.xml" : "CNPJ.xml", documento),
                                SeInformado(nfse, "Inscricao.xml", inscricao), inicio, fim,
                                ParamObrigatorio("NumeroPagina", "1"), "");
}

// The registration is optional here: when it is empty, SeInformado leaves its whole element out.
Fragmento TzunConsultaNFeRecebidasSaoPaulo::MontarPedido(TzunCustomNFSe& nfse) {
  return MontarPedidoDoPeriodo(nfse, ParamObrigatorio("CPFCNPJTomador"), Param("InscricaoTomador"));
}

Fragmento TzunConsultaNFeEmitidasSaoPaulo::MontarPedido(TzunCustomNFSe& nfse) {
  // Read into a variable first because C++ does not fix the order in which arguments are
  // evaluated; this way a missing CNPJEmissor is always reported before a missing
  // InscricaoPrestador.
  const std::string emissor = ParamObrigatorio("CNPJEmissor");
  return MontarPedidoDoPeriodo(nfse, emissor, ParamObrigatorio("InscricaoPrestador"));
}

Fragmento TzunConsultaLoteSaoPaulo::MontarPedido(TzunCustomNFSe& nfse) {
  return nfse.PreencherTemplate("PedidoConsultaLote.xml", nfse.CNPJ(), ParamObrigatorio("NumeroLote"), "");
}

// Unlike the consultation of a batch, this accepts a missing number, and then leaves its element
// out and asks by the taxpayer alone.
Fragmento TzunConsultaInformacoesLoteSaoPaulo::MontarPedido(TzunCustomNFSe& nfse) {
  return nfse.PreencherTemplate("PedidoInformacoesLote.xml", nfse.CNPJ(),
                                SeInformado(nfse, "NumeroLote.xml", Param("NumeroLote")), nfse.InscricaoMunicipal(),
                                "");
}

// The note and the registration go both into the signed text and into the detail, from the same
// sources; if they differed, the signature would not match the request. The detail holds the
// signature, and the request holds the detail.
Fragmento TzunCancelamentoNFeSaoPaulo::MontarPedido(TzunCustomNFSe& nfse) {
  const std::string nota = ParamObrigatorio("NumeroNFe");
  const std::string assinatura =
      nfse.ObterComando("GerarAssinaturaAdicionalCancelamento")
          .Executar(nfse, {{"InscricaoPrestador", nfse.InscricaoMunicipal()}, {"NumeroNFe", nota}});
  const Fragmento detalhe = nfse.PreencherTemplate("DetalheChaveNFe.xml", nfse.InscricaoMunicipal(), nota,
                                                   nfse.PreencherTemplate("AssinaturaCancelamento.xml", assinatura));
  return nfse.PreencherTemplate("PedidoCancelamentoNFe.xml", nfse.CNPJ(), detalhe, "");
}

Fragmento TzunConsultaCNPJSaoPaulo::MontarPedido(TzunCustomNFSe& nfse) {
  return nfse.PreencherTemplate("PedidoConsultaCNPJ.xml", nfse.CNPJ(), ParamObrigatorio("CNPJContribuinte"), "");
}

// ---- Printing

ChaveRps TzunGerarRegisterXmlNFSeSaoPaulo::ChaveDaNfse(TzunCustomNFSe&, Node nota) {
  // Same order as ChaveDoRps: registration, number, series, type. The two keys are compared, so a
  // change to one must be made in the other.
  return {ComZeros(ValorDaNota(nota, "InscricaoPrestador"), kLarguraDaInscricao), ValorDaNota(nota, "NumeroRPS"),
          ValorDaNota(nota, "SerieRPS"), ValorDaNota(nota, "TipoRPS")};
}

ChaveRps TzunGerarRegisterXmlNFSeSaoPaulo::ChaveDoRps(Node rps) {
  return LerCampos(rps, {"/ChaveRPS/InscricaoPrestador", "/ChaveRPS/NumeroRPS", "/ChaveRPS/SerieRPS", "/TipoRPS"});
}

// "GerarAssinaturaAdicional" and "GerarAssinaturaAdicionalCancelamento" are also looked up by
// these names when signing and cancelling, so renaming them here breaks both.
void TzunSaoPauloCollection::RegistrarComandos() {
  Adicionar<TzunGerarXMLPorTX2SaoPaulo>("GerarXMLPorTX2");
  Adicionar<TzunGerarAssinaturaAdicionalSaoPaulo>("GerarAssinaturaAdicional");
  Adicionar<TzunGerarAssinaturaAdicionalCancelamentoSaoPaulo>("GerarAssinaturaAdicionalCancelamento");
  Adicionar<TzunCorrigeXmlAbrasf>("CorrigirXml");
  Adicionar<TzunAssinarXMLSaoPaulo>("AssinarXML");
  Adicionar<TzunEnvioLoteRPSSaoPaulo>("EnvioLoteRPS");
  Adicionar<TzunTesteEnvioLoteRPSSaoPaulo>("TesteEnvioLoteRPS");
  // Passes the wrapper itself as a template argument, so that RegistrarPedidos can apply it to
  // commands that are refused in the test environment.
  RegistrarPedidos<ForaDaHomologacao>();
  Adicionar<TzunGerarRegisterXmlNFSeSaoPaulo>("GerarRegisterXml");
  Adicionar<TzunRetornaChaveAbrasf>("RetornaChave");
  Adicionar<TzunExtractEscapedContentAbrasf>("ExtractEscapedContent");
  Adicionar<TzunRetornaCampoComumSaoPaulo>("RetornaCampoComum");
  Adicionar<QuebraDeLinha<"|">>("RetornaStringQuebraDeLinha");
  Adicionar<TzunGerarXMLPorTX2SaoPaulo>("GerarXMLPorTX2_ViaProxy");
  Adicionar<PorAssinarXML<"PedidoEnvioLoteRPS">>("AssinarXML_ViaProxy");
  Adicionar<TzunEnviar_ProxyNFSeSaoPaulo>("Enviar_ViaProxy");
  Adicionar<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
  Adicionar<TzunConsultarLote_ProxyNFSeSaoPaulo>("ConsultarLote_ViaProxy");
  Adicionar<TzunConsultarNota_ProxyNFSeSaoPaulo>("ConsultarNota_ViaProxy");
  Adicionar<TzunConsultarNFSePorRPS_ProxyNFSeSaoPaulo>("ConsultarNFSePorRPS_ViaProxy");
  Adicionar<TzunCancelarNota_ProxyNFSeSaoPaulo>("CancelarNota_ViaProxy");
}

}  // namespace nfse
