/*
 * Turns a TX2 file into XML through the component, and an answer into a result object, masked text
 * or CSV. To read an answer, a method sets up the component, finds the map of the city's provider
 * and hands it, with the operation's section name, to a LeitorDeRetorno that lives for that call
 * alone. The CSV methods lay a result's members out as pairs of name and value, from which Csv
 * writes the header and the lines.
 */
#include "tavrin/zunTavrin.h"

#include <vector>

#include "Base/Segredos.h"
#include "Base/zunNFSeUtils.h"
#include "Componente/Comandos/zunCollectionItem.h"
#include "Componente/zunNFSe.h"
#include "Componente/zunProxyNFSe.h"
#include "platform/files/files.h"
#include "tavrin/LeitorDeRetorno.h"

namespace nfse {
namespace {

// A line of CSV: each member's name and value.
using Linha = std::vector<std::pair<std::string, std::string>>;

Linha Campos(const TRetorno& retorno, const Linha& outros) {
  // Indexed by StatusRetorno, so the order must follow its values: kEmProcessamento is 1 and gives
  // "EMPROCESSAMENTO".
  constexpr const char* kStatus[] = {"SUCESSO", "EMPROCESSAMENTO", "ERRO"};
  Linha linha = {{"Status", kStatus[static_cast<int>(retorno.Status)]}, {"Motivo", retorno.Motivo.ParaPessoa()}};
  linha.insert(linha.end(), outros.begin(), outros.end());
  return linha;
}

// Status and reason come from `retorno` and the rest from `nota`, so that a batch can put its own
// on a note's line.
Linha CamposDaNota(const TRetorno& retorno, const TRetornoNFSe& nota) {
  return Campos(retorno, {{"Cnpj", nota.Cnpj},
                          {"InscricaoMunicipal", nota.InscricaoMunicipal},
                          {"SerieRps", nota.SerieRps},
                          {"NumeroRps", nota.NumeroRps},
                          {"NumeroNfse", nota.NumeroNfse},
                          {"DataEmissao", nota.DataEmissao},
                          {"CodigoVerificacao", nota.CodigoVerificacao},
                          {"Situacao", nota.Situacao},
                          {"DataCancelamento", nota.DataCancelamento},
                          {"ChaveCancelamento", nota.ChaveCancelamento},
                          {"Tipo", nota.Tipo}});
}

// The batch's own reason stands on its first line.
std::vector<Linha> LinhasDoLote(const TRetornoLote& lote) {
  // A batch without notes still gives one line, with blank note members, because Csv needs a first
  // line. With two notes, the first line joins the batch's status to note 0, and the second is
  // note 1's alone.
  std::vector<Linha> linhas = {CamposDaNota(lote, lote.Notas.empty() ? TRetornoNFSe() : lote.Notas.front())};
  for (size_t i = 1; i < lote.Notas.size(); ++i) linhas.push_back(CamposDaNota(lote.Notas[i], lote.Notas[i]));
  return linhas;
}

// The header is taken from the first line, so every line must have the same members in the same
// order.
std::string Csv(const TzunTavrin& formato, const std::vector<Linha>& linhas) {
  const auto escrever = [&](const Linha& linha, std::string Linha::value_type::*parte) {
    std::vector<std::string> campos;
    for (const auto& campo : linha) {
      const std::string& texto = campo.*parte;
      // A delimiter, quote or line break would otherwise break the field apart. With the default
      // delimiters, a;b is written as "a;b", and a"b as "a""b".
      const bool aspas = texto.find_first_of("\"\r\n") != texto.npos ||
                         platform::Contains(texto, formato.DelimitadorDoCampo) ||
                         platform::Contains(texto, formato.DelimitadorDaLinha);
      campos.push_back(aspas ? '"' + platform::ReplaceAll(texto, "\"", "\"\"") + '"' : texto);
    }
    return platform::Join(campos, formato.DelimitadorDoCampo) + formato.DelimitadorDaLinha;
  };
  std::string csv = escrever(linhas.front(), &Linha::value_type::first);
  for (const Linha& linha : linhas) csv += escrever(linha, &Linha::value_type::second);
  return csv;
}

}  // namespace

void TzunTavrin::ConfigurarComponente() {
  componente_.SetCidade(Cidade);
  // An empty folder leaves the component's own in place. Both settings go in before the city's
  // configuration is loaded.
  if (!DiretorioEsquemas.empty()) componente_.SetDiretorioEsquemas(DiretorioEsquemas);
  componente_.CarregarConfiguracoesCidade();
}

std::string TzunTavrin::ArquivoDoMapa() {
  ConfigurarComponente();
  // The provider key is read from the city's settings, so ConfigurarComponente has to run first.
  const std::string pasta = platform::JoinPath(DiretorioScripts, componente_.ConfiguracoesWebService().CollectionName);
  return ObterArquivoCustom(platform::ResolvePath(platform::JoinPath(pasta, "Retorno.ini")));
}

std::string TzunTavrin::GerarXmlDoTx2(const std::string& arquivo_tx2, const std::string& parametros) {
  ConfigurarComponente();
  // The proxy's command takes precedence where the provider has one.
  if (componente_.PossuiComando("GerarXMLPorTX2_ViaProxy")) {
    return TzunProxyNFSe(&componente_).GerarXMLPorTX2(arquivo_tx2, parametros);
  }
  TzunParams& do_comando = componente_.ObterComando("GerarXMLPorTX2").Parametros();
  // GerarXMLPorTX2 is not given `parametros`, so they must be in the command before the call; for
  // a command without Extras they are dropped.
  if (do_comando.Existe("Extras")) do_comando.DefinirValor("Extras", parametros);
  return componente_.GerarXMLPorTX2(arquivo_tx2);
}

TRetornoEnvio TzunTavrin::RetornoEnvio(std::string_view resposta) {
  return LeitorDeRetorno(ArquivoDoMapa(), "Envio", resposta).Envio();
}

TRetornoLote TzunTavrin::RetornoEnvioSincrono(std::string_view resposta) {
  return LeitorDeRetorno(ArquivoDoMapa(), "EnvioSincrono", resposta).Lote();
}

TRetornoLote TzunTavrin::RetornoLote(std::string_view resposta) {
  return LeitorDeRetorno(ArquivoDoMapa(), "ConsultaLote", resposta).Lote();
}

TRetornoNFSe TzunTavrin::RetornoConsultaRps(std::string_view resposta) {
  const TRetornoLote lote = LeitorDeRetorno(ArquivoDoMapa(), "ConsultaRps", resposta).Lote();
  TRetornoNFSe nota = lote.Notas.empty() ? TRetornoNFSe() : lote.Notas.front();
  // Copies just the TRetorno part: the note keeps its members and takes the batch's status and
  // reason. When there are no notes, this is what puts the reason into the blank one.
  static_cast<TRetorno&>(nota) = static_cast<const TRetorno&>(lote);
  return nota;
}

TRetornoCancelamento TzunTavrin::RetornoCancelamento(std::string_view resposta) {
  return LeitorDeRetorno(ArquivoDoMapa(), "Cancelamento", resposta).Cancelamento();
}

std::string TzunTavrin::ParaExibir(std::string_view operacao, std::string_view resposta) {
  std::vector<MensagemNaResposta> mensagens = LeitorDeRetorno(ArquivoDoMapa(), operacao, resposta).TextosDasMensagens();
  // A web page may not parse as XML, which leaves the reader without its texts, so the title is
  // taken from the raw answer.
  if (!DescreverPaginaHtml(resposta).empty()) {
    mensagens.push_back({"title", platform::Trim(LerConteudoTag("title", resposta))});
  }
  return MascararSegredosConhecidosNasMensagens(resposta, mensagens);
}

std::string TzunTavrin::RetornoEnvioParaCsv(std::string_view resposta, int /*opcoes*/) {
  const TRetornoEnvio envio = RetornoEnvio(resposta);
  return Csv(*this, {Campos(envio, {{"Protocolo", envio.Protocolo}})});
}

std::string TzunTavrin::RetornoEnvioSincronoParaCsv(std::string_view resposta, int /*opcoes*/) {
  return ParaCsv(RetornoEnvioSincrono(resposta));
}

std::string TzunTavrin::RetornoLoteParaCsv(std::string_view resposta, int /*opcoes*/) {
  return ParaCsv(RetornoLote(resposta));
}

std::string TzunTavrin::ParaCsv(const TRetornoLote& lote) const { return Csv(*this, LinhasDoLote(lote)); }

std::string TzunTavrin::RetornoConsultaRpsParaCsv(std::string_view resposta, int /*opcoes*/) {
  const TRetornoNFSe nota = RetornoConsultaRps(resposta);
  return Csv(*this, {CamposDaNota(nota, nota)});
}

std::string TzunTavrin::RetornoCancelamentoParaCsv(std::string_view resposta, int /*opcoes*/) {
  const TRetornoCancelamento cancelamento = RetornoCancelamento(resposta);
  // NumeroNfse, Cnpj and Avisos stay out of the CSV.
  return Csv(*this, {Campos(cancelamento, {{"ChaveCancelamento", cancelamento.ChaveCancelamento},
                                           {"DataCancelamento", cancelamento.DataCancelamento}})});
}

}  // namespace nfse
