// What one call hands to the library: its settings and its records.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text.h"

namespace trovisk {

struct Registro {
  std::map<std::string, std::string, platform::LessIgnoreCase> campos;
  std::map<std::string, std::vector<Registro>, platform::LessIgnoreCase> detalhes;
};

struct Pedido {
  // Throws std::runtime_error for data that is not XML or holds no record.
  Pedido(std::string_view configuracao, std::string_view dados);

  // Empty when absent.
  std::string Valor(std::string_view nome) const;

  // The settings, overlaid by the filled fields of the dataset "Config", and the first dataset's name as a true field.
  Registro geral;
  // The records of the first dataset; each begins a new page.
  std::vector<Registro> registros;
};

}  // namespace trovisk
