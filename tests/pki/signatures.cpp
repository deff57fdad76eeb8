#include "tests/pki/signatures.h"

#include <libxml/parser.h>
#include <libxml/valid.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>

#include <mutex>

#include "platform/text/text.h"
#include "platform/xml/document.h"
#include "platform/xml/libxml.h"

namespace test {
namespace {

using platform::Owned;
using platform::xml::Node;

void StartXmlsec() {
  // xmlsec installs a loader that refuses every file, which would keep schemas from being read in this process.
  const xmlExternalEntityLoader loader = xmlGetExternalEntityLoader();
  if (xmlSecInit() < 0 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0) {
    throw std::runtime_error("xmlsec does not start");
  }
  xmlSetExternalEntityLoader(loader);
  xmlSecErrorsDefaultCallbackEnableOutput(0);
}

void DeclareIds(const platform::xml::Document& document) {
  for (const Node attribute : document.Select("//@*")) {
    if (!platform::EqualsIgnoreCase(attribute.LocalName(), "Id")) continue;
    xmlAddID(nullptr, document.Native(), platform::xml::Chars(attribute.Text()),
             reinterpret_cast<xmlAttr*>(attribute.Native()));
  }
}

}  // namespace

int VerifySignatures(std::string_view xml, const std::string& authority) {
  const auto document = platform::xml::Document::Parse(xml);
  static std::once_flag started;
  std::call_once(started, StartXmlsec);
  const platform::xml::ErrorCapture quiet;
  DeclareIds(document);

  const Owned<xmlSecKeysMngr, xmlSecKeysMngrDestroy> keys(xmlSecKeysMngrCreate());
  if (!keys || xmlSecCryptoAppDefaultKeysMngrInit(keys.get()) < 0 ||
      xmlSecCryptoAppKeysMngrCertLoadMemory(keys.get(), platform::xml::Chars(authority), authority.size(),
                                            xmlSecKeyDataFormatPem, xmlSecKeyDataTypeTrusted) < 0) {
    throw std::runtime_error("xmlsec does not take the authority's certificate");
  }

  int count = 0;
  for (const Node signature : document.Top().Descendants("Signature")) {
    const Owned<xmlSecDSigCtx, xmlSecDSigCtxDestroy> context(xmlSecDSigCtxCreate(keys.get()));
    if (!context || xmlSecDSigCtxVerify(context.get(), signature.Native()) < 0 ||
        context->status != xmlSecDSigStatusSucceeded) {
      throw std::runtime_error("The signature of \"" + signature.Descendant("Reference").Attribute("URI").value_or("") +
                               "\" does not verify");
    }
    ++count;
  }
  return count;
}

}  // namespace test
