// The provider "MAKERPLANET": one RPS as a single text, whose values are separated by "|" and begin with the login and
// the password. Notes are printed by the municipality alone.

#include "Collections/zunAbrasf22Collection.h"
#include "Componente/Impressao/ObterLinkImpressao.h"
#include "Dados/zunNFSeDataset.h"

namespace nfse {
namespace {

constexpr std::string_view kAbertura = R"(<Nome xsi:type="xsd:string">)";

using SemImpressao =
    Motivo<EzunNFSeOperacaoIndisponivelException,
           "Essa operação não é suportada para esta cidade. Para impressão, utilize o comando auxiliar "
           "ImprimirNFSe, após utilize o ObterLinkImpressaoNfse para extrair o link PDF do XML. Veja o "
           "exemplo na documentação.">;

// A value as it stands in the text, which has no way to escape its separator.
std::string Campo(std::string_view nome, const std::string& valor) {
  if (platform::Contains(valor, "|")) {
    throw EzunNFSeCheckParams(R"(O campo "{}" não pode conter "|", que separa os campos neste padrão.)", nome);
  }
  return Preencher("%s", valor);
}

template <class Base>
class GeraTexto : public Base {
  std::string GerarXml(TzunNFSeDataSet& dados) override {
    const TzunXsdClientDatasetHandler& rps = dados.ObterDataset("Nome");
    if (rps.RecordCount() != 1) {
      throw EzunNFSeException("O arquivo TX2 tem {} RPS, e este padrão envia exatamente um.", rps.RecordCount());
    }
    const std::vector<std::string> nomes = platform::Split(rps.FieldNames(), ';');
    std::vector<std::string> valores;
    // The first field is the record's handle.
    for (size_t i = 1; i < nomes.size(); ++i) valores.push_back(Campo(nomes[i], rps.FieldByName(nomes[i]).AsString()));
    return fmt::format("{}{}</Nome>", kAbertura, platform::Join(valores, "|"));
  }

  std::string TratarXmlGerado(TzunCustomNFSe&, const std::string& xml) override { return CompactarXml(xml); }
};

// There is nothing to sign, so the text is only wrapped.
class TzunAssinarXMLMakerPlanet : public TzunAssinarXMLAbrasf {
  void Execute(TzunCustomNFSe& nfse) override {
    DefinirResponse(MontarXmlComTemplate(nfse, Param("XML"), "RecepcionarLoteRps.xml"));
  }
};

// The generated text leaves the places of the credentials empty.
class TzunEnviarLoteRPSMakerPlanet : public ComParametros<TzunEnviarLoteRPSAbrasf, "login", "senha"> {
  std::string TratarXmlEnvio(TzunCustomNFSe&, const std::string& xml) override {
    const std::string login = Campo("login", ParamObrigatorio("login"));
    const std::string senha = Campo("senha", ParamObrigatorio("senha"));
    const std::string texto =
        platform::ReplaceAll(xml, fmt::format("{}||", kAbertura), fmt::format("{}{}|{}|", kAbertura, login, senha));
    return CompactarXml(TratarAcentos(texto, true));
  }

  std::string MascararRequisicao(const std::string& requisicao) override {
    std::string texto = requisicao;
    for (size_t i = texto.find(kAbertura); (i = texto.find('|', i)) != texto.npos; i = texto.find(kAbertura, i)) {
      ++i;
      texto.replace(i, texto.find_first_of("|<", i) - i, "***");
    }
    return texto;
  }
};

class TzunEnviarSincrono_ProxyNFSeMakerPlanet
    : public ComExtrasObrigatorios<ComParametros<TzunEnviarSincrono_ProxyNFSeAbrasf, "login", "senha">, "login",
                                   "senha"> {
  // The schema lists the values for the TX2 reader, and does not describe the text.
  void ValidarXmlLote(TzunCustomNFSe&, const std::string&) override {}

  bool EnvioRejeitado(const std::string& mensagem) override {
    return !platform::ContainsIgnoreCase(mensagem, "|1</WsinserirnotaReturn>");
  }
};

class TzunCancelarNFSeMakerPlanet : public ComParametros<TzunCancelarNFSeAbrasf22, "login", "senha", "NumeroControle"> {
  void VerificarParametros(TzunCustomNFSe&) override {
    for (const std::string_view nome : {"login", "senha", "NumeroNFSe"}) ParamObrigatorio(nome);
  }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const auto hoje = platform::DateTime::Now();
    return nfse.PreencherTemplate(
        RetornaArquivoTemplate(), Param("login"), Param("senha"), nfse.CNPJ(), Param("NumeroControle"),
        Param("NumeroNFSe"),
        ExtraOu("DataCancelamento", fmt::format("{:02}/{:02}/{}", hoje.day, hoje.month, hoje.year)));
  }
};

class TzunCancelarNota_ProxyNFSeMakerPlanet
    : public ComExtrasObrigatorios<TzunCancelarNota_ProxyNFSeAbrasf, "login", "senha"> {
  void PreencherParametrosCancelamento(TzunCustomNFSe&, TzunParams& parametros) override {
    parametros.DefinirValores({{"NumeroNFSe", ObterValorChave(0)}, {"NumeroControle", ObterValorChave(1)}});
  }
};

// "ImprimirNFSe": the answer holds the link to the PDF of the note of "ChaveNota".
class TzunImprimirNFSeMakerPlanet : public TzunRequisicaoAbrasf {
  void RegisterParams() override { Registrar({"XML", "ChaveNota"}); }
  Operacao OperationKind() override { return Operacao::kPropria; }
  std::string RetornaNomeServico() override { return "ImprimirNFSe"; }
  std::string RetornaPrefixoLog() override { return "imprimir_nfse_"; }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const std::vector<std::string> chave = platform::Split(Param("ChaveNota"), '_');
    if (chave.size() < 2) throw EzunNFSeException("Erro ao obter valor da chave de impressão de NFSe");
    return nfse.PreencherTemplate("ImprimirNfse.xml", nfse.CNPJ(), chave[1], chave[0]);
  }
};

// The link runs from the address in the municipality's "HostImpressao" to ".PDF".
class TzunObterLinkImpressaoMakerPlanet : public TzunObterLinkImpressao {
  void Execute(TzunCustomNFSe& nfse) override {
    inicio_do_link_ = nfse.ConfiguracaoDaCidade("HostImpressao").value_or("");
    if (inicio_do_link_.empty()) {
      throw EzunNFSeLocaisIniException("Chave HostImpressao não definida para {} no arquivo: {}", nfse.Cidade(),
                                       nfse.ArquivoLocais());
    }
    TzunObterLinkImpressao::Execute(nfse);
  }

  std::string ComandoLinkImpressao() override { return "//" + TagLinkImpressao(); }
  std::string TagLinkImpressao() override { return "WsimpnotaReturn"; }

  std::string ExtrairLinkImpressao(const std::string& resposta) override {
    constexpr std::string_view kExtensao = ".PDF";
    const std::string texto =
        XmlBemFormado(resposta) ? LerValorXPath(resposta, ComandoLinkImpressao()).value_or("") : resposta;
    const size_t inicio = texto.find(inicio_do_link_);
    const size_t fim = texto.find(kExtensao, inicio);
    if (fim == texto.npos) throw EzunNFSeCheckParams("Erro ao obter o link da nfse. Verifique o parâmetro Xml.");
    return texto.substr(inicio, fim + kExtensao.size() - inicio);
  }

  std::string inicio_do_link_;
};

class TzunMakerPlanetCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<GeraTexto<TzunGerarXMLPorTX2_Abrasf>>("GerarXMLPorTX2");
    Substituir<TzunAssinarXMLMakerPlanet>("AssinarXML");
    Substituir<TzunEnviarLoteRPSMakerPlanet>("EnviarLoteRPS");
    Substituir<TzunCancelarNFSeMakerPlanet>("CancelarNFSe");
    Substituir<Recusa<TzunGerarRegisterXmlNFSeAbrasf, SemImpressao>>("GerarRegisterXml");
    Substituir<GeraTexto<TzunGerarXMLPorTX2_ProxyNFSeAbrasf>>("GerarXMLPorTX2_ViaProxy");
    Substituir<Recusa<TzunEnviar_ProxyNFSeAbrasf, UseEnvioSincrono>>("Enviar_ViaProxy");
    Substituir<TzunEnviarSincrono_ProxyNFSeMakerPlanet>("EnviarSincrono_ViaProxy");
    Substituir<SemAssinatura>("AssinarXML_ViaProxy");
    Substituir<TzunCancelarNota_ProxyNFSeMakerPlanet>("CancelarNota_ViaProxy");
    Adicionar<TzunObterLinkImpressaoMakerPlanet>("ObterLinkImpressaoNfse");
    Adicionar<TzunImprimirNFSeMakerPlanet>("ImprimirNFSe");
  }
};

const RegistroDeColecao<TzunMakerPlanetCollection> registro{"MAKERPLANET"};

}  // namespace
}  // namespace nfse
