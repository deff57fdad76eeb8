// The provider "ABRASF": version 1.0 of the national model, and the parent of most other providers. A provider's module
// needs only this header, or that of ABRASF 2.02.
#pragma once

#include "Collections/Abrasf/Assinatura.h"
#include "Collections/Abrasf/Campos.h"
#include "Collections/Abrasf/Geracao.h"
#include "Collections/Abrasf/Proxy.h"
#include "Collections/Abrasf/RegisterXml.h"
#include "Collections/Abrasf/Requisicoes.h"
#include "Collections/Valores.h"
#include "Collections/Variantes.h"
#include "Componente/Comandos/zunCollection.h"
#include "Componente/zunAssinadorKelvarn.h"
#include "Componente/zunCustomNFSe.h"

namespace nfse {

class TzunAbrasfCollection : public TzunNFSeCollection {
 protected:
  void RegistrarComandos() override;
};

}  // namespace nfse
