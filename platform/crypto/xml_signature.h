// XML signatures (XML-DSig): RSA-SHA1, SHA-1 digest, inclusive C14N, the signer's certificate in X509Data, no prefix.
//
// What is signed has to survive being sent on one line. So a signature holds no line feed or tab, and what it covers
// loses its indentation first. Values keep theirs, which a signed document writes as character references.
#pragma once

#include <string>

#include "platform/crypto/certificate.h"
#include "platform/xml/document.h"

namespace platform::crypto {

struct XmlSignature {
  // The element to sign and the value of its Id attribute. With an empty `id` the reference is the empty URI, which
  // covers the element's whole document, earlier signatures included.
  xml::Node element;
  std::string id;

  // The Signature element becomes a child of `parent`: before `before`, or the last one when that is null.
  xml::Node parent;
  xml::Node before;
  // Its own Id attribute; none when empty.
  std::string signature_id;

  // The transforms listed. A signature that lies inside what it covers lists the enveloped one in any case, as it
  // could not verify otherwise.
  bool enveloped_transform = true;
  bool c14n_transform = true;
};

// Signs in place and returns the Signature element. With an Id, the cost depends on the element alone and not on the
// rest of the document. Throws Error.
xml::Node SignXml(const Certificate& certificate, const XmlSignature& signature);

}  // namespace platform::crypto
