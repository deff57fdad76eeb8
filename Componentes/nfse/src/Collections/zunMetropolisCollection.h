// The provider "METROPOLIS", and the parent of "TECSYSTEM": ABRASF 1.0 with the cancellation's parameters of 2.02.
#pragma once

#include <string>

#include "Collections/zunAbrasf22Collection.h"

namespace nfse {

class TzunMetropolisCollection : public TzunAbrasfCollection {
 protected:
  void RegistrarComandos() override;
};

// The base of both cancellations.
class TzunCancelamentoMetropolis : public TzunCancelarNFSeAbrasf22 {
 protected:
  // "CancelarNfse.xml" filled with the order's Id, where it has one, and then with the note and the code.
  template <class... Id>
  Fragmento PreencherPedido(TzunCustomNFSe& nfse, const Id&... id) {
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), id..., Param("NumeroNFSe"),
                                  MontarCnpjCpf(nfse, nfse.CNPJ()), nfse.InscricaoMunicipal(),
                                  ParamObrigatorio("CodigoMunicipioIBGE", CodigoIBGECidade(nfse)),
                                  CodigoCancelamento());
  }
};

}  // namespace nfse
