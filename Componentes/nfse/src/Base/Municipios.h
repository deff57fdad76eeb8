// The municipalities that the library knows, compiled in from resources/municipalities.csv.
#pragma once

#include <string_view>
#include <vector>

namespace nfse {

// A row of the component's `Locais`: a municipality key with its IBGE code, or an alias with the key it stands for.
struct LinhaDeLocais {
  std::string_view nome;
  std::string_view valor;
};

// The built-in rows in their order. A name may repeat: the first row holds.
std::vector<LinhaDeLocais> LinhasDeLocais();

// The provider that serves a municipality key (case ignored); empty when there is none. Provider keys, and so the
// folders named after them, ignore case.
std::string_view ProvedorDoMunicipio(std::string_view chave);

}  // namespace nfse
