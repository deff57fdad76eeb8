/*
 * Turns the ABRASF 1.0 calls into ones that carry a login and a password read from Extras, and
 * moves generated batches into the namespaces they are sent in. Consultations and the cancellation
 * read the credentials in MontarXMLEnvio and append them to the template's values in MontarCorpo,
 * so those two steps must run in that order. A batch send instead reads them in TratarXmlEnvio,
 * where it wraps the finished batch. The collection starts from the ABRASF commands and replaces
 * those that differ.
 */
#include "Collections/zunCSMCollection.h"

namespace nfse {
namespace {

// A request whose template ends with the places of the login and the password.
template <class Base>
class RequisicaoCSM : public ChamadaCSM<Base> {
 protected:
  // The credentials must be stored before the base builds the request, because MontarCorpo takes
  // them from the field. A blank login or password therefore fails here, before any XML is built.
  std::string MontarXMLEnvio(TzunCustomNFSe& nfse) override {
    credenciais_ = LerLoginSenha(nfse, this->Param("Extras"));
    return Base::MontarXMLEnvio(nfse);
  }

  template <class... Valores>
  Fragmento PreencherComCredenciais(TzunCustomNFSe& nfse, const Valores&... valores) {
    return nfse.PreencherTemplate(this->RetornaArquivoTemplate(), valores..., credenciais_.login, credenciais_.senha);
  }

 private:
  // Refilled on each MontarXMLEnvio and empty before the first. The values are already escaped by
  // LerLoginSenha.
  CredenciaisCSM credenciais_;
};

// A consultation's answer is read as it came: a note's text keeps the "<" and ">" that it holds escaped.
template <class Base>
using ConsultaCSM = RequisicaoCSM<Base>;

template <class Base>
class ConsultaPorProtocoloCSM : public ConsultaCSM<Base> {
  // Serves both the batch and the batch-situation consultation, so their two templates must have
  // their places in this same order: CNPJ, registration, protocol, login, password.
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return this->PreencherComCredenciais(nfse, nfse.CNPJ(), nfse.InscricaoMunicipal(), this->Param("Protocolo"));
  }
};

class TzunConsultarNFSePorRpsCSM : public ConsultaCSM<TzunConsultarNFSePorRpsAbrasf> {
  // Unlike the consultation by protocol, the RPS's number, series and type come before the
  // issuer's CNPJ and registration.
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return PreencherComCredenciais(nfse, Param("NumeroRPS"), Param("SerieRPS"), Param("TipoRPS"), nfse.CNPJ(),
                                   nfse.InscricaoMunicipal());
  }
};

class TzunConsultarNFSeCSM : public ConsultaCSM<TzunConsultarNFSeAbrasf> {
  void RegisterParams() override {
    Registrar({"NumeroNota", "Extras", "DataInicial", "DataFinal", "TomadorCPFCNPJ", "TomadorIM",
               "IntermediarioRazaoSocial", "IntermediarioCPFCNPJ", "IntermediarioIM"});
  }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const Filtros filtros = MontarFiltros(nfse, Param("NumeroNota"));
    return PreencherComCredenciais(nfse, nfse.CNPJ(), nfse.InscricaoMunicipal(), filtros.numero, filtros.periodo,
                                   filtros.tomador, filtros.intermediario);
  }
};

class TzunCancelarNFSeCSM : public RequisicaoCSM<TzunCancelarNFSeAbrasf> {
  void RegisterParams() override { Registrar({"ChaveNota", "Extras", "CodigoMunicipioIBGE", "CodigoCancelamento"}); }
  // Checks the note's number only; the credentials are checked later, when MontarXMLEnvio reads
  // them.
  void VerificarParametros(TzunCustomNFSe&) override { ParamObrigatorio("ChaveNota"); }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const std::string numero = Param("ChaveNota");
    // Two templates are nested: the inner request is filled first and becomes the first value of
    // the outer one, which ends with the credentials. Note 123 gets the identifier
    // "Cancelamento_123", followed by the number itself.
    return PreencherComCredenciais(
        nfse, nfse.PreencherTemplate("PedidoCancelamento.xml", "Cancelamento_" + numero, numero, nfse.CNPJ(),
                                     nfse.InscricaoMunicipal(), CodigoMunicipio(nfse), CodigoCancelamento()));
  }
};

class TzunCancelarNota_ProxyNFSeCSM : public TzunCancelarNota_ProxyNFSeAbrasf {
  // These names must match the ones that TzunCancelarNFSeCSM registers; its ChaveNota takes just
  // the note's number.
  void PreencherParametrosCancelamento(TzunCustomNFSe& nfse, TzunParams& parametros) override {
    parametros.DefinirValores({{"ChaveNota", ObterNumeroNFSe()},
                               {"CodigoMunicipioIBGE", ObterCodigoMunicipioIBGE(nfse)},
                               {"CodigoCancelamento", ObterCodigoCancelamento()}});
  }
};

const RegistroDeColecao<TzunCSMCollection> registro{"CSM"};

}  // namespace

CredenciaisCSM LerLoginSenha(TzunCustomNFSe& nfse, std::string_view extras) {
  const auto ler = [&](std::string_view nome) {
    // Escaped here and held as a Fragmento, so that a password with an ampersand can go into the
    // XML. The blank test runs on the escaped text, which is blank only if the value was.
    Fragmento valor(platform::xml::Escape(LerExtra(extras, nome)));
    if (valor.Vazio()) {
      throw EzunNFSeProxyException(
          "Para cidades padrão {} é necessário incluir no parâmetro Extras o Login e Senha. Ex:\r"
          "Login=99999999999999;Senha=9999",
          platform::ToUpper(nfse.ConfiguracoesWebService().CollectionName));
    }
    return valor;
  };
  // A braced list is evaluated from left to right, so a missing Login is reported before a missing
  // Senha.
  return {ler("Login"), ler("Senha")};
}

NamespacesCSM::NamespacesCSM(const TzunCustomNFSe& nfse) {
  // Escaped because it ends up inside xmlns attributes. A missing setting and an empty one are
  // refused alike. The three suffixes begin with a slash, so the setting should end without one.
  const std::string host = platform::xml::Escape(nfse.ConfiguracaoDaCidade("HostNamespaces").value_or(""));
  if (host.empty()) throw EzunNFSeException("HostNamespaces não definido no arquivo: {}", nfse.ArquivoLocais());
  servico = host + "/Sistema.Ws.Nfse";
  esquema = host + "/Nfse/arquivos/nfse_3.xsd";
  gerado = host + "/Nfse/arquivos/nfse_1.xsd";
}

std::string NamespacesCSM::NoEsquema(const std::string& xml, const std::string& elemento) const {
  const std::string tag = "<" + elemento;
  const std::string declarada = fmt::format("{} xmlns=\"{}\"", tag, esquema);
  // Handles two spellings of the opening tag: one whose first attribute is "id", and one with no
  // attributes. A tag that already begins with xmlns matches neither and stays as it is. The
  // trailing " id=" or ">" also keeps "LoteRps" from matching a longer name.
  return platform::ReplaceFirst(platform::ReplaceFirst(xml, tag + " id=", declarada + " id="), tag + ">",
                                declarada + ">");
}

std::string NamespacesCSM::CorrigirLote(const std::string& xml) const {
  // The first xmlns of the generated namespace becomes the service's, then LoteRps declares the
  // schema's for itself and its content. Correcting a batch a second time changes nothing, since
  // neither pattern is found again; this matters because generation and "CorrigirXml" both come
  // here.
  return NoEsquema(platform::ReplaceFirst(xml, " xmlns=\"" + gerado + "\"", " xmlns=\"" + servico + "\""), "LoteRps");
}

std::string TzunEnviarLoteRPSCSM::TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) {
  const auto [login, senha] = LerLoginSenha(nfse, Param("Extras"));
  // The batch loses its XML declaration because one may stand only at the start of a document, and
  // here the batch lands inside another.
  return nfse.PreencherTemplate(RetornaArquivoTemplate(), Fragmento(SemDeclaracaoXml(xml)), login, senha);
}

void TzunCSMCollection::RegistrarComandos() {
  using TzunGerarXMLPorTX2_ProxyNFSeCSM = ComLoteCSM<TzunGerarXMLPorTX2_ProxyNFSeAbrasf>;
  // The ABRASF commands come first, so that the replacements below take their place.
  TzunAbrasfCollection::RegistrarComandos();
  Substituir<TzunGerarXMLPorTX2_ProxyNFSeCSM>("GerarXMLPorTX2");
  // "GerarXMLPorTX2" gives a whole batch and "EnviarLoteRPS" wraps it, so there is nothing to do here but sign.
  Substituir<ComParametros<TzunAssinar_ProxyNFSeAbrasf, "NumeroLote">>("AssinarXML");
  Substituir<TzunEnviarLoteRPSCSM>("EnviarLoteRPS");
  Substituir<TzunEnviarLoteRPSCSM>("RetornaNomeArquivoTemplate");
  Substituir<ConsultaPorProtocoloCSM<TzunConsultarLoteRpsAbrasf>>("ConsultarLoteRPS");
  Substituir<TzunConsultarNFSePorRpsCSM>("ConsultarNFSePorRPS");
  Substituir<TzunConsultarNFSeCSM>("ConsultarNFSe");
  Substituir<TzunCancelarNFSeCSM>("CancelarNFSe");
  Substituir<TzunCorrigeXmlCSM>("CorrigirXml");
  Substituir<QuebraDeLinha<"|">>("RetornaStringQuebraDeLinha");
  Substituir<TzunGerarXMLPorTX2_ProxyNFSeCSM>("GerarXMLPorTX2_ViaProxy");
  Substituir<SemPreparo<TzunEnviar_ProxyNFSeAbrasf>>("Enviar_ViaProxy");
  Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
  // The proxy names of the two consultations get the same classes as the direct ones, so both take
  // the same parameters with no translation between them.
  Substituir<TzunConsultarNFSePorRpsCSM>("ConsultarNFSePorRPS_ViaProxy");
  Substituir<TzunConsultarNFSeCSM>("ConsultarNota_ViaProxy");
  Substituir<TzunCancelarNota_ProxyNFSeCSM>("CancelarNota_ViaProxy");
  Substituir<ConsultaPorProtocoloCSM<TzunConsultarSituacaoLoteRpsAbrasf>>("ConsultarSituacaoLoteRps");
}

}  // namespace nfse
