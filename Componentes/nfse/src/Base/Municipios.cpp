/*
 * Answers from a constant table compiled in from municipalities.inc; the views returned point into
 * it and stay valid for the whole run.
 */
#include "Base/Municipios.h"

#include "platform/text/text.h"

namespace nfse {
namespace {

// The entries of municipalities.inc must follow this order of fields.
struct Municipio {
  std::string_view chave;
  std::string_view ibge;
  std::string_view apelido;
  std::string_view provedor;
  std::string_view siafi;
  std::string_view tabela;
};

constexpr Municipio kMunicipios[] = {
#include "municipalities.inc"
};

}  // namespace

std::vector<LinhaDeLocais> LinhasDeLocais() {
  std::vector<LinhaDeLocais> linhas;
  for (const Municipio& municipio : kMunicipios) {
    // Only "code" rows are listed here, while ProvedorDoMunicipio() searches them all.
    if (municipio.tabela != "code") continue;
    linhas.push_back({municipio.chave, municipio.ibge});
    // An alias leads to the key, not to the code, so resolving it takes two lookups.
    if (!municipio.apelido.empty()) linhas.push_back({municipio.apelido, municipio.chave});
  }
  return linhas;
}

std::string_view ProvedorDoMunicipio(std::string_view chave) {
  for (const Municipio& municipio : kMunicipios) {
    if (platform::EqualsIgnoreCase(municipio.chave, chave)) return municipio.provedor;
  }
  return {};
}

}  // namespace nfse
