#include "Componente/Impressao/Caminho.h"

#include <algorithm>

#include "platform/text/text.h"

namespace nfse {
namespace {

using platform::xml::Node;

bool SoNomesDeElementos(std::string_view caminho) {
  return std::ranges::all_of(caminho, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '_' ||
           c == '-';
  });
}

// A note is read by some two hundred paths, nearly all of plain names; walking them is far cheaper than XPath.
Node Percorrer(Node no, std::string_view caminho) {
  if (caminho.empty()) return no;
  const bool descendentes = caminho.starts_with("//");
  caminho.remove_prefix(descendentes ? 2 : 1);
  const std::string_view nome = caminho.substr(0, caminho.find('/'));
  for (const Node passo : descendentes ? no.Descendants(nome) : no.Elements()) {
    if (passo.LocalName() != nome) continue;
    if (const Node achado = Percorrer(passo, caminho.substr(nome.size()))) return achado;
  }
  return {};
}

std::string Avaliar(Node no, const std::string& caminho) {
  if (caminho.starts_with('=')) {
    // What a computation cannot know, such as a sum with a term that is missing, is not a number and prints as none.
    std::string valor = no.Value(caminho.substr(1)).value_or("");
    return valor == "NaN" ? "" : valor;
  }
  return SoNomesDeElementos(caminho) ? Percorrer(no, caminho).Text() : no.Value("." + caminho).value_or("");
}

}  // namespace

std::vector<std::string> AlternativasDoCaminho(std::string_view caminhos) {
  std::vector<std::string> alternativas;
  size_t inicio = 0;
  int nivel = 0;
  for (size_t i = 0; i < caminhos.size(); ++i) {
    const char c = caminhos[i];
    if (c == '"' || c == '\'') i = std::min(caminhos.find(c, i + 1), caminhos.size());
    if (c == '[' || c == '(') ++nivel;
    if (c == ']' || c == ')') --nivel;
    if (c != '|' || nivel != 0) continue;
    alternativas.push_back(platform::Trim(caminhos.substr(inicio, i - inicio)));
    inicio = i + 1;
  }
  alternativas.push_back(platform::Trim(caminhos.substr(inicio)));
  return alternativas;
}

std::string LerCaminho(Node no, std::string_view caminhos) {
  for (const std::string& caminho : AlternativasDoCaminho(caminhos)) {
    std::string valor = platform::Trim(Avaliar(no, caminho));
    if (!valor.empty()) return valor;
  }
  return "";
}

}  // namespace nfse
