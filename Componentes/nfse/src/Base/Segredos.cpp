#include "Base/Segredos.h"

#include <algorithm>
#include <optional>

#include "platform/text/text.h"

namespace nfse {
namespace {

// How markup is spelled as it stands, escaped once, and escaped twice.
struct Grafia {
  std::string_view menor;
  std::string_view maior;
};
constexpr Grafia kGrafias[] = {{"<", ">"}, {"&lt;", "&gt;"}, {"&amp;lt;", "&amp;gt;"}};
constexpr std::string_view kAspas[] = {"\"", "'", "&quot;", "&apos;", "&amp;quot;", "&amp;apos;"};
constexpr std::string_view kBrancos = " \t\r\n";

struct Trecho {
  size_t inicio;
  size_t fim;
};

bool EhBranco(char c) { return kBrancos.find(c) != kBrancos.npos; }

// Where the name at `nome` begins once its prefix is counted in.
size_t InicioDoPrefixo(std::string_view texto, size_t nome) {
  return nome > 1 && texto[nome - 1] == ':' ? texto.find_last_of("<;>/ \t\r\n", nome - 2) + 1 : nome;
}

std::optional<Trecho> ConteudoDoElemento(std::string_view texto, Trecho nome) {
  const std::string_view depois = texto.substr(nome.fim);
  for (const auto& [menor, maior] : kGrafias) {
    if (!texto.substr(0, nome.inicio).ends_with(menor)) continue;
    // Escaping ">" is optional, and some writers leave it.
    const std::string_view fecha = depois.substr(0, depois.find('>')).find(maior) != depois.npos ? maior : ">";
    const size_t fim_da_tag = depois.find(fecha);
    if (fim_da_tag == depois.npos || (fim_da_tag > 0 && (!EhBranco(depois[0]) || depois[fim_da_tag - 1] == '/'))) break;
    const size_t inicio = nome.fim + fim_da_tag + fecha.size();
    const std::string fechamento =
        std::string(menor) + "/" + std::string(texto.substr(nome.inicio, nome.fim - nome.inicio));
    if (const size_t fim = texto.find(fechamento, inicio); fim != texto.npos) return Trecho{inicio, fim};
  }
  return std::nullopt;
}

// Whether an attribute may come next: after a blank that follows a tag's name or a closing quote, and not a mere word.
bool AdmiteAtributo(std::string_view antes) {
  if (antes.empty() || !EhBranco(antes.back())) return false;
  antes = antes.substr(0, antes.find_last_not_of(kBrancos) + 1);
  const std::string_view ate_a_palavra = antes.substr(0, antes.find_last_of("<>;\"' \t\r\n") + 1);
  if (ate_a_palavra.size() == antes.size()) return !antes.ends_with('>');
  return std::ranges::any_of(kGrafias, [&](const Grafia& grafia) { return ate_a_palavra.ends_with(grafia.menor); });
}

std::optional<Trecho> ValorDoAtributo(std::string_view texto, Trecho nome) {
  if (texto.substr(nome.fim, 1) != "=" || !AdmiteAtributo(texto.substr(0, nome.inicio))) return std::nullopt;
  for (const std::string_view aspas : kAspas) {
    if (!texto.substr(nome.fim + 1).starts_with(aspas)) continue;
    const size_t inicio = nome.fim + 1 + aspas.size();
    if (const size_t fim = texto.find(aspas, inicio); fim != texto.npos) return Trecho{inicio, fim};
  }
  return std::nullopt;
}

std::string MascararCampo(std::string_view texto, std::string_view campo) {
  std::string resultado;
  size_t copiado = 0;
  for (size_t i = platform::FindIgnoreCase(texto, campo); i != texto.npos;
       i = platform::FindIgnoreCase(texto, campo, std::max(i + 1, copiado))) {
    const Trecho nome{InicioDoPrefixo(texto, i), i + campo.size()};
    auto segredo = ConteudoDoElemento(texto, nome);
    if (!segredo) segredo = ValorDoAtributo(texto, nome);
    if (!segredo || segredo->inicio == segredo->fim) continue;
    resultado.append(texto, copiado, segredo->inicio - copiado).append("***");
    copiado = segredo->fim;
  }
  resultado.append(texto, copiado);
  return resultado;
}

}  // namespace

std::string MascararSegredos(std::string_view texto, const std::vector<std::string>& outros_campos) {
  std::string resultado(texto);
  for (const std::string_view campo : {"Senha", "Password", "Token"}) resultado = MascararCampo(resultado, campo);
  for (const std::string& campo : outros_campos) resultado = MascararCampo(resultado, campo);
  return resultado;
}

}  // namespace nfse
