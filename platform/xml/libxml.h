// Small adapters over libxml2's C interface. For the platform layer only.
#pragma once

#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/text/owned.h"

namespace platform::xml {

inline const xmlChar* Chars(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

inline std::string_view View(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

// Copies and frees a text that libxml2 allocated.
inline std::string Take(xmlChar* text) {
  const std::unique_ptr<xmlChar, xmlFreeFunc> owner(text, xmlFree);
  return std::string(View(text));
}

// Keeps this thread's libxml2 messages off standard error, and remembers the first error, while it lives.
class ErrorCapture {
 public:
  ErrorCapture();
  ~ErrorCapture();
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  const std::string& First() const { return first_; }

 private:
  std::string first_;
  xmlStructuredErrorFunc structured_;
  void* structured_context_;
  xmlGenericErrorFunc generic_;
  void* generic_context_;
};

}  // namespace platform::xml
