// A string literal as a template argument: QuebraDeLinha<"\r\n">.
#pragma once

#include <cstddef>
#include <string_view>

namespace nfse {

template <size_t kTamanho>
struct TextoFixo {
  constexpr TextoFixo(const char (&literal)[kTamanho]) {
    for (size_t i = 0; i < kTamanho; ++i) letras[i] = literal[i];
  }
  constexpr operator std::string_view() const { return {letras, kTamanho - 1}; }

  char letras[kTamanho]{};
};

}  // namespace nfse
