// The Signature element is put together here, from libxml2's C14N and the certificate's key. xmlsec would replace the
// entity loader of the whole process, write line feeds, and walk the entire document for each signature.
#include "platform/crypto/xml_signature.h"

#include <fmt/core.h>
#include <libxml/c14n.h>

#include <utility>

#include "platform/crypto/digest.h"
#include "platform/xml/libxml.h"

namespace platform::crypto {
namespace {

constexpr std::string_view kC14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";

// Leaves line feeds and tabs only where they can be written as references: in values, outside CDATA sections.
void PutOnOneLine(xmlNode* parent) {
  for (xmlNode* node = parent->children; node; node = node->next) {
    if (node->type == XML_ELEMENT_NODE) PutOnOneLine(node);
    if (!xml::Node(node).IsText()) continue;
    const std::string_view text = xml::View(node->content);
    if (text.find_first_of("\n\t") == text.npos) continue;
    if (text.find_first_not_of(" \n\t") == text.npos) {
      xmlNodeSetContent(node, xml::Chars(""));
    } else if (node->type == XML_CDATA_SECTION_NODE) {
      xmlNode* plain = xmlNewDocText(node->doc, node->content);
      if (!plain) throw std::bad_alloc();
      xmlFreeNode(xmlReplaceNode(std::exchange(node, plain), plain));
    }
  }
}

std::string Canonical(xmlDoc* document) {
  const xml::ErrorCapture errors;
  xmlChar* text = nullptr;
  if (xmlC14NDocDumpMemory(document, nullptr, XML_C14N_1_0, nullptr, /*with_comments=*/0, &text) < 0) {
    throw Error("O XML a assinar não tem forma canônica: " + errors.First());
  }
  return xml::Take(text);
}

// Works on a copy, because libxml2 visits a whole document even for a part of it. The element inherits the namespaces
// and the xml:* attributes around it.
std::string Canonical(xml::Node element) {
  const xml::Document copy = xml::Document::CopyOf(element);
  xmlNode* root = copy.Root().Native();
  for (xml::Node outer = element.Parent(); outer.IsElement(); outer = outer.Parent()) {
    for (const xml::Node attribute : outer.Attributes()) {
      if (attribute.Prefix() == "xml" && !xmlHasNsProp(root, attribute.Native()->name, XML_XML_NAMESPACE)) {
        copy.Root().SetAttribute(attribute.QualifiedName(), attribute.Text());
      }
    }
  }
  return Canonical(copy.Native());
}

bool IsWithin(xml::Node node, xml::Node outer) {
  while (node && node != outer) node = node.Parent();
  return static_cast<bool>(node);
}

std::string Transforms(bool enveloped, bool c14n) {
  std::string list;
  if (enveloped) list += R"(<Transform Algorithm="http://www.w3.org/2000/09/xmldsig#enveloped-signature"/>)";
  if (c14n) list += fmt::format(R"(<Transform Algorithm="{}"/>)", kC14n);
  return list.empty() ? "" : "<Transforms>" + list + "</Transforms>";
}

}  // namespace

xml::Node SignXml(const Certificate& certificate, const XmlSignature& signature) {
  if (!signature.element.IsElement()) throw Error("O elemento a assinar não existe.");
  if (!signature.parent.IsElement() || (signature.before && signature.before.Parent() != signature.parent)) {
    throw Error("O elemento que receberia a assinatura não existe.");
  }

  // The digest is taken before the signature is there, which is what the enveloped transform restores.
  const bool whole_document = signature.id.empty();
  xmlDoc* document = signature.element.Native()->doc;
  PutOnOneLine(whole_document ? xmlDocGetRootElement(document) : signature.element.Native());
  const std::string digest = Sha1(whole_document ? Canonical(document) : Canonical(signature.element));

  const bool enveloped =
      signature.enveloped_transform || whole_document || IsWithin(signature.parent, signature.element);
  const std::string text =
      fmt::format(R"(<Signature xmlns="http://www.w3.org/2000/09/xmldsig#"{}><SignedInfo>)"
                  R"(<CanonicalizationMethod Algorithm="{}"/>)"
                  R"(<SignatureMethod Algorithm="http://www.w3.org/2000/09/xmldsig#rsa-sha1"/>)"
                  R"(<Reference URI="{}">{}<DigestMethod Algorithm="http://www.w3.org/2000/09/xmldsig#sha1"/>)"
                  R"(<DigestValue>{}</DigestValue></Reference></SignedInfo><SignatureValue/>)"
                  R"(<KeyInfo><X509Data><X509Certificate>{}</X509Certificate></X509Data></KeyInfo></Signature>)",
                  signature.signature_id.empty() ? "" : " Id=\"" + xml::Escape(signature.signature_id) + '"', kC14n,
                  whole_document ? "" : "#" + xml::Escape(signature.id),
                  Transforms(enveloped, signature.c14n_transform), ToBase64(digest), certificate.Base64());

  const xml::Node added = signature.before ? signature.before.InsertXmlBefore(text) : signature.parent.AppendXml(text);
  try {
    added.Child("SignatureValue").SetText(ToBase64(certificate.SignSha1(Canonical(added.Child("SignedInfo")))));
  } catch (...) {
    added.Remove();
    throw;
  }
  return added;
}

}  // namespace platform::crypto
