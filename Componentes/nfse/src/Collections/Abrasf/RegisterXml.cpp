#include "Collections/Abrasf/RegisterXml.h"

#include <algorithm>
#include <vector>

#include "Base/zunNFSeException.h"
#include "Componente/Impressao/Caminho.h"
#include "Componente/Impressao/zunMappingDataset.h"

namespace nfse {
namespace {

std::string EmRegistro(std::string_view conteudo) {
  return EmElemento(TzunMappingDatasets::NomeElementoRegistro(), conteudo);
}

// Some answers hold their notes as bare InfNfse elements.
std::string EnvolverInfNfse(const TzunXPath& resposta) {
  std::string notas;
  for (const Node nota : resposta.Nos("//InfNfse")) notas += EmElemento("CompNfse", EmElemento("Nfse", nota.Xml()));
  return EmElemento("ListaNfse", notas);
}

}  // namespace

std::string TzunGerarRegisterXmlNFSeAbrasf::MontarRegisterXmlNFSe(TzunCustomNFSe& nfse, const std::string& xml,
                                                                  const std::string& rps_log_envio) {
  TzunXPath resposta(xml);
  std::vector<Node> notas = resposta.Nos(ComandoNodeNfse());
  if (notas.empty()) {
    resposta.CarregarXml(EnvolverInfNfse(resposta));
    notas = resposta.NoRaiz().Elements();
  }
  if (notas.empty()) throw EzunNFSeImpressaoException("Não foi possível encontrar NFSe na consulta");

  std::string registros;
  int numero = 0;
  for (const Node nota : notas) {
    std::string registro;
    AdicionarRps(registro, nfse, nota, rps_log_envio);
    const bool sem_rps = registro.empty() || registro == EmElemento("Rps", "");
    AdicionarNfse(registro, nota, ++numero);
    if (sem_rps && !TrazORps(nota)) registro += EmElemento(kRpsDesconhecido, "1");
    registros += EmRegistro(registro);
  }
  return TratarRegisterXml(MontarDocumentoDeImpressao(registros));
}

std::string TzunGerarRegisterXmlNFSeAbrasf::MontarRegisterXmlRps(TzunCustomNFSe& nfse, const std::string& xml) {
  const TzunXPath lote(xml);
  std::string registros;
  for (const Node rps : lote.Nos(ComandoNodeRps())) registros += EmRegistro(XmlDoRps(nfse, rps));
  if (registros.empty()) throw EzunNFSeImpressaoException("Não foi possível encontrar RPS na lista");
  return MontarDocumentoDeImpressao(registros);
}

bool TzunGerarRegisterXmlNFSeAbrasf::TrazORps(Node nota) {
  if (!nota.Descendants("InfDeclaracaoPrestacaoServico").empty() || !nota.Descendants("InfRps").empty()) return true;
  // A note of the first model repeats the service of its RPS, amounts and all, and its taker.
  return std::ranges::any_of(nota.Descendants("Servico"), [](Node servico) {
    return servico.Parent().LocalName() == "InfNfse" && servico.Child("Valores");
  });
}

ChaveRps TzunGerarRegisterXmlNFSeAbrasf::ChaveDaNfse(TzunCustomNFSe&, Node nota) { return ChaveAbrasf(nota); }

ChaveRps TzunGerarRegisterXmlNFSeAbrasf::ChaveDoRps(Node rps) { return ChaveAbrasf(rps); }

ChaveRps TzunGerarRegisterXmlNFSeAbrasf::LerCampos(Node no, std::initializer_list<std::string_view> caminhos) {
  ChaveRps valores;
  for (const std::string_view caminho : caminhos) valores.push_back(LerCaminho(no, caminho));
  return valores;
}

void TzunGerarRegisterXmlNFSeAbrasf::AdicionarRps(std::string& registro, TzunCustomNFSe& nfse, Node nota,
                                                  const std::string& rps_log_envio) {
  registro += EmElemento("Rps", ObterXmlRpsEnviado(nfse, nota, rps_log_envio));
}

void TzunGerarRegisterXmlNFSeAbrasf::AdicionarNfse(std::string& registro, Node nota, int numero) {
  std::string partes;
  for (const Node parte : nota.Select(ComandoLocalizarNfse())) partes += SemNamespaces(parte);
  if (partes.empty()) throw EzunNFSeImpressaoException("Não foi possível encontrar a NFSe nº {} na consulta", numero);
  registro += EmElemento("Nfse", partes);
}

std::string TzunGerarRegisterXmlNFSeAbrasf::ObterXmlRpsEnviado(TzunCustomNFSe& nfse, Node nota,
                                                               const std::string& rps_log_envio) {
  const IndiceDeRps::Regra regra{ComandoLocalizarRps(), [this](Node rps) { return ChaveDoRps(rps); }};
  if (!AbrirLog(indice_, regra, nfse, nota, rps_log_envio)) return "";
  return ConverterQuebrasDeLinha(nfse, XmlDoRps(nfse, LocalizarRpsNoLog(indice_, ChaveDaNfse(nfse, nota))));
}

Node TzunGerarRegisterXmlNFSeAbrasf::LocalizarRpsNoLog(const IndiceDeRps& log, const ChaveRps& chave) {
  const Node rps = log.Localizar(chave);
  if (!rps) throw EzunNFSeImpressaoException("Não foi possível encontrar o RPS no arquivo de log");
  return rps;
}

bool TzunGerarRegisterXmlNFSeAbrasf::AbrirLog(IndiceDeRps& indice, const IndiceDeRps::Regra& regra,
                                              TzunCustomNFSe& nfse, Node nota, const std::string& rps_log_envio) {
  if (std::ranges::count(ChaveDaNfse(nfse, nota), "") > 0) return false;
  if (!rps_log_envio.empty()) {
    indice.AbrirTexto(rps_log_envio, regra);
    return true;
  }
  const std::string log = LerArquivoPonteiro(ChaveDoPonteiro(nfse, nota));
  if (!log.empty()) indice.AbrirArquivo(log, regra);
  return !log.empty();
}

}  // namespace nfse
