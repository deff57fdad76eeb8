// The base of the commands that read, from an answer, the address at which the municipality itself shows a note.
#pragma once

#include <string>

#include "Componente/zunCollectionUtils.h"

namespace nfse {

// Parameter: "XML" (required).
class TzunObterLinkImpressao : public TzunCollectionUtils {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  void RegisterParams() override { Registrar({"XML"}); }

  // Throws EzunNFSeCheckParams when the text holds no link.
  virtual std::string ExtrairLinkImpressao(const std::string& texto);
  // The link's XPath in an XML answer, and its tag in any other text.
  virtual std::string ComandoLinkImpressao() = 0;
  virtual std::string TagLinkImpressao() = 0;
};

}  // namespace nfse
