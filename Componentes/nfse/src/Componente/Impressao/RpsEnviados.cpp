#include "Componente/Impressao/RpsEnviados.h"

#include <fmt/core.h>

#include <algorithm>
#include <filesystem>

#include "Componente/Impressao/Caminho.h"
#include "Componente/zunCustomNFSe.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace nfse {
namespace {

using platform::xml::Document;

std::string SemZerosAEsquerda(const std::string& valor) {
  return valor.substr(std::min(valor.find_first_not_of('0'), valor.size()));
}

std::string ChaveExata(const ChaveRps& chave) { return "=" + platform::Join(chave, "\n"); }

std::string ChaveSemZeros(ChaveRps chave) {
  std::ranges::transform(chave, chave.begin(), SemZerosAEsquerda);
  return "~" + platform::Join(chave, "\n");
}

}  // namespace

ChaveRps ChaveAbrasf(Node no) {
  return {LerCaminho(no,
                     "//IdentificacaoPrestador//Cnpj | //IdentificacaoPrestador//Cpf | //Prestador//Cnpj | "
                     "//Prestador//Cpf"),
          LerCaminho(no, "//IdentificacaoRps/Numero"), LerCaminho(no, "//IdentificacaoRps/Serie"),
          LerCaminho(no, "//IdentificacaoRps/Tipo")};
}

std::string LerArquivoPonteiro(const ChaveRps& chave) {
  if (chave.empty()) return "";
  const std::string numero = SemZerosAEsquerda(chave[0]);
  std::vector<std::string> formas{chave[0], PreencherTexto(numero, 14, '0', true),
                                  PreencherTexto(numero, 11, '0', true), numero};
  formas.erase(std::unique(formas.begin(), formas.end()), formas.end());
  ChaveRps tentativa = chave;
  for (const std::string& forma : formas) {
    tentativa[0] = forma;
    const std::string ponteiro = TzunCustomNFSe::ArquivoPonteiro(platform::Join(tentativa, "_"));
    if (!platform::FileExists(ponteiro)) continue;
    const std::string log = platform::Trim(platform::ReadText(ponteiro));
    return platform::FileExists(log) ? log : "";
  }
  return "";
}

void IndiceDeRps::AbrirArquivo(const std::string& arquivo, const Regra& regra) {
  const std::string caminho = platform::ResolvePath(arquivo);
  const std::string origem = fmt::format("{}\n{}\n{}", caminho, std::filesystem::file_size(caminho),
                                         std::filesystem::last_write_time(caminho).time_since_epoch().count());
  Abrir(
      origem, [&] { return platform::ReadText(caminho); }, regra);
}

void IndiceDeRps::AbrirTexto(const std::string& log, const Regra& regra) {
  Abrir(
      log, [&] { return log; }, regra);
}

void IndiceDeRps::Abrir(std::string origem, const std::function<std::string()>& ler, const Regra& regra) {
  origem += regra.xpath;
  if (origem == origem_) return;
  *this = {};
  const std::string log = ler();
  Procurar(log, regra.xpath);
  if (todos_.empty()) Procurar(EscaparEComercialSolto(ObterConteudoEscapado(log)), regra.xpath);
  for (const Node rps : todos_) {
    const ChaveRps chave = regra.chave(rps);
    por_chave_.emplace(ChaveExata(chave), rps);
    por_chave_.emplace(ChaveSemZeros(chave), rps);
  }
  origem_ = std::move(origem);
}

void IndiceDeRps::Procurar(std::string_view texto, const std::string& xpath) {
  auto documento = Document::TryParse(texto);
  if (!documento) return;
  todos_ = documento->Select(xpath);
  if (!todos_.empty()) {
    documento_ = std::move(*documento);
    return;
  }
  for (const Node folha : documento->Select("//*[not(*)]")) {
    const std::string mensagem = platform::Trim(folha.Text());
    if (todos_.empty() && mensagem.starts_with('<')) Procurar(mensagem, xpath);
  }
}

Node IndiceDeRps::Localizar(const ChaveRps& chave) const {
  for (const std::string& forma : {ChaveExata(chave), ChaveSemZeros(chave)}) {
    if (const auto achado = por_chave_.find(forma); achado != por_chave_.end()) return achado->second;
  }
  return {};
}

}  // namespace nfse
