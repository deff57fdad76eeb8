/*
 * Checks and makes XML signatures with xmlsec on documents that libxml2 has parsed.
 * CheckSignatures() takes the Signature elements one by one: the reference must lead to exactly
 * one element, then Verify() ties the certificate to the authority and the signature to that
 * certificate. Faults are gathered as text, and VerifySignatures() turns the first into an
 * exception. NoteSigner::Sign() appends an unfilled signature and lets xmlsec complete it. Both
 * directions need xmlsec started and the Ids registered before xmlsec follows a reference.
 */
#include "tests/pki/signatures.h"

#include <fmt/core.h>
#include <libxml/parser.h>
#include <openssl/pem.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>

#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/crypto/openssl.h"
#include "platform/text/owned.h"
#include "platform/xml/document.h"
#include "platform/xml/libxml.h"

namespace test {
namespace {

namespace xml = platform::xml;
using Context = platform::Owned<xmlSecDSigCtx, xmlSecDSigCtxDestroy>;
using ElementsById = std::multimap<std::string, xml::Node>;

constexpr char kDsig[] = "http://www.w3.org/2000/09/xmldsig#";

void StartXmlsec() {
  // If the start throws, the flag stays unset and the next caller tries again.
  static std::once_flag started;
  std::call_once(started, [] {
    // xmlsec installs a loader that refuses every file, which would keep schemas from being read in this process.
    const xmlExternalEntityLoader loader = xmlGetExternalEntityLoader();
    if (xmlSecInit() < 0 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0) {
      throw std::runtime_error("xmlsec does not start");
    }
    xmlSetExternalEntityLoader(loader);
    // Failures reach the caller through return values, so xmlsec need not print them as well.
    xmlSecErrorsDefaultCallbackEnableOutput(0);
  });
}

// Tells libxml2 which attributes are Ids, as no DTD does so here, and returns the elements by Id.
// It is a multimap so that the caller can see duplicates: two elements with Id "a" give a count of
// 2.
ElementsById RegisterIds(const xml::Document& document) {
  ElementsById elements;
  for (const xml::Node id : document.Select("//@*[translate(local-name(), 'ID', 'id') = 'id']")) {
    auto* attribute = reinterpret_cast<xmlAttr*>(id.Native());
    const std::string value = id.Text();
    // A document holds one element for each Id, so just the first of several equal ones is
    // registered.
    if (!elements.contains(value)) xmlAddID(nullptr, document.Native(), xml::Chars(value), attribute);
    elements.emplace(value, xml::Node(attribute->parent));
  }
  return elements;
}

std::string FromBase64(std::string text) {
  xmlSecSize size = 0;
  // Decoding in place works because the result is shorter than its Base64 text. Text that cannot
  // be decoded gives an empty string.
  if (xmlSecBase64DecodeInPlace(reinterpret_cast<xmlChar*>(text.data()), &size) < 0) return {};
  text.resize(size);
  return text;
}

bool IssuedBy(const std::string& der, const std::string& authority) {
  using platform::crypto::X509Ptr;
  const platform::Owned<BIO, BIO_free> pem(BIO_new_mem_buf(authority.c_str(), -1));
  const X509Ptr issuer(PEM_read_bio_X509(pem.get(), nullptr, nullptr, nullptr));
  const auto certificate = platform::crypto::FromDer<X509Ptr>(der, d2i_X509);
  // X509_verify() returns a negative number on an error, which would count as true without the
  // comparison with 1. The certificate must be signed directly with the authority's key; one made
  // through an intermediate does not pass.
  return issuer && certificate && X509_verify(certificate.get(), X509_get0_pubkey(issuer.get())) == 1;
}

// What is wrong with the signature; empty when nothing is.
std::string Verify(xml::Node signature, const std::string& authority) {
  xml::Node carried = signature.Descendant("X509Certificate");
  // In a SOAP security header the certificate stands beside the signature, not inside it.
  if (!carried) carried = signature.Parent().Child("BinarySecurityToken");
  const std::string certificate = FromBase64(carried.Text());
  if (!IssuedBy(certificate, authority)) return "carries no certificate of the trusted authority";

  const Context context(xmlSecDSigCtxCreate(nullptr));
  // References may name the whole document or a part of it. An outside address is refused, so that
  // checking a text loads nothing else.
  context->enabledReferenceUris = xmlSecTransformUriTypeEmpty | xmlSecTransformUriTypeSameDocument;
  // With the key set here, xmlsec does not look for one in KeyInfo, so the signature is checked
  // against the certificate that IssuedBy() accepted. The context owns the key and destroys it.
  context->signKey = xmlSecCryptoAppKeyLoadMemory(xml::Chars(certificate), certificate.size(),
                                                  xmlSecKeyDataFormatCertDer, nullptr, nullptr, nullptr);
  if (!context->signKey) return "carries an unreadable certificate";
  // A negative result means that the signature could not be processed. One that merely does not
  // match is reported through `status`.
  if (xmlSecDSigCtxVerify(context.get(), signature.Native()) < 0) return "is malformed";
  if (context->status == xmlSecDSigStatusSucceeded) return {};
  // When the digest of the first reference still matches, the content is intact and the mismatch
  // lies in SignedInfo or the signature value.
  const auto* reference = static_cast<xmlSecDSigReferenceCtx*>(xmlSecPtrListGetItem(&context->signedInfoReferences, 0));
  return reference && reference->status == xmlSecDSigStatusSucceeded ? "has a SignedInfo that changed after signing"
                                                                     : "covers content that changed after signing";
}

}  // namespace

SignatureCheck CheckSignatures(std::string_view text, const std::string& authority, std::string_view within) {
  const auto document = xml::Document::Parse(text);
  const xml::Node scope = within.empty() ? document.Top() : document.Top().Descendant(within);
  const std::vector<xml::Node> signatures = scope.Descendants("Signature");
  // A text without signatures gives neither covered elements nor faults, so a caller that expects
  // some must look at `covered` too.
  if (signatures.empty()) return {};

  StartXmlsec();
  const xml::ErrorCapture quiet;
  // Taken from the whole document, since a signature below `within` may refer to an element
  // outside it.
  const ElementsById elements = RegisterIds(document);
  SignatureCheck check;
  for (const xml::Node signature : signatures) {
    const std::string uri = signature.Descendant("Reference").Attribute("URI").value_or("");
    const std::string id = uri.empty() ? "" : uri.substr(1);
    // An empty URI stands for the whole document. Otherwise the "#" is cut off, so "#L1" looks up
    // "L1". A count of 0 or 2 is a fault at once, because it would be unclear which element was
    // signed.
    const size_t targets = uri.empty() ? 1 : elements.count(id);
    const std::string fault =
        targets == 1 ? Verify(signature, authority) : fmt::format("refers to {} elements", targets);
    if (fault.empty()) {
      check.covered.emplace_back((uri.empty() ? document.Root() : elements.find(id)->second).LocalName());
    } else {
      check.faults.push_back(
          fmt::format("The signature in {} with URI \"{}\" {}", signature.Parent().LocalName(), uri, fault));
    }
  }
  return check;
}

int VerifySignatures(std::string_view text, const std::string& authority) {
  const SignatureCheck check = CheckSignatures(text, authority);
  if (!check.faults.empty()) throw std::runtime_error(check.faults.front());
  return static_cast<int>(check.covered.size());
}

std::string NoteSigner::Sign(const std::string& text, const std::string& id) {
  StartXmlsec();
  // The key is loaded on first use and kept for later notes. The certificate is attached to it so
  // that xmlsec can fill in X509Data.
  if (!key_) {
    key_.reset(xmlSecCryptoAppKeyLoadMemory(xml::Chars(identity_.key), identity_.key.size(), xmlSecKeyDataFormatPem,
                                            nullptr, nullptr, nullptr),
               xmlSecKeyDestroy);
    if (!key_ || xmlSecCryptoAppKeyCertLoadMemory(key_.get(), xml::Chars(identity_.certificate),
                                                  identity_.certificate.size(), xmlSecKeyDataFormatPem) < 0) {
      throw std::runtime_error("Cannot load the municipality's key");
    }
  }
  const auto document = xml::Document::Parse(text);
  // The returned map is not needed, but without the registration xmlsec could not resolve "#" and
  // the Id.
  RegisterIds(document);
  // The empty DigestValue, SignatureValue and X509Data are filled in by xmlsec. There is no
  // enveloped-signature transform, so `id` must name an element below the root: the digest of the
  // root would take in the signature itself.
  const xml::Node signature = document.Root().AppendXml(fmt::format(
      R"(<Signature xmlns="{0}"><SignedInfo><CanonicalizationMethod Algorithm="{1}"/>)"
      R"(<SignatureMethod Algorithm="{0}rsa-sha1"/><Reference URI="#{2}"><Transforms><Transform Algorithm="{1}"/>)"
      R"(</Transforms><DigestMethod Algorithm="{0}sha1"/><DigestValue/></Reference></SignedInfo><SignatureValue/>)"
      R"(<KeyInfo><X509Data/></KeyInfo></Signature>)",
      kDsig, "http://www.w3.org/2001/10/xml-exc-c14n#", id));
  const Context context(xmlSecDSigCtxCreate(nullptr));
  // The context destroys its key, so it gets a duplicate and `key_` survives for the next note.
  context->signKey = xmlSecKeyDuplicate(key_.get());
  if (xmlSecDSigCtxSign(context.get(), signature.Native()) < 0) throw std::runtime_error("Cannot sign a note");
  return document.Root().Xml();
}

}  // namespace test
