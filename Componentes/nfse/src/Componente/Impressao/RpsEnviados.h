// Finding the RPS that was sent for a note: a pointer file names the request log, and the log holds the RPS.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/xml/document.h"

namespace nfse {

// The values that identify an RPS. Joined by "_", they name its pointer file.
using ChaveRps = std::vector<std::string>;

// The issuer's CNPJ or CPF and the RPS's number, series and type, from a note or an RPS of an ABRASF model.
ChaveRps ChaveAbrasf(platform::xml::Node no);

// The path of the request log that the key's pointer file names; empty when either file is missing. The first value,
// the issuer's number, is tried as given, padded to 14 digits, cut to the 11 of a CPF, and without leading zeros.
std::string LerArquivoPonteiro(const ChaveRps& chave);

// The RPS of one request log by key. Opening the same log again costs nothing, so a batch's notes share one parse.
class IndiceDeRps {
 public:
  struct Regra {
    // Selects every RPS. When it finds none in the log itself, it is tried in the messages that travel there escaped
    // or in CDATA.
    std::string xpath;
    std::function<ChaveRps(platform::xml::Node rps)> chave;
  };

  void AbrirArquivo(const std::string& arquivo, const Regra& regra);
  void AbrirTexto(const std::string& log, const Regra& regra);

  // Null when the log does not hold it. Leading zeros matter only between keys that differ in nothing else.
  platform::xml::Node Localizar(const ChaveRps& chave) const;
  // In the log's order.
  const std::vector<platform::xml::Node>& Todos() const { return todos_; }

 private:
  void Abrir(std::string origem, const std::function<std::string()>& ler, const Regra& regra);
  void Procurar(std::string_view texto, const std::string& xpath);

  std::string origem_;
  platform::xml::Document documento_;
  std::vector<platform::xml::Node> todos_;
  std::unordered_map<std::string, platform::xml::Node> por_chave_;
};

}  // namespace nfse
