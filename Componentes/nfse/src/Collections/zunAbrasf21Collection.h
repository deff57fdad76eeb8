// The commands of the provider "Abrasf21", version 2.01 of the national model, that other providers build on.
#pragma once

#include <string>

#include "Collections/zunAbrasf22Collection.h"

namespace nfse {

// The synchronous send takes a whole batch.
using TzunEnviarLoteRPSAbrasf21 = ComServicoSincrono<TzunEnviarLoteRPSAbrasf, "RecepcionarLoteRpsSincrono">;

// Gives a cancellation's elements the names that they have in 2.02.
class TzunGerarRegisterXmlNFSeAbrasf21 : public TzunGerarRegisterXmlNFSeAbrasf22 {
 protected:
  std::string TratarRegisterXml(std::string xml) override;
};

// "SubstituirNFSe": cancels the note "NumeroNFSe" and issues the one RPS of "XML" in its place.
class TzunSubstituirNFSeAbrasf21 : public ComServico<TzunSOAPItem, "SubstituirNfse"> {
 protected:
  void RegisterParams() override;
  std::string RetornaPrefixoLog() override { return "substituir_nfse_"; }
  // Throws EzunNFSeXmlInvalidoServico unless "XML" holds exactly one declaration.
  std::string MontarXMLEnvio(TzunCustomNFSe& nfse) override;

  virtual std::string CodigoCancelamentoPadrao() { return "1"; }
  virtual Fragmento XmlDaDeclaracao(Node declaracao) { return Fragmento(declaracao.Xml()); }
  // Gets the request with its cancellation order signed. Here: the provider's "AssinarXML_ViaProxy".
  virtual std::string AssinarSubstituicao(TzunCustomNFSe& nfse, const std::string& xml);
};

}  // namespace nfse
