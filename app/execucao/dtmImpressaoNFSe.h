// The PDF of a note that is already stored, without the processing window.
#pragma once

#include <string>

#include "Componente/zunNFSe.h"
#include "app/execucao/BancoDoHost.h"

namespace nfse {

class TdmImpressaoNFSe {
 public:
  explicit TdmImpressaoNFSe(Dialogos& dialogos) : dialogos_(dialogos) {}

  // Whether the PDF was produced; the error log tells why not.
  bool ExportarPdfDoRps(int id_rps);

 private:
  // Journals the text and commits; the error log takes what the journal does not.
  void Registrar(int id_rps, const std::string& texto);

  Dialogos& dialogos_;
  TzunNFSe nfse_;
  BancoDoHost banco_;
};

}  // namespace nfse
