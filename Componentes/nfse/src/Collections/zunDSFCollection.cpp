// The provider "DSF": a message model of its own, in which a municipality is known by its SIAFI code and each message
// travels as text inside an element named after the operation.

#include <algorithm>
#include <utility>

#include "Base/hashes.h"
#include "Collections/RpsComAssinatura.h"
#include "Componente/zunCollectionUtils.h"
#include "Dados/zunNFSeDataset.h"

namespace nfse {
namespace {

// ---- The municipality

// "Cidades.db" is a text table: a line of field names, then a line for each municipality, all separated by ";".
std::string ObterInformacaoMunicipio(const TzunCustomNFSe& nfse, std::string_view campo_chave,
                                     std::string_view campo_resultado, const std::string& valor) {
  // Finds both columns by their names in the first line, then scans the rows for the key. With the
  // header "CodIBGE;CodSIAFI" and the row "100;7", looking up "100" returns "7". The file is read
  // again on each call.
  const auto procurar = [&] {
    const std::vector<std::string> linhas =
        platform::SplitLines(platform::ReadText(platform::JoinPath(nfse.DiretorioEsquemas(), "Quarbel/Cidades.db")));
    const std::vector<std::string> campos = platform::Split(linhas.empty() ? "" : linhas.front(), ';');
    const size_t chave = std::ranges::find(campos, campo_chave) - campos.begin();
    const size_t resultado = std::ranges::find(campos, campo_resultado) - campos.begin();
    // Starts at 1 to pass over the field names. An empty value skips the search and ends in the
    // exception, so it cannot match a row with an empty key.
    for (size_t i = 1; i < linhas.size() && !valor.empty(); ++i) {
      const std::vector<std::string> valores = platform::Split(linhas[i], ';');
      // A name absent from the header gives an index equal to the number of fields, so the size
      // test also guards against an unknown column, and against rows that are cut short.
      if (std::max(chave, resultado) < valores.size() && valores[chave] == valor) return valores[resultado];
    }
    throw EzunNFSeException("Informação do município não encontrada: {}; Valor buscado: {}", campo_chave, valor);
  };
  // Covers a failure to read the file as well as a value not found: both leave as
  // EzunNFSeException with this text in front.
  return RelancarComo<EzunNFSeException>(procurar,
                                         "Problema ao buscar informações da cidades no arquivos Cidades.db: ");
}

std::string CodigoSiafi(const TzunCustomNFSe& nfse) {
  return ObterInformacaoMunicipio(nfse, "CodIBGE", "CodSIAFI", CodigoIBGECidade(nfse));
}

std::string FormatarInscricaoMunicipalDSF(std::string_view cidade, std::string_view inscricao) {
  // Each city's registration has its own width: "123" becomes "000000123" for Campinas and
  // "0000123" for Teresina. City names are compared without regard to case, and a city outside
  // this table is refused.
  static constexpr std::pair<std::string_view, size_t> kLarguras[] = {
      {"Teresina", 7},   {"Belem", 7},      {"Campinas", 9},   {"CampoGrande", 11},
      {"Uberlandia", 8}, {"NovaIguacu", 6}, {"SaoLuisMA", 11}, {"Sorocaba", 9}};
  for (const auto& [nome, largura] : kLarguras) {
    if (platform::EqualsIgnoreCase(nome, cidade)) return ComZeros(inscricao, largura);
  }
  throw EzunNFSeCollectionException("Cidade DSF não suportada");
}

// A batch and its notes may write one registration with different numbers of leading zeros.
std::string InscricaoDoPonteiro(std::string_view cidade, std::string_view inscricao) {
  // Going through a number drops the zeros already there before the city's width is applied: for
  // Teresina "123" and "00123" both become "0000123". Text that is not a number counts as 0.
  return FormatarInscricaoMunicipalDSF(cidade, std::to_string(platform::ParseInt(inscricao).value_or(0)));
}

// ---- Generating and signing

class TzunGerarXMLPorTX2DSF : public ComParametros<TzunGerarXMLPorTX2_Abrasf, "CnpjMatriz"> {
  // Sets the head office as sender when one is given, and leaves the sender alone otherwise. The
  // places for the digests are reserved in either case; AssinarXML later fills them, and it passes
  // over an RPS that has no Assinatura.
  void PrepararDatasetParaGeracaoDeXml(TzunNFSeDataSet& dados) override {
    if (const std::string matriz = Param("CnpjMatriz"); !matriz.empty()) {
      // The field is changed between opening the main dataset for editing and saving it.
      dados.EditarDatasetPrincipal();
      dados.Campo("CPFCNPJRemetente").SetAsString(matriz);
      dados.SalvarDatasetPrincipal();
    }
    ReservarAssinaturas(dados);
  }
};

// "GerarAssinaturaAdicional": the digest that goes into an RPS's Assinatura.
class TzunGerarAssinaturaAdicionalDSF : public TzunCollectionItem {
  void RegisterParams() override {
    Registrar({"InscMunPrestador", "SerieRPS", "NumeroRPS", "DataEmissaoRPS", "Tributacao", "SituacaoRPS",
               "TipoRecolhimento", "ValorServico", "ValorDeducao", "CodigoAtividade", "CPFCNPJTomador"});
  }

  void Execute(TzunCustomNFSe&) override {
    const std::string recolhimento = Param("TipoRecolhimento");
    // The fields are joined with no separator, so their order and widths are part of the digest:
    // altering either gives a different result for the same RPS. An 11-digit CPF, for example,
    // gets three zeros in front to fill 14 places.
    const std::vector<std::string> campos = {ComZeros(Param("InscMunPrestador"), 11),
                                             ComBrancos(Param("SerieRPS"), 5),
                                             ComZeros(Param("NumeroRPS"), 12),
                                             DataCompacta(Param("DataEmissaoRPS")),
                                             ComBrancos(Param("Tributacao"), 2),
                                             Param("SituacaoRPS"),
                                             recolhimento == "A" || recolhimento == "N" ? "N" : "S",
                                             ComZeros(SemCaracteres(Param("ValorServico"), ".,"), 15),
                                             ComZeros(SemCaracteres(Param("ValorDeducao"), ".,"), 15),
                                             ComZeros(Param("CodigoAtividade"), 10),
                                             ComZeros(SemCaracteres(Param("CPFCNPJTomador"), ".-/"), 14)};
    DefinirResponse(DigestHexOfString(platform::Join(campos, ""), true));
  }
};

// Makes the head office, when there is one, the component's issuer for as long as it lives.
class ComoMatriz {
 public:
  // The current CNPJ is saved before it is replaced. With an empty matriz nothing changes, and the
  // destructor merely sets the same value again.
  ComoMatriz(TzunCustomNFSe& nfse, const std::string& matriz) : nfse_(nfse), anterior_(nfse.CNPJ()) {
    if (!matriz.empty()) nfse.SetCNPJ(matriz);
  }
  // Restores the issuer on every way out of the scope, an exception during signing included.
  ~ComoMatriz() { nfse_.SetCNPJ(anterior_); }
  // A copy would restore the CNPJ a second time, at the end of its own life.
  ComoMatriz(const ComoMatriz&) = delete;
  ComoMatriz& operator=(const ComoMatriz&) = delete;

 private:
  // Held by reference, so the component must outlive this object.
  TzunCustomNFSe& nfse_;
  std::string anterior_;
};

// "AssinarXML": fills each RPS's digest, then signs the element "ElementoXML" that has the Id "IdElementoXML".
class TzunAssinarXMLDSF : public TzunXMLItem {
  void RegisterParams() override { Registrar({"XML", "ElementoXML", "IdElementoXML", "CnpjMatriz"}); }

  // The digests must be written before the signature, which covers the element's content: a change
  // inside the signed element afterwards would invalidate it. Accents are treated first for the
  // same reason.
  void Execute(TzunCustomNFSe& nfse) override {
    const TzunXPath documento(TratarAcentos(ParamObrigatorio("XML"), true));
    const std::string elemento = ParamObrigatorio("ElementoXML");
    const std::string id = ParamObrigatorio("IdElementoXML");
    // Must stay alive until the end of the method, so that both the digests and the signature are
    // made under the head office's CNPJ.
    const ComoMatriz matriz(nfse, Param("CnpjMatriz"));
    GerarAssinaturasAdicionais(nfse, documento);
    AssinarElementoDSF(nfse, documento, elemento, id);
    DefinirResponse(documento.ObterXml());
  }

  // Adds up the field `valor` of the elements `parcelas` in whole cents, which avoids rounding
  // errors. "10.50" and "0.25" make 1075 cents and give "10.75"; with no elements the result is
  // "0.00".
  static std::string Somar(Node rps, std::string_view parcelas, std::string_view valor) {
    int64_t centavos = 0;
    for (const Node parcela : rps.Descendants(parcelas)) centavos += EmCentavos(ValorDe(parcela, valor));
    // The sign is written apart because the integer division loses it for small amounts: -5 cents
    // would otherwise begin with "0" and not "-0".
    return fmt::format("{}{}.{:02}", centavos < 0 ? "-" : "", std::abs(centavos) / 100, std::abs(centavos) % 100);
  }

  // Runs one shared command for each RPS. The eight fields in the list have the same name in the
  // RPS and in the command; the other three are passed to Executar because they are renamed or
  // summed. All eleven are set again each time, so nothing remains from the RPS before.
  static void GerarAssinaturasAdicionais(TzunCustomNFSe& nfse, const TzunXPath& documento) {
    TzunCollectionItem& gerar = nfse.ObterComando("GerarAssinaturaAdicional");
    for (const Node rps : documento.Nos("//RPS")) {
      const Node assinatura = rps.Descendant("Assinatura");
      // An RPS without the element is left as it is, not given one.
      if (!assinatura) continue;
      for (const std::string_view nome : {"SerieRPS", "NumeroRPS", "DataEmissaoRPS", "Tributacao", "SituacaoRPS",
                                          "TipoRecolhimento", "CodigoAtividade", "CPFCNPJTomador"}) {
        gerar.Parametros().DefinirValor(nome, ValorDe(rps, nome));
      }
      assinatura.SetText(gerar.Executar(nfse, {{"InscMunPrestador", ValorDe(rps, "InscricaoMunicipalPrestador")},
                                               {"ValorServico", Somar(rps, "Item", "ValorTotal")},
                                               {"ValorDeducao", Somar(rps, "Deducao", "ValorDeduzir")}}));
    }
  }

  // Signs the first element with this name whose identifying attribute equals id, and throws when
  // there is none. The attribute's name comes from the web service's settings.
  static void AssinarElementoDSF(TzunCustomNFSe& nfse, const TzunXPath& documento, const std::string& nome,
                                 const std::string& id) {
    const std::string id_tag = nfse.ConfiguracoesWebService().IdTag;
    const std::vector<Node> elementos = documento.Documento().Top().Descendants(nome);
    const auto elemento = std::ranges::find_if(elementos, [&](Node no) { return no.Attribute(id_tag) == id; });
    if (elemento == elementos.end()) {
      throw EzunNFSeSignatureException("Não foi encontrado nenhum nó {} com o atributo {} igual a {}", nome, id_tag,
                                       id);
    }
    // The signature's skeleton is appended to the element's parent, which puts it beside the
    // signed element and not inside it. The reference is "#" and the Id, so an element "lote:1" is
    // referred to as "#lote:1". Only the failures of this step get the text below.
    const Node modelo = RelancarComo<EzunNFSeSignatureException>(
        [&] { return elemento->Parent().AppendXml(nfse.PreencherTemplate("signature_info.xml", "#" + id).Xml()); },
        "Houve um erro durante a assinatura: ");
    nfse.AssinarComModelo(modelo, *elemento);
  }
};

// The common way to sign for the consultations, the cancellation and the proxy. It runs the
// registered "AssinarXML", so a replacement of that command would apply here too.
std::string Assinar(TzunCustomNFSe& nfse, const std::string& xml, std::string_view elemento, std::string_view id,
                    std::string_view matriz) {
  return ExecutarAssinador(
      nfse.ObterComando("AssinarXML"), nfse,
      {{"XML", CompactarXml(xml)}, {"ElementoXML", elemento}, {"IdElementoXML", id}, {"CnpjMatriz", matriz}});
}

// ---- Web-service calls

std::string NameSpaceCidade(const TzunCustomNFSe& nfse) { return ExigirConfiguracao(nfse, "NameSpaceCidade"); }

// The message is turned into text by escaping its markup, and passed as a Fragmento. The
// operation's name is given twice, before and after the message, for the element that surrounds
// it.
std::string MontarEnvelopeDSF(TzunCustomNFSe& nfse, const std::string& mensagem, const std::string& servico) {
  return nfse.PreencherTemplate("envelope_soap.xml", NameSpaceCidade(nfse), servico,
                                Fragmento(CodificarEntidadesXml(mensagem)), servico);
}

// "Enviar" and "EnviarLoteRPS". The batch may come as it is, escaped or in CDATA.
class TzunEnviarDSF : public TzunEnviarRpsComAssinatura {
  void RegisterParams() override { Registrar({"XML", "CnpjMatriz", "EnvioSincrono"}); }
  std::string RetornaNomeServico() override { return EnvioDeTeste() ? "testeEnviar" : "enviar"; }
  std::vector<std::string> ComandosIdentificador() override { return {"//NumeroRPS"}; }

  // Keeps the bare batch, validates it and only then wraps it. The order matters: the synchronous
  // check reads XmlEnvio(), and the schema is applied to the message, not to its envelope.
  std::string MontarXMLEnvio(TzunCustomNFSe& nfse) override {
    // Stored for InscricaoNaChave, which is not given the component.
    cidade_ = nfse.Cidade();
    SetXmlEnvio(CompactarXml(ObterConteudoEscapado(Param("XML"))));
    ValidarEsquemaEnvio(nfse, XmlEnvio());
    // A synchronous send in test mode is still held to a single RPS, although it then goes out
    // through the "testeEnviar" envelope like any other test.
    const bool sincrono = Ligado(Param("EnvioSincrono"));
    if (sincrono) ValidarEnvioSincronoDSF();
    // The synchronous operation has no test form: it would issue a real note.
    if (!sincrono || EnvioDeTeste()) return MontarEnvelopeDSF(nfse, XmlEnvio(), RetornaNomeServico());
    return nfse.PreencherTemplate("envelopeSincrono_soap.xml", NameSpaceCidade(nfse),
                                  Fragmento(CodificarEntidadesXml(XmlEnvio())));
  }

  void ValidarEnvioSincronoDSF() const {
    TzunXPath lote;
    // A batch that cannot be parsed counts as having no RPS, so it is refused in the same way as
    // an empty one. One RPS passes and two are refused.
    const size_t quantidade = lote.TentarCarregarXml(XmlEnvio()) ? lote.Nos("//Lote/RPS").size() : 0;
    if (quantidade == 0) RecusarListaRps();
    if (quantidade > 1) {
      throw std::runtime_error("Envio de lote síncrono com mais de 1 Rps não disponivel para este padrão");
    }
  }

  // Written in the city's width by the same function as ChaveDaNfse, so that the key kept at
  // sending and the one made from a returned note agree whatever zeros each has.
  std::string InscricaoNaChave(Node rps) override {
    return InscricaoDoPonteiro(cidade_, ValorDaChave(rps, "InscricaoMunicipalPrestador"));
  }

  // Empty until MontarXMLEnvio runs. InscricaoNaChave must not be called before that, as an empty
  // city is not in the table of widths and is refused.
  std::string cidade_;
};

// A consultation or a cancellation: the message of MontarMensagem(), sent to the operation `kServico`.
template <TextoFixo kServico, TextoFixo kPrefixoLog>
class TzunBaseDSFItem : public TzunSOAPItem {
 protected:
  // The one step a derived call must supply: the bare message, signed already if the operation
  // needs it. The private MontarXMLEnvio does the enveloping for all of them.
  virtual std::string MontarMensagem(TzunCustomNFSe& nfse) = 0;

  // The head office sends for its branch when one is given; otherwise the component's own CNPJ is
  // the sender.
  static std::string Remetente(const TzunCustomNFSe& nfse, const std::string& matriz) {
    return matriz.empty() ? nfse.CNPJ() : matriz;
  }

 private:
  Operacao OperationKind() override { return Operacao::kPropria; }
  std::string RetornaNomeServico() override { return std::string(kServico); }
  std::string RetornaPrefixoLog() override { return std::string(kPrefixoLog); }

  std::string MontarXMLEnvio(TzunCustomNFSe& nfse) override {
    // Kept before it is wrapped, so that XmlEnvio() gives the message itself and not the envelope.
    SetXmlEnvio(MontarMensagem(nfse));
    return MontarEnvelopeDSF(nfse, XmlEnvio(), RetornaNomeServico());
  }
};

class TzunConsultarLoteDSF : public TzunBaseDSFItem<"consultarLote", "consultar_lote_rps_"> {
  void RegisterParams() override { Registrar({"XML", "NumeroLote", "CnpjMatriz"}); }
  std::vector<std::string> ComandosIdentificador() override { return {"//NumeroLote"}; }

  std::string MontarMensagem(TzunCustomNFSe& nfse) override {
    // This message is not signed. The municipality is given by the SIAFI code, which is looked up
    // from its IBGE code on each call.
    return nfse.PreencherTemplate("consultarLoteRequest.xml", CodigoSiafi(nfse), Remetente(nfse, Param("CnpjMatriz")),
                                  Param("NumeroLote"));
  }
};

class TzunConsultarNotaDSF : public TzunBaseDSFItem<"consultarNota", "consultar_nota_"> {
  void RegisterParams() override { Registrar({"XML", "dtInicio", "dtFim", "NotaInicial", "CnpjMatriz"}); }

  std::string MontarMensagem(TzunCustomNFSe& nfse) override {
    // Both dates are read first, so a missing one is reported before the municipality table is
    // opened.
    const std::string inicio = ParamObrigatorio("dtInicio");
    const std::string fim = ParamObrigatorio("dtFim");
    // The schema takes no empty NotaInicial; 0 is before every note.
    const Fragmento consulta =
        nfse.PreencherTemplate("consultarNotaRequest.xml", CodigoSiafi(nfse), nfse.CNPJ(), nfse.InscricaoMunicipal(),
                               inicio, fim, ParamObrigatorio("NotaInicial", "0"));
    // The header is what gets signed here, so the template must give its Cabecalho the Id
    // "Consulta:notas"; with another Id no element would be found and the signing would throw.
    return Assinar(nfse, consulta, "Cabecalho", "Consulta:notas", Param("CnpjMatriz"));
  }
};

class TzunConsultaSequencialRps : public TzunBaseDSFItem<"consultarSequencialRps", "consultar_sequencial_rps_"> {
  void RegisterParams() override { Registrar({"XML", "SeriePrestacao", "CnpjMatriz"}); }

  std::string MontarMensagem(TzunCustomNFSe& nfse) override {
    const std::string serie = ParamObrigatorio("SeriePrestacao");
    // Here the registration comes before the CNPJ, the reverse of the note consultation's
    // template. The message goes unsigned.
    return nfse.PreencherTemplate("consultaSeqRps.xml", CodigoSiafi(nfse), nfse.InscricaoMunicipal(), nfse.CNPJ(),
                                  serie);
  }
};

class TzunCancelarDSF : public TzunBaseDSFItem<"cancelar", "cancelar_nfse_"> {
  void RegisterParams() override { Registrar({"XML", "Extras", "IdLote", "NumeroNota", "CodigoVerificacaoNota"}); }
  std::vector<std::string> ComandosIdentificador() override { return {"//NumeroNota"}; }

  // Builds and signs the cancellation of one note. The batch and the note's number are required
  // parameters, while the head office, the verification code and the reason are optional and come
  // from Extras.
  std::string MontarMensagem(TzunCustomNFSe& nfse) override {
    const std::string lote = ParamObrigatorio("IdLote");
    const std::string numero = ParamObrigatorio("NumeroNota");
    const std::string matriz = ExtraOu("CnpjMatriz", "");
    std::string motivo = ExtraOu("MotivoCancelamento", "");
    // A reason that is too long is replaced as a whole, not cut: 80 characters are kept as they
    // are, 81 give "CANCELAMENTO", as does an empty one.
    if (motivo.empty() || platform::Length(motivo) > 80) motivo = "CANCELAMENTO";
    // The note's number appears twice: as the identifier "nota:" and the number, and by itself.
    // The registration is filled with zeros to 6 places here, not to the city's width.
    const Fragmento pedido = nfse.PreencherTemplate("cancelamentoNFSe.xml", CodigoSiafi(nfse), Remetente(nfse, matriz),
                                                    lote, "nota:" + numero, ComZeros(nfse.InscricaoMunicipal(), 6),
                                                    numero, ExtraOu("CodigoVerificacao", "CANCELARNOTA"), motivo);
    // The Id to sign is the batch identifier put into the template above, so the two must stay the
    // same value.
    return Assinar(nfse, pedido, "Lote", lote, matriz);
  }
};

// "ConsultarNFSeRps": by note, by RPS, or both.
class TzunConsultarNFSeRpsDSF : public TzunBaseDSFItem<"consultarNFSeRps", "consultar_nfse_rps_"> {
  void RegisterParams() override {
    Registrar({"XML", "IdLote", "NumeroNota", "CodigoVerificacaoNota", "NumeroRps", "SeriePrestacao", "CnpjMatriz"});
  }

  std::string ObterIdentificadorEnvio(const std::string&) override {
    // The RPS wins when both are given: number 5 in series 99 is identified as "5-99". Without an
    // RPS the note's number is used.
    return Param("NumeroRps").empty() ? Param("NumeroNota") : Param("NumeroRps") + "-" + Param("SeriePrestacao");
  }

  std::string MontarMensagem(TzunCustomNFSe& nfse) override {
    const std::string lote = ParamObrigatorio("IdLote");
    // Checked before anything is filled in, so a city outside the table of widths cannot use this
    // consultation.
    const std::string inscricao = FormatarInscricaoMunicipalDSF(nfse.Cidade(), nfse.InscricaoMunicipal());
    // Gives the block for one note or one RPS, or an empty fragment when its number is blank. That
    // is what allows a search by either or by both: the unused place in the outer template simply
    // stays empty. Note 12 gets the identifier "nota:12", RPS 12 "rps:12".
    const auto procurado = [&](std::string_view arquivo, const char* prefixo, const std::string& numero,
                               const std::string& complemento) {
      return numero.empty() ? Fragmento()
                            : nfse.PreencherTemplate(arquivo, prefixo + numero, inscricao, numero, complemento);
    };
    const Fragmento consulta = nfse.PreencherTemplate(
        "consultaNFSeRPS.xml", CodigoSiafi(nfse), Remetente(nfse, Param("CnpjMatriz")), lote,
        procurado("notaConsulta.xml", "nota:", Param("NumeroNota"), Param("CodigoVerificacaoNota")),
        procurado("rpsConsulta.xml", "rps:", Param("NumeroRps"), Param("SeriePrestacao")));
    return Assinar(nfse, consulta, "Lote", lote, Param("CnpjMatriz"));
  }
};

// ---- Proxy commands

class TzunGerarXMLPorTX2_ProxyNFSeDSF : public TzunGerarXMLPorTX2_ProxyNFSeAbrasf {
  std::string ComandoNodeDelimitacao() override { return "//RPS"; }

  // Runs the direct command and then delimits its result at each RPS, the node named above. The
  // head office arrives in Extras on the proxy side and is handed over as a parameter of its own.
  void Execute(TzunCustomNFSe& nfse) override {
    DefinirResponse(RealizarDelimitacaoLoteRps(
        nfse.ObterComando("GerarXMLPorTX2")
            .Executar(nfse, {{"ArquivoTX2", Param("ArquivoTX2")}, {"CnpjMatriz", ExtraOu("CnpjMatriz", "")}})));
  }
};

class TzunAssinar_ProxyNFSeDSF : public TzunAssinar_ProxyNFSeAbrasf {
  void Execute(TzunCustomNFSe& nfse) override {
    const std::string lote = ParamObrigatorio("XML");
    // Compacted only to read the Id; the batch goes on as it came, since Assinar compacts it
    // itself. A missing Lote, a missing Id and an empty one all end in the exception below.
    const std::string id = LerValorXPath(CompactarXml(lote), "//Lote/@Id").value_or("");
    if (id.empty()) {
      throw EzunNFSeSignatureException(
          "Não foi possível encontrar o atributo \"Id\" do Lote para efetuar a assinatura");
    }
    DefinirResponse(Assinar(nfse, lote, "Lote", id, ExtraOu("CnpjMatriz", "")));
  }
};

class TzunEnviar_ProxyNFSeDSF : public SemPreparo<TzunEnviar_ProxyNFSeAbrasf> {
  std::string RetornaNomeComando() override { return "Enviar"; }
  // A rejection echoes the batch's number too.
  std::string ComandoProtocolo() override { return ComandoLoteAceito(); }
};

class TzunEnviarSincrono_ProxyNFSeDSF : public TzunEnviarSincrono_ProxyNFSeAbrasf {
  std::string ComandoCodigoErro() override { return "//Erro/Codigo"; }

  // Adds to the base's tests that the answer must contain RetornoEnvioLoteRPS, so an answer of
  // another shape, with no error code in it, also counts as a rejection.
  bool EnvioRejeitado(const std::string& mensagem) override {
    return TzunEnviarSincrono_ProxyNFSeAbrasf::EnvioRejeitado(mensagem) ||
           !LerValorXPath(mensagem, "//RetornoEnvioLoteRPS");
  }
};

class TzunConsultarLote_ProxyNFSeDSF : public TzunConsultarLotePorSucesso {
 public:
  void Execute(TzunCustomNFSe& nfse) override {
    // The caller's "Protocolo" is the batch's number here, and it is passed on under that name.
    std::string resposta =
        ExecutarInterno(nfse, {{"NumeroLote", Param("Protocolo")}, {"CnpjMatriz", ExtraOu("CnpjMatriz", "")}});
    // Only the exact text "true" asks for the full notes; "True" does not. Each note then costs
    // one more consultation.
    if (Extra("ConsultaCompleta") == "true") resposta = Completar(nfse, resposta);
    DefinirResponse(MontarResultadoConsultaLote(nfse, resposta));
  }

 private:
  std::string ComandoNotasCanceladas() override { return "//Nota//MotCancelamento[. != '']/../NumeroNota"; }

  // The answer lists summaries; each gives way to its whole note, when the municipality returns that.
  std::string Completar(TzunCustomNFSe& nfse, const std::string& resposta) {
    TzunXPath lote;
    // An answer that cannot be parsed is returned untouched, for the caller to interpret.
    if (!lote.TentarCarregarXml(ExtrairMensagem(resposta))) return resposta;
    TzunCollectionItem& consultar = nfse.ObterComando("ConsultarNota_ViaProxy");
    // The list is taken once, before the loop begins to replace nodes in the document. Summaries
    // without a note number are left out, as there would be nothing to consult.
    for (const Node resumo : lote.Nos("//ConsultaNFSe[NumeroNFe]")) {
      const std::string consulta =
          consultar.Executar(nfse, {{"NumeroNota", ValorDe(resumo, "NumeroNFe")}, {"Extras", Param("Extras")}});
      TzunXPath retorno;
      // A note that cannot be read keeps its summary and the loop goes on: of three summaries with
      // the second unanswered, the result is a note, a summary and a note.
      if (!retorno.TentarCarregarXml(ExtrairMensagem(consulta)) || !retorno.SelecionarNo("//Nota")) continue;
      // The summary marks the place, so the note must be inserted before the summary is removed.
      // This also keeps the notes in the order of the answer.
      resumo.InsertXmlBefore(retorno.NoAtual().Xml());
      resumo.Remove();
    }
    // What is returned from here is the extracted message, no longer the envelope that it came in.
    return lote.ObterXml();
  }
};

// The two consultations of one note, which are one operation of the service.
template <class Base>
class PorConsultarNFSeRps : public Base {
 protected:
  // Callers pass either the note or the RPS and leave the other empty, which drops its block from
  // the message. "Lote" is a fixed identifier: ConsultarNFSeRps requires one and signs the element
  // that carries it. "CONSULTARNOTA" fills the place of the verification code, which these callers
  // do not have.
  void Consultar(TzunCustomNFSe& nfse, std::string_view nota, std::string_view rps, std::string_view serie) {
    this->DefinirResponse(this->ExecutarInterno(nfse, {{"IdLote", "Lote"},
                                                       {"NumeroNota", nota},
                                                       {"CodigoVerificacaoNota", "CONSULTARNOTA"},
                                                       {"NumeroRps", rps},
                                                       {"SeriePrestacao", serie},
                                                       {"CnpjMatriz", this->ExtraOu("CnpjMatriz", "")}}));
  }

 private:
  std::string RetornaNomeComando() override { return "ConsultarNFSeRps"; }
};

class TzunConsultarNota_ProxyNFSeDSF : public PorConsultarNFSeRps<TzunConsultarNota_ProxyNFSeAbrasf> {
 public:
  void Execute(TzunCustomNFSe& nfse) override { Consultar(nfse, Param("NumeroNota"), "", ""); }
};

class TzunConsultarNFSeRps_ProxyNFSeDSF : public PorConsultarNFSeRps<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf> {
 public:
  // The series is always "99" here and is not taken from the caller.
  void Execute(TzunCustomNFSe& nfse) override { Consultar(nfse, "", Param("NumeroRPS"), "99"); }
};

class TzunCancelarNota_ProxyNFSeDSF : public TzunCancelarNota_ProxyNFSeAbrasf {
  std::string RetornaNomeComando() override { return "Cancelar"; }
  // A cancellation is recognised by a note number under NotasCanceladas. Alerts and errors are
  // read together by the two paths below, so the text of an alert is reported as well.
  std::string ComandoSucessoCancelamento() override { return "//NotasCanceladas//NumeroNota"; }
  std::string ComandoErroCancelamento() override { return "(//Alertas | //Erros)//Codigo"; }
  std::string ComandoMensagemErro() override { return "(//Alertas | //Erros)//Descricao"; }

  void PreencherParametrosCancelamento(TzunCustomNFSe&, TzunParams& parametros) override {
    // Only the fixed batch identifier and the number are set. TzunCancelarDSF takes the reason,
    // the verification code and the head office from Extras.
    parametros.DefinirValores({{"IdLote", "Lote"}, {"NumeroNota", ObterNumeroNFSe()}});
  }
};

// ---- Printing and common fields

class TzunGerarRegisterXmlNFSeDSF : public TzunGerarRegisterXmlRpsComAssinatura {
  std::string ComandoNodeNfse() override { return "//Nota"; }

  // Only a Nota has what a printout needs; a send and a batch consultation give summaries.
  std::string MontarRegisterXmlNFSe(TzunCustomNFSe& nfse, const std::string& xml,
                                    const std::string& rps_log_envio) override {
    const TzunXPath resposta(xml);
    // The answer to a send is recognised first, so its message prevails when both tests would
    // match.
    const bool do_envio(resposta.No("//RetornoEnvioLoteRPS | //ChaveNFSeRPS"));
    // One summary left anywhere is enough to refuse the whole answer, even beside full notes, as
    // happens when a complete batch consultation could not fetch one of them. A batch answer
    // passes only if it contains a Nota and no ConsultaNFSe.
    if (do_envio || resposta.No("//ConsultaNFSe | //RetornoConsultaLote[not(.//Nota)]")) {
      throw EzunNFSeImpressaoException(
          "Não é possível a impressão de NFSe com retorno {}. Favor usar o retorno das outras rotinas de consulta "
          "(Consulta de Nota ou Consulta de NFSe/RPS).",
          do_envio ? "do Envio" : "de Consulta de Lote");
    }
    return TzunGerarRegisterXmlRpsComAssinatura::MontarRegisterXmlNFSe(nfse, xml, rps_log_envio);
  }

  // The registration is brought to the city's width, as InscricaoNaChave does on the sending side,
  // and the type is fixed as "RPS" instead of being read from the note.
  ChaveRps ChaveDaNfse(TzunCustomNFSe& nfse, Node nota) override {
    return {InscricaoDoPonteiro(nfse.Cidade(), ValorDaNota(nota, "InscricaoMunicipalPrestador")),
            ValorDaNota(nota, "NumeroRPS"), ValorDaNota(nota, "SerieRPS"), "RPS"};
  }

  ChaveRps ChaveDoRps(Node rps) override {
    // The four paths follow the order of the parts of ChaveRps: registration, number, series,
    // type.
    return LerCampos(rps, {"/InscricaoMunicipalPrestador", "/NumeroRPS", "/SerieRPS", "/TipoRPS"});
  }

  // A Nota repeats every field of its RPS.
  bool TrazORps(Node) override { return true; }
};

class TzunRetornaCampoComumDSF : public TzunRetornaCampoComumAbrasf {
  // Gives an XPath whose alternatives, joined by "|", cover the different answers: an RPS, a full
  // note, a summary or the answer to a send.
  std::string ComandoCampoComum(TzunCampoComum campo) override {
    const std::string registro = Enesimo("RPS Nota ConsultaNFSe");
    const std::string nota = Enesimo("Nota ConsultaNFSe");
    // Begins with "|" and ends with "//", so that a field's name can be appended to it. The
    // parentheses matter: with them [%d] counts through the whole document, without them it would
    // count within each parent.
    const std::string ou_do_envio = "|(//RetornoEnvioLoteRPS//ChaveNFSeRPS)[%d]//";
    switch (campo) {
      case cacNumeroRps:
        return registro + "/NumeroRPS|//RetornoConsultaSeqRps//NroUltimoRps" + ou_do_envio + "NumeroRPS";
      case cacSerieRps:
        return registro + "/SerieRPS" + ou_do_envio + "SerieRPS";
      case cacTipoRps:
        return registro + "/TipoRPS";
      case cacNumeroNFSe:
        // The number is called NumeroNota in one kind of element and NumeroNFe in another, so
        // either name is accepted.
        return nota + "/*[self::NumeroNota or self::NumeroNFe]" + ou_do_envio + "NumeroNFe";
      case cacCpfCnpjPrestador:
        return "//Cabecalho/CPFCNPJRemetente";
      case cacCpfCnpjTomador:
        return Enesimo("RPS Nota") + "/CPFCNPJTomador";
      case cacNomeTomador:
        return Enesimo("RPS Nota") + "/RazaoSocialTomador";
      case cacQuantidadeRps:
        return "//QtdRPS";
      case cacDataAutorizacao:
        // Leaves the switch for the return below, which thus serves the authorisation date and any
        // value that has no case.
        break;
    }
    return nota + "/DataProcessamento";
  }
};

// "RemetenteDasRespostas": the CNPJ that the answers name as the notes' issuer in place of the settings', given an
// operation's Extras. Every header names the sender, which is the head office when one sends for its branch.
class TzunRemetenteDasRespostasDSF : public TzunCollectionItem {
  void RegisterParams() override { Registrar({"Extras"}); }
  // Empty when Extras has no head office, in which case there is no other CNPJ to use in place of
  // the settings'.
  void Execute(TzunCustomNFSe&) override { DefinirResponse(ExtraOu("CnpjMatriz", "")); }
};

class TzunDSFCollection : public TzunNFSeCollection {
  // The note's number and the batch's, which stands for the protocol, are tpNumero: at most 2147483647.
  TamanhosDaNota Tamanhos() const override { return {.numero = 10, .codigo_verificacao = 255, .protocolo = 10}; }
  // The parent here is the general collection and not the ABRASF one, so each command is added and
  // none substituted; the ABRASF classes that fit are added by name.
  void RegistrarComandos() override {
    Adicionar<TzunGerarXMLPorTX2DSF>("GerarXMLPorTX2");
    Adicionar<TzunCorrigeXmlAbrasf>("CorrigirXml");
    Adicionar<TzunAssinarXMLDSF>("AssinarXML");
    Adicionar<TzunGerarAssinaturaAdicionalDSF>("GerarAssinaturaAdicional");
    Adicionar<TzunEnviarDSF>("Enviar");
    // The same class under both names: the proxy runs "Enviar", and direct callers may use either.
    Adicionar<TzunEnviarDSF>("EnviarLoteRPS");
    Adicionar<TzunConsultarLoteDSF>("ConsultaLote");
    Adicionar<TzunConsultarNotaDSF>("ConsultarNota");
    Adicionar<TzunConsultaSequencialRps>("ConsultaSequencialRps");
    Adicionar<TzunCancelarDSF>("Cancelar");
    Adicionar<TzunConsultarNFSeRpsDSF>("ConsultarNFSeRps");
    Adicionar<TzunGerarRegisterXmlNFSeDSF>("GerarRegisterXml");
    Adicionar<TzunRetornaChaveAbrasf>("RetornaChave");
    Adicionar<TzunRetornaCampoComumDSF>("RetornaCampoComum");
    Adicionar<TzunRemetenteDasRespostasDSF>("RemetenteDasRespostas");
    // The break is escaped twice: undoing the escapes once still leaves text, and only the second
    // time gives the br element.
    Adicionar<QuebraDeLinha<"&amp;lt;br /&amp;gt;">>("RetornaStringQuebraDeLinha");
    Adicionar<TzunExtractEscapedContentAbrasf>("ExtractEscapedContent");
    Adicionar<TzunGerarXMLPorTX2_ProxyNFSeDSF>("GerarXMLPorTX2_ViaProxy");
    Adicionar<TzunAssinar_ProxyNFSeDSF>("AssinarXML_ViaProxy");
    Adicionar<TzunEnviar_ProxyNFSeDSF>("Enviar_ViaProxy");
    Adicionar<TzunEnviarSincrono_ProxyNFSeDSF>("EnviarSincrono_ViaProxy");
    // The consultations and the cancellation are limited to production by their wrapper. The two
    // sends above are not, as TzunEnviarDSF has the test operation "testeEnviar".
    Adicionar<SoEmProducao<TzunConsultarLote_ProxyNFSeDSF>>("ConsultarLote_ViaProxy");
    Adicionar<SoEmProducao<TzunConsultarNota_ProxyNFSeDSF>>("ConsultarNota_ViaProxy");
    Adicionar<SoEmProducao<TzunConsultarNFSeRps_ProxyNFSeDSF>>("ConsultarNFSePorRPS_ViaProxy");
    Adicionar<SoEmProducao<TzunCancelarNota_ProxyNFSeDSF>>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunDSFCollection> registro{"DSF"};

}  // namespace
}  // namespace nfse
