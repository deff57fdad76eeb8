// The provider "BLUMENAU": the São Paulo model with other taxation codes, a homologation environment that offers every
// operation, and a print page of its own.

#include "Collections/zunSaoPauloCollection.h"

namespace nfse {
namespace {

// The service leaves the ampersands of its messages bare.
std::string MensagemReparada(const std::string& resposta) {
  return EscaparEComercialSolto(ObterConteudoEscapadoPreservandoBr(resposta));
}

template <class Base>
class TzunBaseBlumenauItem : public Base {
  std::string TratarRespostaServidor(TzunCustomNFSe&, const std::string& resposta) override {
    return MensagemReparada(resposta);
  }
};

class TzunEnvioLoteRPSBlumenau : public TzunBaseBlumenauItem<TzunEnvioLoteRPSSaoPaulo> {
  bool EnvioDeTeste() const override { return false; }
};

class TzunGerarAssinaturaAdicionalBlumenau : public TzunGerarAssinaturaAdicionalSaoPaulo {
  std::vector<std::string_view> CodigosDeTributacao() override { return {"T", "F", "I", "J"}; }
};

// The municipality's notes need not name an RPS, so one is sought only for a note that names it, or when the caller
// brings some.
class TzunGerarRegisterXmlNFSeBlumenau : public TzunGerarRegisterXmlNFSeSaoPaulo {
  std::string ObterXmlRpsEnviado(TzunCustomNFSe& nfse, Node nota, const std::string& rps_log_envio) override {
    if (rps_log_envio.empty() && !nota.Descendant("ChaveRPS")) return "";
    return TzunGerarRegisterXmlNFSeSaoPaulo::ObterXmlRpsEnviado(nfse, nota, rps_log_envio);
  }
};

// "GerarLinkImpressaoNfse": a line with the address of the print page for each note of "XML".
class TzunGerarLinkNfse : public TzunXMLItem {
  void Execute(TzunCustomNFSe& nfse) override {
    const TzunXPath resposta(MensagemReparada(ParamObrigatorio("XML")));
    const std::vector<Node> notas = resposta.Nos("//NFe");
    if (notas.empty()) throw EzunNFSeImpressaoException("Não foi possível encontrar NFS-e no XML");
    const std::string host = ExigirConfiguracao(nfse, "HostImpressao");

    std::vector<std::string> links;
    for (const Node nota : notas) {
      const auto ler = [chave = nota.Descendant("ChaveNFe")](std::string_view elemento, std::string_view descricao) {
        if (!chave.Descendant(elemento)) throw EzunNFSeException("Erro ao obter {}", descricao);
        return ValorDe(chave, elemento);
      };
      const std::string inscricao = ler("InscricaoPrestador", "a Inscrição Municipal do Prestador");
      const std::string numero = ler("NumeroNFe", "o Número da Nota");
      const std::string codigo = ler("CodigoVerificacao", "o Código de Verificacão");
      links.push_back(fmt::format("https://{}/contribuinte/notaprint.aspx?inscricao={}&nf={}&verificacao={}", host,
                                  inscricao, numero, codigo));
    }
    DefinirResponse(platform::Join(links, "\r\n"));
  }
};

class TzunBlumenauCollection : public TzunSaoPauloCollection {
  void RegistrarComandos() override {
    TzunSaoPauloCollection::RegistrarComandos();
    Substituir<TzunGerarAssinaturaAdicionalBlumenau>("GerarAssinaturaAdicional");
    Substituir<TzunEnvioLoteRPSBlumenau>("EnvioLoteRPS");
    Substituir<TzunBaseBlumenauItem<TzunTesteEnvioLoteRPSSaoPaulo>>("TesteEnvioLoteRPS");
    RegistrarPedidos<TzunBaseBlumenauItem>();
    Substituir<TzunEnviar_ProxyNFSeModeloSaoPaulo>("Enviar_ViaProxy");
    Substituir<TzunGerarRegisterXmlNFSeBlumenau>("GerarRegisterXml");
    Adicionar<TzunGerarLinkNfse>("GerarLinkImpressaoNfse");
  }
};

const RegistroDeColecao<TzunBlumenauCollection> registro{"BLUMENAU"};

}  // namespace
}  // namespace nfse
