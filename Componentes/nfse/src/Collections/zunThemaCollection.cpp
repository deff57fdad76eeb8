// The provider "THEMA": ABRASF 1.0 whose consultation of a note needs a period, and whose municipalities confirm a
// cancellation in two ways.

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

using platform::xml::XPathLiteral;

class TzunConsultarNFSeThema : public TzunConsultarNFSeAbrasf {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    for (const std::string_view nome : {"NumeroNFSe", "DataInicial", "DataFinal"}) ParamObrigatorio(nome);
    const Filtros filtros = MontarFiltros(nfse, Param("NumeroNFSe"));
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), nfse.CNPJ(), nfse.InscricaoMunicipal(), filtros.numero,
                                  filtros.periodo, MontarTomador(nfse), filtros.intermediario);
  }

  // The taker is always sent, but the schema takes no empty CpfCnpj.
  Fragmento MontarTomador(TzunCustomNFSe& nfse) override {
    const std::string tomador = nfse.PreencherTemplate("Tomador.xml", MontarElementoDocumento("TomadorCPFCNPJ"),
                                                       MontarElementoInscricaoMunicipal("TomadorIM"));
    return Fragmento(platform::ReplaceFirst(tomador, "<CpfCnpj></CpfCnpj>", ""));
  }

  Fragmento MontarIntermediarioServico(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate("IntermediarioServico.xml", Param("IntermediarioRazaoSocial"),
                                  MontarElementoDocumento("IntermediarioCPFCNPJ"),
                                  MontarElementoInscricaoMunicipal("IntermediarioIM"));
  }

  Fragmento MontarElementoDocumento(std::string_view parametro) {
    const std::string digitos = ManterCaracteres(Param(parametro), "0123456789");
    if (digitos.empty()) return {};
    if (digitos.size() == 11) return Preencher("<Cpf>%s</Cpf>", digitos);
    if (digitos.size() == 14) return Preencher("<Cnpj>%s</Cnpj>", digitos);
    throw EzunNFSeException("Tamanho do parâmetro {} não é válido. Informe um CPF, CNPJ ou vazio.", parametro);
  }

  Fragmento MontarElementoInscricaoMunicipal(std::string_view parametro) {
    return SemInscricaoVazia(
        Preencher("<InscricaoMunicipal>%s</InscricaoMunicipal>", platform::Trim(Param(parametro))));
  }
};

class TzunCancelarNFSeThema : public TzunCancelarNFSeAbrasf {
  void VerificarParametros(TzunCustomNFSe&) override {
    ParamObrigatorio("NumeroNFSe");
    ParamObrigatorio("CodigoMunicipioIBGE");
  }

  std::string CodigoCancelamento() override {
    const std::string codigo = Param("CodigoCancelamento");
    return codigo.empty() || codigo == "0" ? "E506" : codigo;
  }

  Fragmento MontarPedido(TzunCustomNFSe& nfse) override {
    const std::string id = "Cancelamento_" + Param("NumeroNFSe");
    const Fragmento pedido = nfse.PreencherTemplate(
        "PedidoCancelamento.xml", id, Param("NumeroNFSe"), nfse.CNPJ(), nfse.InscricaoMunicipal(),
        CodigoMunicipio(nfse), Preencher("<CodigoCancelamento>%s</CodigoCancelamento>", CodigoCancelamento()));
    const TzunXPath assinado(TzunKelvarn(nfse, Elemento::kInfPedidoCancelamento).Assinar(pedido, id));
    // The service's schema has the signature after Pedido, not in it.
    if (const Node assinatura = assinado.No("/*/Pedido/Signature")) {
      assinatura.Parent().InsertXmlAfter(assinatura.Xml());
      assinatura.Remove();
    }
    return Fragmento(assinado.ObterXml());
  }
};

// A rejected batch gets a protocol too. A message without a code is how this service says that all went well.
using TzunEnviar_ProxyNFSeThema =
    ComProtocoloEm<TzunEnviar_ProxyNFSeAbrasf, "/*[not(.//Codigo[normalize-space()])]//Protocolo">;

// In Montenegro, given the Extras' "Protocolo", the note is taken out of its batch and put into `kRaiz`, by
// `kConteudo`.
template <class Base, TextoFixo kRaiz, TextoFixo kConteudo>
class ConsultaThema : public Base {
 public:
  void Execute(TzunCustomNFSe& nfse) override {
    const std::string protocolo = this->ObterProtocoloExtras();
    if (protocolo.empty() || !platform::EqualsIgnoreCase(nfse.Cidade(), "Montenegro")) return Base::Execute(nfse);
    this->DefinirResponse(this->ConsultarPorProtocolo(nfse, protocolo, true));
  }

 private:
  std::string RetornaFormatoResultado() override {
    return fmt::format(R"(<{0} xmlns:ns2="http://www.w3.org/2000/09/xmldsig#" )"
                       R"(xmlns="http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd">{1}</{0}>)",
                       std::string_view(kRaiz), std::string_view(kConteudo));
  }
};

class TzunConsultarNota_ProxyNFSeThema : public ConsultaThema<ComFiltrosDosExtras<TzunConsultarNota_ProxyNFSeAbrasf>,
                                                              "ConsultarNfseResposta", "<ListaNfse>%s</ListaNfse>"> {
  std::string ComandoResultado() override {
    return fmt::format("//InfNfse[Numero = {}]/../..", XPathLiteral(Param("NumeroNota")));
  }
  void PrepararComando(TzunCustomNFSe& nfse, TzunCollectionItem& comando) override {
    ConsultaThema::PrepararComando(nfse, comando);
    comando.Parametros().DefinirValores({{"DataInicial", ExtraOu("DataInicial", "2012-01-01")},
                                         {"DataFinal", ExtraOu("DataFinal", platform::DateTime::Now().IsoDate())}});
  }
};

class TzunConsultarNFSePorRPS_ProxyNFSeThema
    : public ConsultaThema<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf, "ConsultarNfseRpsResposta", "%s"> {
  std::string ComandoResultado() override {
    return fmt::format("//Nfse[.//IdentificacaoRps[Numero = {} and Serie = {} and Tipo = {}]]/..",
                       XPathLiteral(Param("NumeroRPS")), XPathLiteral(Param("SerieRPS")),
                       XPathLiteral(Param("TipoRPS")));
  }
};

class TzunCancelarNota_ProxyNFSeThema : public ComIbgeDaCidade<TzunCancelarNota_ProxyNFSeAbrasf> {
  std::string ComandoSucessoCancelamento() override {
    return "//Mensagem[. = 'OK']/../../..//InfPedidoCancelamento//Numero[. != '']";
  }
  // The confirmation is a message too.
  std::string ComandoCodigoErro() override {
    return "//MensagemRetorno[not(parent::ListaMensagemAlertaRetorno or Mensagem = 'OK')]/Codigo";
  }
  // Lajeado and Venâncio Aires confirm with an empty message.
  bool VerificarCancelamento(TzunCustomNFSe& nfse, const TzunXPath& mensagem) override {
    const std::string ibge = CodigoIBGECidade(nfse);
    if (ibge != "4311403" && ibge != "4322608") return ComIbgeDaCidade::VerificarCancelamento(nfse, mensagem);
    return !mensagem.Nos("//ListaMensagemRetorno/MensagemRetorno[not(node())]/../..//DataHoraCancelamento").empty();
  }
};

class TzunConsultarLote_ProxyNFSeThema : public TzunConsultarLote_ProxyNFSeAbrasf {
  std::string TratarRetornoLote(const std::string& resposta) override {
    return ComCabecalho() ? ExtrairMensagem(resposta) : resposta;
  }
};

class TzunThemaCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<TzunAssinarXML>("AssinarXML");
    Substituir<TzunConsultarNFSeThema>("ConsultarNFSe");
    Substituir<TzunCancelarNFSeThema>("CancelarNFSe");
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<TzunEnviar_ProxyNFSeThema>("Enviar_ViaProxy");
    Substituir<TzunAssinar_ProxyNFSe_Kelvarn>("AssinarXML_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
    Substituir<TzunConsultarNota_ProxyNFSeThema>("ConsultarNota_ViaProxy");
    Substituir<TzunConsultarNFSePorRPS_ProxyNFSeThema>("ConsultarNFSePorRPS_ViaProxy");
    Substituir<TzunCancelarNota_ProxyNFSeThema>("CancelarNota_ViaProxy");
    Substituir<TzunConsultarLote_ProxyNFSeThema>("ConsultarLote_ViaProxy");
  }
};

const RegistroDeColecao<TzunThemaCollection> registro{"THEMA"};

}  // namespace
}  // namespace nfse
