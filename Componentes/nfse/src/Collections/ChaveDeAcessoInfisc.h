// The access key by which INFISC names a note: the state (2 characters), the issuer's CNPJ (14), the model (2), the
// series (3, which may hold letters), the note's number (9) and a random code (9). The service's schema gives only
// the key's length; the answer map reads the number at the same place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace nfse {

struct ChaveDeAcessoInfisc {
  std::string cnpj;
  std::string modelo;
  std::string numero;
};

// The parts of a key of that layout, trimmed; none for a text of another length.
inline std::optional<ChaveDeAcessoInfisc> LerChaveDeAcessoInfisc(std::string_view chave) {
  constexpr size_t kTamanho = 39;
  const std::string acesso = platform::Trim(chave);
  if (acesso.size() != kTamanho) return std::nullopt;
  return ChaveDeAcessoInfisc{acesso.substr(2, 14), acesso.substr(16, 2), acesso.substr(21, 9)};
}

}  // namespace nfse
