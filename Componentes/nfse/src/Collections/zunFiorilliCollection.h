// Fiorilli's signing command, which other providers use or vary.
#pragma once

#include "Componente/zunAssinadorKelvarn.h"

namespace nfse {

// Signs each declaration of the batch "XML" that has an Id, then the LoteRps, whatever the municipality's two signature
// switches say. The signer's failures pass as they are.
class TzunAssinarXmlFiorilli : public TzunAssinar_ProxyNFSe_Kelvarn {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  void ConfigurarAssinador(TzunKelvarn& assinador, TzunCustomNFSe& nfse) override;
  void AssinarRps(TzunKelvarn& assinador, TzunXPath& lote, TzunCustomNFSe& nfse) override;
  // By its Id; without one, the whole document.
  void AssinarLote(TzunKelvarn& assinador, TzunXPath& lote, TzunCustomNFSe& nfse) override;
};

}  // namespace nfse
