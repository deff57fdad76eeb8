// The provider "Salvador": ABRASF 1.0, where an RPS may come with complementary data (a port, a building site, a
// school). That data travels in a second signed document, and comes back through consultations of its own.
#include <map>

#include "Collections/zunAbrasfCollection.h"
#include "Dados/zunNFSeFieldRules.h"
#include "Dados/zunNFSeXsdDataset.h"

namespace nfse {
namespace {

using SoPorProcesso =
    Motivo<EzunNFSeUnavailableService, "O cancelamento de NFS-e é através de processo administrativo aberto no SAC">;

// ---- The two documents

// Both lists come from one TX2 file, so each passes over the lines of the other.
class TzunTemplateGerarLoteXML : public TzunGerarXMLPorTX2_Abrasf {
 public:
  // The common path of both generators: the subclass names the schema, the section of settings and
  // the elements through ListaGerada, and the dataset turns the TX2 file into XML. All settings
  // must be in place before LoadFromTx2File, since that call reads the file under them.
  void Execute(TzunCustomNFSe& nfse) override {
    const std::string arquivo = LerParametroArquivoTX2();
    const Lista lista = ListaGerada();
    TzunXSDDataset dados;
    dados.OnBeforeCreateNewDataSet = TzunNFSeUtil::DefinirTamanhosCamposTexto;
    dados.SetConfigSection(lista.secao_configuracao);
    dados.SetMappingFileName(nfse.ObterArquivoMapping());
    dados.SetXsdFile(nfse.LocalizarArquivo(lista.arquivo_esquema, TipoArquivo::kEsquema));
    dados.XSDElementName = lista.elemento_raiz;
    dados.XSDStartNode = lista.no_inicial;
    // The signature belongs to the schema but has no data in the TX2 file; a signing command adds
    // it afterwards.
    dados.IgnoredXPaths.emplace_back(lista.caminho_assinatura);
    // The result is a list to be put inside a larger document, where an XML declaration would not
    // be allowed.
    dados.XMLHeader.clear();
    dados.IgnoreUnknownElements = true;
    dados.LoadFromTx2File(arquivo);
    // Only "S", in either case, asks for removal; an empty or other value does not. The combined
    // command TzunEnviarLoteRpsComplementarTX2 passes just the file, so it does not ask for it.
    const bool remover = platform::EqualsIgnoreCase(Param("RemoverCaracteresEspeciais"), "S");
    DefinirResponse(TzunXMLItem::TratarAcentos(dados.GetXml(), remover));
  }

 protected:
  // These are views, not copies. The subclasses return string literals, which live as long as the
  // program; a view of a temporary string would dangle.
  struct Lista {
    std::string_view secao_configuracao;
    std::string_view arquivo_esquema;
    std::string_view elemento_raiz;
    std::string_view no_inicial;
    std::string_view caminho_assinatura;
  };

  void RegisterParams() override { Registrar({"ArquivoTX2", "RemoverCaracteresEspeciais"}); }
  virtual Lista ListaGerada() = 0;
};

class TzunGerarLoteXMLPorTX2 : public TzunTemplateGerarLoteXML {
  // The first name is the section of settings; the rest are the schema, its root, the list where
  // the output starts, and the signature to pass over.
  Lista ListaGerada() override {
    return {"XMLENVIO", "nfse_salvador.xsd", "EnviarLoteRpsEnvio", "ListaRps", "ListaRps/Rps/Signature"};
  }
};

class TzunGerarDadosComplementaresPorTX2 : public TzunTemplateGerarLoteXML {
  // The output starts at ListaRPSComplementar, not at the root EnvioDadosComplementares:
  // TzunAssinarXMLComplementar supplies the outer elements from its own template.
  Lista ListaGerada() override {
    return {"XMLCOMPLEMENTAR", "DadosComplementares.xsd", "EnvioDadosComplementares", "ListaRPSComplementar",
            "ListaRPSComplementar/RPSComplementar/Signature"};
  }
};

// Signs the complementary document on two levels: each RPS in it, then the whole.
class TzunAssinarXMLComplementar : public TzunAssinarXML {
  Elemento TipoElementoRps() override { return Elemento::kInfRpsComplementar; }

  // Wraps the list in its envelope of data, with the batch number, and signs the result. The list
  // is compacted and loses its declaration before it goes into the template: a declaration may
  // stand only at the start of a document, and a change of spacing after signing would break the
  // signature. Failures inside come out as EzunNFSeException.
  void Execute(TzunCustomNFSe& nfse) override {
    DefinirResponse(RelancarComo<EzunNFSeException>([&] {
      return AssinarDadosComplementares(
          nfse, nfse.PreencherTemplate("EnviarLoteRpsEnvioComplementar.xml", nfse.ConfiguracoesWebService().IdTag,
                                       Param("NumeroLote"), Fragmento(SemDeclaracaoXml(CompactarXml(Param("XML"))))));
    }));
  }

  std::string AssinarDadosComplementares(TzunCustomNFSe& nfse, const std::string& xml) {
    TzunKelvarn assinador(nfse);
    // Accents are treated before any signature is made, since altering signed text makes the
    // signature fail to verify.
    TzunXPath dados(TratarAcentos(xml, assinador.RemoverAcentos));
    // A document that lists no RPS skips the inner signatures and still gets the outer one.
    if (!assinador.ListarRps(dados).empty()) AssinarRps(assinador, dados, nfse);
    // The element type is switched only after the RPS are signed. The outer signature comes last
    // because it covers the inner ones; adding those later would invalidate it.
    assinador.TipoElemento = Elemento::kDadosComplementares;
    assinador.Assinar(dados, {"D1"});
    return dados.ObterXml();
  }
};

// ---- The calls

// A call outside the model's six: `kServico` is the key of its address in the servers file.
template <class Base, TextoFixo kArquivo, TextoFixo kServico, TextoFixo kPrefixoLog, TextoFixo kSoapAction>
class ServicoProprio : public ComServico<ComTemplate<Base, kArquivo>, kServico, kSoapAction> {
 protected:
  // Taken from the template argument, so that each service writes its logs under a prefix of its
  // own.
  std::string RetornaPrefixoLog() override { return std::string(kPrefixoLog); }
};

// As a send it leaves pointer files, which is how printing finds the complementary RPS.
class TzunEnviarLoteRpsComplementar
    : public ServicoProprio<TzunEnviarLoteRPSAbrasf, "RecepcionarLoteRpsComplementar.xml",
                            "NFSeRecepcionarLoteRpsComplementar", "enviar_lote_rps_complementar_",
                            "IEnvioLoteRPS/EnviarLoteRPSComplementar"> {
  void RegisterParams() override { Registrar({"XML", "LoteXML", "DadosComplementares"}); }
  std::vector<std::string> ComandosIdentificador() override { return {}; }

  // Puts the two finished messages, batch first, into one request. Both are required, and they are
  // read outside RelancarComo, so the error for a missing one keeps its own type while failures in
  // filling the templates become EzunNFSeException.
  std::string MontarXMLEnvio(TzunCustomNFSe& nfse) override {
    // Fragmento marks text that is already XML, as opposed to a plain value for a place in the
    // template.
    const Fragmento lote(ParamObrigatorio("LoteXML"));
    const Fragmento dados(ParamObrigatorio("DadosComplementares"));
    return RelancarComo<EzunNFSeException>(
        [&] { return MontarEnvelopeSoap(nfse, nfse.PreencherTemplate(RetornaArquivoTemplate(), lote, dados)); });
  }

  // The request carries two messages, and the batch need not be the larger.
  std::vector<std::string> ExtrairChavesRps(const std::string&) override {
    return TzunEnviarLoteRPSAbrasf::ExtrairChavesRps(Param("LoteXML"));
  }
};

// Does the whole sequence in one call: generates and signs both documents from the same TX2 file,
// then sends them together.
class TzunEnviarLoteRpsComplementarTX2 : public ComParametros<TzunXMLItem, "ArquivoTX2", "NumeroLote"> {
  void Execute(TzunCustomNFSe& nfse) override {
    // Both documents are complete before the send starts, so a failure in generating or signing
    // either one leaves nothing sent.
    const std::string dados = GerarEAssinar(nfse, TzunGerarDadosComplementaresPorTX2(), TzunAssinarXMLComplementar());
    const std::string lote = GerarEAssinar(nfse, TzunGerarLoteXMLPorTX2(), TzunAssinarXML());
    // The caller gets the answer of the send itself; the two signed documents are not returned.
    DefinirResponse(
        TzunEnviarLoteRpsComplementar().Executar(nfse, {{"LoteXML", lote}, {"DadosComplementares", dados}}));
  }

  // Runs one generator and hands its list to one signer, under the same batch number for both
  // documents. The commands are temporaries created by the caller, not looked up by alias, so
  // replacing "AssinarXML" or "GerarXMLPorTX2" in the collection does not change what happens
  // here.
  std::string GerarEAssinar(TzunCustomNFSe& nfse, TzunCollectionItem&& gerar, TzunCollectionItem&& assinar) {
    const std::string lista = gerar.Executar(nfse, {{"ArquivoTX2", Param("ArquivoTX2")}});
    return ExecutarAssinador(assinar, nfse, {{"XML", lista}, {"NumeroLote", Param("NumeroLote")}});
  }
};

class TzunConsultarSituacaoNFSe
    : public ServicoProprio<TzunRequisicaoAbrasf, "ConsultarSituacaoNfse.xml", "NFSeConsultarSituacaoNfse",
                            "consultar_situacao_nfse_", "IConsultaSituacaoNfse/ConsultarSituacaoNfse"> {
  void RegisterParams() override { Registrar({"XML", "Numero", "CodigoMunicipio"}); }

  // Only checks presence and drops the values; MontarCorpo reads them again.
  void VerificarParametros(TzunCustomNFSe&) override {
    ParamObrigatorio("Numero");
    ParamObrigatorio("CodigoMunicipio");
  }

  // The order of the values is that of the places in the template: note, CNPJ, municipal
  // registration, municipality.
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), Param("Numero"), nfse.CNPJ(), nfse.InscricaoMunicipal(),
                                  Param("CodigoMunicipio"));
  }
};

using TzunConsultarLoteRpsComplementar =
    ServicoProprio<TzunConsultarLoteRpsAbrasf, "ConsultarLoteRpsComplementar.xml", "NFSeConsultarLoteRpsComplementar",
                   "consultar_lote_rps_complementar_", "IConsultaLoteRPS/ConsultarLoteRPSComplementar">;
using TzunConsultarNFSeComplementar =
    ServicoProprio<TzunConsultarNFSeAbrasf, "ConsultarNfseComplementar.xml", "NFSeConsultarNFseComplementar",
                   "consultar_nfse_complementar_", "IConsultaNfse/ConsultarNfseComplementar">;
using TzunConsultarNFSePorRPSComplementar =
    ServicoProprio<TzunConsultarNFSePorRpsAbrasf, "ConsultarNfsePorRpsComplementar.xml",
                   "NFSeConsultarNfsePorRpsComplementar", "consultar_nfse_rps_complementar_",
                   "IConsultaNfseRPS/ConsultarNfseRPSComplementar">;

// ---- The merged consultations

struct ConsultaMesclada {
  // One half of the result: the command that asks for it, and its element in the answer.
  struct Metade {
    // An alias, given to ObterComando when the merged command runs, so it must match a registered
    // command.
    std::string_view consulta;
    // Searched at any depth below the top of the answer, and copied whole into the result.
    std::string_view elemento;
  };
  // `interno` is the name that the two consultations give it, where that is another.
  struct Parametro {
    std::string_view nome;
    // Defaults to the public name, so {"Protocolo"} is passed on as Protocolo, while
    // {"TomadorCNPJ", "TomadorCPFCNPJ"} is received under the first and passed on under the
    // second. The default reads `nome`, which therefore has to be declared first.
    std::string_view interno = nome;
  };

  // The command keeps this structure for its whole life, and the names in it are views, so they
  // must come from literals or other lasting text.
  std::string_view elemento_raiz;
  Metade normal;
  Metade complementar;
  std::vector<Parametro> parametros;
};

// Answers with both halves under one root; with nothing when the ordinary answer lacks its own.
class TzunTemplateConsultarComDadosComplementares : public TzunCollectionItem {
 public:
  explicit TzunTemplateConsultarComDadosComplementares(ConsultaMesclada consulta) : consulta_(std::move(consulta)) {}

  // Runs the two consultations with the same parameters and joins one element of each. For a batch
  // the result is <ConsultarLoteRpsComDadosComplementares> with ListaNfse followed by
  // ListaNfseComplementar.
  void Execute(TzunCustomNFSe& nfse) override {
    const TzunXPath normal(ExecutarConsulta(nfse, consulta_.normal.consulta));
    // Runs before the ordinary answer is examined, so both calls are made even when the result
    // turns out empty.
    const TzunXPath complementar(ExecutarConsulta(nfse, consulta_.complementar.consulta));
    const Node notas = normal.Documento().Top().Descendant(consulta_.normal.elemento);
    if (!notas) return DefinirResponse("");
    const Node complemento = complementar.Documento().Top().Descendant(consulta_.complementar.elemento);
    // The root declares the namespace of the ordinary half, read from the answer and not fixed
    // here.
    DefinirResponse(Preencher(R"(<%s xmlns="%s">%s%s</%s>)", consulta_.elemento_raiz, notas.NamespaceUri(),
                              Fragmento(notas.Xml()), Fragmento(complemento.Xml()), consulta_.elemento_raiz));
  }

 private:
  // Registers the public names only; ExecutarConsulta translates them.
  void RegisterParams() override {
    for (const auto& parametro : consulta_.parametros) Registrar({parametro.nome});
  }

  // Gives the registered command its parameters and runs it. Every listed parameter is set, even
  // to an empty value, because the command object outlives the call and could still hold a value
  // from an earlier one.
  std::string ExecutarConsulta(TzunCustomNFSe& nfse, std::string_view alias) {
    TzunCollectionItem& comando = nfse.ObterComando(alias);
    for (const auto& [nome, interno] : consulta_.parametros) comando.Parametros().DefinirValor(interno, Param(nome));
    // The useful XML comes escaped inside the answer. Unescaping can leave a bare "&" in the text,
    // which an XML parser rejects, so those are escaped again before TzunXPath reads the result.
    return EscaparEComercialSolto(ObterConteudoEscapadoPreservandoBr(comando.Executar(nfse)));
  }

  ConsultaMesclada consulta_;
};

// ---- Printing

// When the answer has complementary notes, each record also gets <RpsComplementar> and <NfseComplementar>.
class TzunGerarRegisterXmlNFSe : public TzunGerarRegisterXmlNFSeAbrasf {
  // Indexes the complementary notes before the base class builds the records, because AdicionarRps
  // and AdicionarNfse look them up for each one.
  std::string MontarRegisterXmlNFSe(TzunCustomNFSe& nfse, const std::string& xml,
                                    const std::string& rps_log_envio) override {
    const TzunXPath resposta(xml);
    // The map is a member, so notes from an earlier answer would otherwise be matched to this one.
    complementos_.clear();
    for (const Node nota : resposta.Nos("//NfseComplementar/InfNfseComplementar")) {
      // With a repeated number emplace keeps the first note and ignores the later ones.
      complementos_.emplace(Valor(nota, "Numero"), SemNamespaces(nota));
    }
    return TzunGerarRegisterXmlNFSeAbrasf::MontarRegisterXmlNFSe(nfse, xml, rps_log_envio);
  }

  void AdicionarRps(std::string& registro, TzunCustomNFSe& nfse, Node nota, const std::string& rps_log_envio) override {
    TzunGerarRegisterXmlNFSeAbrasf::AdicionarRps(registro, nfse, nota, rps_log_envio);
    // Only some RPS of a batch need have complementary data.
    const bool tem_complemento = complementos_.contains(Valor(nota, ".//InfNfse/Numero"));
    // Assigned for every record, also to empty, so that one note never receives the complementary
    // RPS of the note before it.
    rps_complementar_ = tem_complemento ? ObterXmlRpsComplementarEnviado(nfse, nota, rps_log_envio) : "";
  }

  // Adds the complementary parts after the ordinary note. It relies on AdicionarRps having run
  // first for the same record, as that fills rps_complementar_. If notes 10 and 11 are printed and
  // only 10 has a complement, 10 gets both parts, while 11 gets an RpsComplementar with empty
  // content and no NfseComplementar.
  void AdicionarNfse(std::string& registro, Node nota, int numero) override {
    TzunGerarRegisterXmlNFSeAbrasf::AdicionarNfse(registro, nota, numero);
    // Without complementary notes in the answer, the record stays exactly as the base class wrote
    // it.
    if (complementos_.empty()) return;
    const std::string numero_nfse = Valor(nota, ".//InfNfse/Numero");
    // The number is the only link between a note and its complement, so a note without one stops
    // the printing.
    if (numero_nfse.empty()) {
      throw EzunNFSeImpressaoException("Não foi possível encontrar a NFSe nº {} na consulta", numero);
    }
    registro += EmElemento("RpsComplementar", rps_complementar_);
    if (const auto complemento = complementos_.find(numero_nfse); complemento != complementos_.end()) {
      registro += EmElemento("NfseComplementar", complemento->second);
    }
  }

  // Finds the complementary RPS that was sent for this note. It returns empty text when the log
  // cannot be opened, but throws when the log opens and holds no complementary RPS, or none with
  // this key.
  std::string ObterXmlRpsComplementarEnviado(TzunCustomNFSe& nfse, Node nota, const std::string& rps_log_envio) {
    // One function reads the key from both the logged RPS and the note. Number, series and type
    // must come in the same order on both sides, or Localizar would find no match.
    const auto identificacao = [](Node no) {
      return LerCampos(no, {"//IdentificacaoRps/Numero", "//IdentificacaoRps/Serie", "//IdentificacaoRps/Tipo"});
    };
    if (!AbrirLog(enviados_, {"//InfRPSComplementar", identificacao}, nfse, nota, rps_log_envio)) return "";
    if (enviados_.Todos().empty()) {
      throw EzunNFSeImpressaoException("Não foi possível encontrar os Dados Complementares no arquivo de log");
    }
    const Node rps = enviados_.Localizar(identificacao(nota));
    if (!rps) throw EzunNFSeImpressaoException("Não foi possível encontrar o RPS Complementar no arquivo de log");
    return SemNamespaces(rps);
  }

  std::map<std::string, std::string> complementos_;  // By the note's number.
  // Set by AdicionarRps and written out by AdicionarNfse.
  std::string rps_complementar_;                     // Of the record being written.
  IndiceDeRps enviados_;
};

class TzunSalvadorCollection : public TzunAbrasfCollection {
  // Starts from the ABRASF commands: Substituir takes the place of one that is already there,
  // Adicionar brings a new alias.
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<TzunAssinarXML>("AssinarXML");
    Substituir<ComTemplateExterno<TzunEnviarLoteRPSAbrasf, "RecepcionarLoteRps.xml">>("EnviarLoteRPS");
    Adicionar<TzunAssinarXMLComplementar>("AssinarXMLComplementar");
    // The alias stays registered, so a caller gets the reason for the refusal and not an unknown
    // command.
    Substituir<Recusa<TzunCancelarNFSeAbrasf, SoPorProcesso>>("CancelarNFSe");
    Substituir<TzunGerarLoteXMLPorTX2>("GerarXMLPorTX2");
    Adicionar<TzunGerarDadosComplementaresPorTX2>("GerarDadosComplementaresPorTX2");
    Adicionar<TzunConsultarSituacaoNFSe>("ConsultarSituacaoNfse");
    Adicionar<TzunConsultarNFSeComplementar>("ConsultarNfseComplementar");
    Adicionar<TzunConsultarLoteRpsComplementar>("ConsultarLoteRpsComplementar");
    Adicionar<TzunConsultarNFSePorRPSComplementar>("ConsultarNfsePorRPSComplementar");
    Adicionar<TzunEnviarLoteRpsComplementar>("EnviarLoteRpsComplementar");
    AdicionarMesclada({"ConsultarLoteRpsComDadosComplementares",
                       {"ConsultarLoteRps", "ListaNfse"},
                       {"ConsultarLoteRpsComplementar", "ListaNfseComplementar"},
                       {{"Protocolo"}}});
    // A consultation by RPS concerns a single note, so the halves are CompNfse and
    // NfseComplementar and not the lists used by the other two.
    AdicionarMesclada({"ConsultarNFSePorRPSComDadosComplementares",
                       {"ConsultarNFSePorRPS", "CompNfse"},
                       {"ConsultarNfsePorRPSComplementar", "NfseComplementar"},
                       {{"NumeroRPS"}, {"SerieRPS"}, {"TipoRPS"}}});
    AdicionarMesclada({"ConsultarNFSeComDadosComplementares",
                       {"ConsultarNFSe", "ListaNfse"},
                       {"ConsultarNfseComplementar", "ListaNfseComplementar"},
                       {{"NumeroNFSe"},
                        {"DataInicial"},
                        {"DataFinal"},
                        {"TomadorCNPJ", "TomadorCPFCNPJ"},
                        {"TomadorIM"},
                        {"IntermediarioRazaoSocial"},
                        {"IntermediarioCNPJ", "IntermediarioCPFCNPJ"},
                        {"IntermediarioIM"}}});
    Adicionar<TzunEnviarLoteRpsComplementarTX2>("EnviarLoteRpsComplementarTX2");
    Substituir<TzunGerarRegisterXmlNFSe>("GerarRegisterXml");
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<TzunAssinar_ProxyNFSe_Kelvarn>("AssinarXML_ViaProxy");
    Substituir<SemPreparo<TzunEnviar_ProxyNFSeAbrasf>>("Enviar_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
  }

  // Its alias is its result's root.
  void AdicionarMesclada(const ConsultaMesclada& consulta) {
    // Built by hand because this command needs its description in the constructor, while Adicionar
    // takes nothing but a type and an alias.
    Itens().AdicionarItem(std::make_unique<TzunTemplateConsultarComDadosComplementares>(consulta),
                          consulta.elemento_raiz, false);
  }
};

const RegistroDeColecao<TzunSalvadorCollection> registro{"Salvador"};

}  // namespace
}  // namespace nfse
