// What a host asks for: the arguments of ProcessarLote, CancelarNota or ConsultaNFSe, as nfse.h describes them.
#pragma once

#include <string>

namespace nfse {

enum class Modo { kEnvio, kCancelamento, kConsulta };

struct Pedido {
  Modo modo = Modo::kEnvio;
  int IdRps = 0;
  int IdUsuario = 0;

  int Quantidade = 0;
  bool PrimeiroEnvio = true;
  bool Sincrono = false;
  bool Interativo = false;

  std::string NumeroNfse;
  int CodigoIbge = 0;

  std::string NumeroRps;
};

}  // namespace nfse
