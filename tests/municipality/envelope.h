// Taking a message out of what carried it, and putting an answer into a SOAP envelope.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/municipality/dialect.h"
#include "tests/municipality/server.h"

namespace test {

struct Unwrapped {
  // The message on its own: of the envelope's namespaces it declares only those that it uses.
  std::string message;
  Form form = Form::kInline;
  // The decoded text in which it was found, and the namespace of its SOAP envelope (empty without one).
  std::string carrier;
  std::string soap_namespace;
};

// Finds the first element with one of these local names in the body or a form field, however deep it is escaped.
// Throws platform::xml::ParseError for a body that is not XML.
std::optional<Unwrapped> Unwrap(const HttpRequest& request, const std::vector<std::string>& roots);

// `wrapper` holds "%s" where the message goes.
std::string Envelope(const std::string& soap_namespace, const std::string& wrapper, Form form,
                     const std::string& message);

// A SOAP 1.1 fault under status 500.
Reply SoapFault(const std::string& reason);

}  // namespace test
