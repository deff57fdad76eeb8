// What the providers' commands share beyond the command bases.
#pragma once

#include <string_view>

#include "Componente/Comandos/zunCollectionItem.h"

namespace nfse {

class TzunCollectionUtils : public TzunCollectionItem {
 public:
  // When validation before sending is on, validates a batch against the schema of the mapping file's section "ENVIAR".
  // Throws EzunException.
  static void ValidarXmlEnvio(TzunCustomNFSe& nfse, std::string_view xml);
};

// Throws the EzunNFSeException of a batch that holds no RPS.
[[noreturn]] void RecusarListaRps();

}  // namespace nfse
