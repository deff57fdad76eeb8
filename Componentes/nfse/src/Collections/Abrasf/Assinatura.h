// The ABRASF commands that sign by template.
#pragma once

#include <string>
#include <string_view>

#include "Base/zunNFSeXmlUtils.h"
#include "Componente/Comandos/zunCollectionItem.h"

namespace nfse {

// The text without its Signature elements, for a command that is about to edit what they cover.
std::string SemAssinaturas(std::string_view xml);

// Runs a signing command, and returns its answer without the repair of Response(), which would break a signature.
std::string ExecutarAssinador(TzunCollectionItem& assinador, TzunCustomNFSe& nfse, ValoresDeParametros parametros);

// "AssinarXML": the body for "EnviarLoteRPS", built from "NumeroLote" and the ListaRps in "XML", and signed.
class TzunAssinarXMLAbrasf : public TzunXMLItem {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  void RegisterParams() override { Registrar({"XML", "NumeroLote"}); }
};

// Signs the element "ElementoXML" of "XML" that has the Id "IdElementoXML"; without one the XML stays as it is.
class TzunXMLNodeSigner : public TzunXMLItem {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  void RegisterParams() override { Registrar({"XML", "ElementoXML", "IdElementoXML"}); }

  // Signs every element of that name in place; each signature becomes the last child of the element's parent. Throws
  // EzunNFSeSignatureException for one without an Id.
  void AssinarTodos(TzunCustomNFSe& nfse, const TzunXPath& documento, std::string_view elemento);
  // `modelo` is the compacted signature template.
  virtual void AssinarElemento(TzunCustomNFSe& nfse, Node elemento, const std::string& modelo);
};

// "AssinarXML_ViaProxy": signs each InfDeclaracaoPrestacaoServico and the LoteRps, as the settings ask. The InfRps of a
// 1.0 batch are covered by the batch's signature alone.
class TzunAssinar_ProxyNFSeAbrasf : public TzunXMLNodeSigner {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  void RegisterParams() override { Registrar({"XML", "Extras"}); }
};

}  // namespace nfse
