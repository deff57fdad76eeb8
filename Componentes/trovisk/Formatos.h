// The Brazilian forms in which a template may ask for a value: {{ValorServicos|moeda}}.
//
// A value that a format does not understand stays as it was written, and no format drops a digit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace trovisk {

class Formatos {
 public:
  // Without the municipality list, codes stay codes.
  explicit Formatos(std::string arquivo_municipios) : arquivo_municipios_(std::move(arquivo_municipios)) {}

  static bool Existe(std::string_view nome);
  // Plain text in, plain text out. The format must exist.
  std::string Aplicar(std::string_view nome, const std::string& argumento, const std::string& valor);

 private:
  // The name and the state of an IBGE code of seven digits, or of six without its check digit.
  std::optional<std::pair<std::string, std::string>> Municipio(const std::string& codigo);

  std::string arquivo_municipios_;
  std::optional<std::string> lista_;  // Its full path once looked for; empty when there is no such file.
};

}  // namespace trovisk
