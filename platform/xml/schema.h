// Validation against an XML Schema.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/document.h"

struct _xmlSchema;  // NOLINT(bugprone-reserved-identifier): libxml2's own name.

namespace platform::xml {

class Schema {
 public:
  // Compiles an XSD file, which may import and include other local .xsd files and nothing else. Throws Error.
  explicit Schema(std::string_view path);

  const std::string& TargetNamespace() const { return target_namespace_; }

  // One line for every fault of the document; none when it is valid.
  std::vector<std::string> Validate(const Document& document) const;

 private:
  std::shared_ptr<_xmlSchema> schema_;
  std::string target_namespace_;
};

}  // namespace platform::xml
