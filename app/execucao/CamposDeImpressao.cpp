/*
 * Writes print fields as two comment blocks, numbered names first and then values by name, and
 * reads them back by taking each numbered name in order and looking up its value.
 */
#include "app/execucao/CamposDeImpressao.h"

#include <fmt/core.h>

#include "app/execucao/Textos.h"
#include "platform/text/text.h"

namespace nfse {
namespace {

constexpr std::string_view kAbreCampos = "<!--#CAMPOS:";
constexpr std::string_view kAbreValores = "<!--#PARAMETRO:";
constexpr std::string_view kFecha = "#-->";

// A semicolon or a line break would end the value, and two hyphens the comment.
std::string ComoValor(std::string_view texto) {
  std::string valor;
  for (const char c : texto) {
    // Looks at the output, not the input, so a run of any length shrinks to one hyphen: "A---B;C"
    // becomes "A-B,C".
    if (c == '-' && valor.ends_with('-')) continue;
    valor += c == ';' ? ',' : (c == '\r' || c == '\n') ? ' ' : c;
  }
  return valor;
}

}  // namespace

std::string BlocosDeCampos(const CamposDeImpressao& campos) {
  std::string nomes;
  std::string valores;
  for (size_t i = 0; i < campos.size(); ++i) {
    nomes += fmt::format("Campo{}={};", i + 1, campos[i].first);
    valores += fmt::format("{}={};", campos[i].first, ComoValor(campos[i].second));
  }
  return fmt::format("\r{}Count={};{}{}\r{}{}{}", kAbreCampos, campos.size(), nomes, kFecha, kAbreValores, valores,
                     kFecha);
}

CamposDeImpressao LerCamposDeImpressao(std::string_view xml) {
  const std::string_view nomes = TextoEntre(xml, kAbreCampos, kFecha);
  const std::string_view valores = TextoEntre(xml, kAbreValores, kFecha);
  CamposDeImpressao campos;
  const int64_t total = valores.empty() ? 0 : platform::ParseInt(LerValorParametro(nomes, "Count")).value_or(0);
  for (int64_t i = 1; i <= total; ++i) {
    const std::string nome = LerValorParametro(nomes, fmt::format("Campo{}", i));
    // Ends the loop when Count exceeds the names listed: Count=5 with two names gives two fields.
    if (nome.empty()) break;
    campos.emplace_back(nome, LerValorParametro(valores, nome));
  }
  return campos;
}

// Without a block, find gives npos and the whole text returns; with one, the CR written before it
// stays at the end.
std::string TextoAntesDosCampos(std::string_view xml) { return std::string(xml.substr(0, xml.find(kAbreCampos))); }

}  // namespace nfse
