// The host's face of the NFSe component: the same eight operations whatever the municipality, each served by the
// provider's command whose alias ends in "_ViaProxy".
//
// `extras` holds the provider's own settings as name=value pairs separated by ";". Every operation throws
// EzunNFSeProxyException without a component, and lets its command's EzunException pass.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Componente/Comandos/zunParams.h"

namespace nfse {

class TzunNFSe;

class TzunProxyNFSe {
 public:
  explicit TzunProxyNFSe(TzunNFSe* componente = nullptr) { SetComponenteNFSe(componente); }

  // Not owned; null once that component is destroyed.
  TzunNFSe* ComponenteNFSe() const;
  void SetComponenteNFSe(TzunNFSe* componente);

  std::string GerarXMLPorTX2(std::string_view arquivo_tx2, std::string_view extras);
  std::string AssinarXML(std::string_view xml, std::string_view extras);

  // The protocol, and the answer. A rejected batch gives "-1", followed by ";" and the answer log's path when there
  // was an exchange.
  std::string Enviar(std::string_view xml, std::string_view extras);
  std::string EnviarSincrono(std::string_view xml, std::string_view extras);

  // The answer out of its wrapping; a SOAP fault as it came.
  std::string ConsultarLote(std::string_view protocolo, std::string_view extras);
  std::string ConsultarNota(std::string_view numero_nota, std::string_view extras);
  std::string ConsultarNFSePorRPS(std::string_view numero_rps, std::string_view serie_rps, std::string_view tipo_rps,
                                  std::string_view extras);
  std::string CancelarNota(std::string_view chave_nota, std::string_view extras);

 private:
  TzunNFSe& Componente() const;
  std::string Executar(std::string_view alias, ValoresDeParametros parametros);

  std::weak_ptr<TzunNFSe* const> componente_;
};

}  // namespace nfse
