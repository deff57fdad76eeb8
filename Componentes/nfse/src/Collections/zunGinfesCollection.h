// The provider "GINFES": ABRASF 1.0 with a namespace for each message. Consultations and the cancellation are signed
// as a whole, and every request goes into a second template, chosen by the environment.
#pragma once

#include "Collections/zunAbrasfCollection.h"

namespace nfse {

class TzunGinfesCollection : public TzunAbrasfCollection {
 protected:
  void RegistrarComandos() override;
};

// The four consultations around commands that may sign the message first.
template <class Base, TextoFixo kHomologacao, TextoFixo kProducao>
using ChamadaGinfes = ComRetorno<ComTemplateExterno<Base, kHomologacao, kProducao>, ObterConteudoEscapadoPreservandoBr>;

template <class Base = TzunConsultarSituacaoLoteRpsAbrasf>
using TzunConsultarSituacaoLoteRpsGinfes =
    ChamadaGinfes<Base, "ConsultarSituacaoLoteRpsEnvHom.xml", "ConsultarSituacaoLoteRpsEnvProd.xml">;
template <class Base = TzunConsultarLoteRpsAbrasf>
using TzunConsultarLoteRpsGinfes = ChamadaGinfes<Base, "ConsultarLoteRpsEnvHom.xml", "ConsultarLoteRpsEnvProd.xml">;
template <class Base = TzunConsultarNFSePorRpsAbrasf>
using TzunConsultarNFSePorRpsGinfes =
    ChamadaGinfes<Base, "ConsultarNfsePorRpsEnvHom.xml", "ConsultarNfsePorRpsEnvProd.xml">;
template <class Base = TzunConsultarNFSeAbrasf>
using TzunConsultarNFSeGinfes = ChamadaGinfes<Base, "ConsultarNfseEnvHom.xml", "ConsultarNfseEnvProd.xml">;

}  // namespace nfse
