// The settings that the host keeps in its database and the user may change in the windows.
#pragma once

#include <string>
#include <string_view>

namespace nfse {

class BancoDoHost;
struct LogUsuario;

// Stands in the box of a parameter that could not be read. It is never used and never stored.
inline constexpr std::string_view kParametroIlegivel = "ÿ";

struct Parametros {
  static Parametros Ler(BancoDoHost& banco);

  // Stores and journals those that differ from `lidos`. The journal gets no value that may hold a secret.
  void GravarAlterados(const Parametros& lidos, BancoDoHost& banco, const LogUsuario& origem) const;

  // A copy in which those that could not be read are empty.
  Parametros Utilizaveis() const;

  std::string PinCode;
  std::string ModoEnvio;  // "0" synchronous, "1" asynchronous.
  std::string Tx2ParaXml;
  // The Extras of the proxy's operations. The last also serves the consultation by RPS.
  std::string Envio;
  std::string ConsultarLote;
  std::string Cancelamento;
};

}  // namespace nfse
