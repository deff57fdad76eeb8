// The signer of XML elements and plain texts.
//
//   Olmarc assinador(certificado);
//   assinador.NomeElemento = "InfPedidoCancelamento";
//   xml = assinador.Assinar(xml, "C1");
//
// An element found by its Id is referenced as "#Id". With an empty Id, or "vazio", the first element of that name is
// taken and the reference is the empty URI: the whole document. The signature follows the element as its sibling, or is
// its last child when it is the root, and replaces one of the same reference that stood there. See
// platform/crypto/xml_signature.h for its form. Failures throw a std::runtime_error with a Portuguese message; an
// element that is not found, and an Id that two elements share, are failures.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/certificate.h"
#include "platform/xml/document.h"

namespace nfse {

class Olmarc {
 public:
  // As NomeElemento: the document becomes the body of a SOAP envelope (unless it is one) whose WS-Security header signs
  // that body. The Id is not used.
  static constexpr std::string_view kWsSecurity = "WsSecurity";

  // Takes the certificate that TzunBrunex::PrepararCertificado() returns.
  explicit Olmarc(platform::crypto::CertificatePtr certificado);

  std::string NomeElemento;   // A local name, ignoring case. Empty: whichever element has the Id, or the root.
  std::string XPathElemento;  // When set, only the elements that it selects are considered.
  std::string IdTag;          // The name of the Id attribute, ignoring case. Empty: "Id".
  int ModoA = 0;              // The two options are accepted and change nothing.
  int ModoB = 0;

  std::string Assinar(std::string_view xml, const std::string& id) const;
  // These sign in place. Signing all the Ids in one call takes linear time.
  void Assinar(platform::xml::Document& documento, const std::string& id) const;
  void AssinarTodos(platform::xml::Document& documento, const std::vector<std::string>& ids) const;
  // Signs this very element: by its Id when it has one, else with the empty URI. Given `lugar`, the signature follows
  // that element instead.
  void AssinarElemento(platform::xml::Node elemento, platform::xml::Node lugar = {}) const;

  // The RSA-SHA1 signature of the text's Windows-1252 bytes, in Base64.
  std::string AssinarTexto(std::string_view texto) const;

 private:
  platform::crypto::CertificatePtr certificado_;
};

}  // namespace nfse
