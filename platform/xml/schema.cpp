/*
 * Compiles an XSD with libxml2 and checks parsed documents against the result. While compilation
 * runs, libxml2's process-wide loader is swapped for one that opens local .xsd files and refuses
 * other locations. The object keeps the compiled schema, so validations reuse it, with a fresh
 * validation context for each call.
 */
#include "platform/xml/schema.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/schemasInternals.h>
#include <libxml/uri.h>
#include <libxml/xmlschemas.h>

#include <mutex>

#include "platform/files/files.h"
#include "platform/text/text.h"
#include "platform/xml/libxml.h"

namespace platform::xml {
namespace {

xmlParserInput* LoadLocalSchema(const char* url, const char*, xmlParserCtxt* parser) {
  if (!url || Contains(url, "://") || !EqualsIgnoreCase(ExtensionOf(url), ".xsd")) return nullptr;
  // The location may be URI-escaped: for "my%20types.xsd" the file of that literal name is taken
  // if it exists, otherwise "my types.xsd".
  const std::string unescaped = Take(reinterpret_cast<xmlChar*>(xmlURIUnescapeString(url, 0, nullptr)));
  return xmlNewInputFromFile(parser, ResolvePath(FileExists(url) ? url : unescaped).c_str());
}

// libxml2 has one loader for the whole process, which the host may use too: it is put back after each compilation.
class LocalSchemasOnly {
 public:
  LocalSchemasOnly() { xmlSetExternalEntityLoader(LoadLocalSchema); }
  ~LocalSchemasOnly() { xmlSetExternalEntityLoader(previous_); }
  LocalSchemasOnly(const LocalSchemasOnly&) = delete;
  LocalSchemasOnly& operator=(const LocalSchemasOnly&) = delete;

 private:
  // Declared before previous_, so the lock is taken before the current loader is read and let go
  // after the destructor has put it back. In another order, a second compilation could save the
  // first one's loader as the host's.
  static inline std::mutex mutex_;
  std::lock_guard<std::mutex> lock_{mutex_};
  xmlExternalEntityLoader previous_ = xmlGetExternalEntityLoader();
};

}  // namespace

Schema::Schema(std::string_view path) {
  const std::string resolved = ResolvePath(path);
  xmlInitParser();
  const ErrorCapture errors;
  const LocalSchemasOnly loader;
  const Owned<xmlSchemaParserCtxt, xmlSchemaFreeParserCtxt> parser(xmlSchemaNewParserCtxt(resolved.c_str()));
  schema_.reset(xmlSchemaParse(parser.get()), xmlSchemaFree);
  if (!schema_) throw Error("Não foi possível carregar o esquema \"" + resolved + "\": " + errors.First());
  target_namespace_ = View(schema_->targetNamespace);
}

std::vector<std::string> Schema::Validate(const Document& document) const {
  std::vector<std::string> faults;
  const Owned<xmlSchemaValidCtxt, xmlSchemaFreeValidCtxt> validator(xmlSchemaNewValidCtxt(schema_.get()));
  const auto collect = [](void* context, auto* error) {
    if (error->level < XML_ERR_ERROR || !error->message) return;
    static_cast<std::vector<std::string>*>(context)->push_back(Join(SplitLines(error->message), " "));
  };
  xmlSchemaSetValidStructuredErrors(validator.get(), collect, &faults);
  // libxml2 can return non-zero without reporting an error, as when it fails internally. The
  // general line keeps an empty list meaning valid.
  if (xmlSchemaValidateDoc(validator.get(), document.Native()) != 0 && faults.empty()) {
    faults.emplace_back("O documento não pôde ser validado");
  }
  return faults;
}

}  // namespace platform::xml
