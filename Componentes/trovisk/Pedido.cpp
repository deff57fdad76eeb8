/*
 * Splits the settings text into names and values, reads the data XML into nested records, and lays
 * the fields of "Config" over the settings. The constructor does all of this or throws, so a
 * finished Pedido holds at least one record. Valor then searches the merged settings alone, not
 * the records.
 */
#include "trovisk/Pedido.h"

#include <stdexcept>

#include "platform/xml/document.h"

namespace trovisk {
namespace {

using platform::xml::Node;

std::vector<Registro> LerRegistros(Node dataset) {
  std::vector<Registro> registros;
  for (Node elemento : dataset.Elements()) {
    Registro& registro = registros.emplace_back();
    for (Node campo : elemento.Elements()) {
      // A child "Registro" marks a nested dataset: with one, "Itens" fills detalhes["Itens"] and
      // sets the field "TemItens" to "true".
      if (campo.Child("Registro")) {
        registro.detalhes.emplace(campo.LocalName(), LerRegistros(campo));
        registro.campos.emplace("Tem" + std::string(campo.LocalName()), "true");
      } else {
        registro.campos.emplace(campo.LocalName(), platform::Trim(campo.Text()));
      }
    }
  }
  return registros;
}

}  // namespace

Pedido::Pedido(std::string_view configuracao, std::string_view dados) {
  for (const std::string& linha : platform::SplitLines(configuracao)) {
    const size_t igual = linha.find('=');
    // The split is at the first "=", so "A=b=c" gives "b=c"; of a repeated name, whatever its
    // case, the first line stays.
    if (igual != linha.npos) geral.campos.emplace(linha.substr(0, igual), linha.substr(igual + 1));
  }

  const auto documento = platform::xml::Document::TryParse(dados);
  if (!documento) throw std::runtime_error("Os dados da impressão não são um XML válido.");
  const Node primeiro = documento->SelectFirst("/*/*");
  registros = LerRegistros(primeiro);
  if (registros.empty()) throw std::runtime_error("Não há dados para imprimir.");

  geral.campos[std::string(primeiro.LocalName())] = "true";
  for (const Registro& config : LerRegistros(documento->Root().Child("Config"))) {
    for (const auto& [nome, valor] : config.campos) {
      if (!valor.empty()) geral.campos[nome] = valor;
    }
  }
}

std::string Pedido::Valor(std::string_view nome) const {
  const auto campo = geral.campos.find(nome);
  return campo == geral.campos.end() ? "" : campo->second;
}

}  // namespace trovisk
