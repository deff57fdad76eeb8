#include "Collections/zunAbrasf21Collection.h"

namespace nfse {
namespace {

class TzunAbrasf21Collection : public TzunAbrasf22Collection {
  void RegistrarComandos() override {
    TzunAbrasf22Collection::RegistrarComandos();
    Substituir<TzunEnviarLoteRPSAbrasf21>("EnviarLoteRPS");
    Substituir<TzunGerarRegisterXmlNFSeAbrasf21>("GerarRegisterXml");
    Substituir<QuebraDeLinha<"&amp;lt;br /&amp;gt;">>("RetornaStringQuebraDeLinha");
    Adicionar<TzunSubstituirNFSeAbrasf21>("SubstituirNFSe");
  }
};

const RegistroDeColecao<TzunAbrasf21Collection> registro{"Abrasf21"};

}  // namespace

std::string TzunGerarRegisterXmlNFSeAbrasf21::TratarRegisterXml(std::string xml) {
  xml = platform::ReplaceAll(xml, "ConfirmacaoCancelamento>", "Confirmacao>");
  xml = platform::ReplaceAll(xml, "<ConfirmacaoCancelamento ", "<Confirmacao ");
  xml = platform::ReplaceAll(xml, "<PedidoCancelamento", "<Pedido");
  return platform::ReplaceAll(xml, "</PedidoCancelamento>", "</Pedido>");
}

void TzunSubstituirNFSeAbrasf21::RegisterParams() {
  Registrar({"XML", "NumeroNFSe"});
  Parametros().Registrar("CodigoCancelamento", CodigoCancelamentoPadrao());
  Registrar({"CodigoMunicipioIBGE"});
}

std::string TzunSubstituirNFSeAbrasf21::MontarXMLEnvio(TzunCustomNFSe& nfse) {
  const std::string numero = ParamObrigatorio("NumeroNFSe");
  const std::string municipio = ParamObrigatorio("CodigoMunicipioIBGE", CodigoIBGECidade(nfse));
  const std::string codigo = ParamObrigatorio("CodigoCancelamento", CodigoCancelamentoPadrao());

  // A text that is empty or no XML holds no RPS either.
  TzunXPath lote;
  const std::vector<Node> declaracoes =
      lote.TentarCarregarXml(Param("XML")) ? lote.Nos("//InfDeclaracaoPrestacaoServico") : std::vector<Node>();
  if (declaracoes.empty()) throw EzunNFSeXmlInvalidoServico("Não foi encontrado RPS no XML de substituição");
  if (declaracoes.size() > 1) throw EzunNFSeXmlInvalidoServico("Não é permitido mais de um RPS no XML de substituição");
  if (platform::IsBlank(declaracoes[0].Text())) throw EzunNFSeXmlInvalidoServico("XML de substituição está vazio");

  const std::string pedido = TratarXmlEnvio(
      nfse, nfse.PreencherTemplate("SubstituirNfseEnvio.xml", numero, nfse.CNPJ(), nfse.InscricaoMunicipal(), municipio,
                                   codigo, XmlDaDeclaracao(declaracoes[0])));
  const Fragmento assinado(AssinarSubstituicao(nfse, AssinarComOlmarc(nfse, pedido, "InfPedidoCancelamento", "C1")));
  return MontarEnvelopeSoap(nfse, nfse.PreencherTemplate("SubstituirNfse.xml", assinado));
}

std::string TzunSubstituirNFSeAbrasf21::AssinarSubstituicao(TzunCustomNFSe& nfse, const std::string& xml) {
  return ExecutarAssinador(nfse.ObterComando("AssinarXML_ViaProxy"), nfse, {{"XML", xml}});
}

}  // namespace nfse
