/*
 * Gives a field's paths as text, or the first one by reference, with a static empty string when
 * there is none.
 */
#include "Dados/zunNFSeXsdFields.h"

#include "platform/text/text.h"

namespace nfse {

std::string IzunXSDField::XPathText() const {
  return platform::ReplaceAll(platform::Trim(platform::Join(XPath, ",")), "\"", "");
}

const std::string& IzunXSDField::FirstXPath() const {
  static const std::string kNone;
  return XPath.empty() ? kNone : XPath.front();
}

}  // namespace nfse
