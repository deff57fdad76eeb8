// A provider's answer map, as it holds for one operation. resources/README.md describes the file.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text.h"

namespace nfse {

// XPath expressions, of which the first that finds something holds. None: the key is switched off.
using Alternativas = std::vector<std::string>;

class MapaDeRetorno {
 public:
  // Throws EzunNFSeFileNotFoundException, and EzunNFSeException for an unknown key or a faulty expression.
  MapaDeRetorno(const std::string& arquivo, std::string_view operacao);

  const Alternativas& operator[](const std::string& chave) const { return chaves_.at(chave); }

 private:
  std::map<std::string, Alternativas, platform::LessIgnoreCase> chaves_;
};

}  // namespace nfse
