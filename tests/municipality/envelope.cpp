/*
 * Unwrap looks for a message in the form fields and then in the body, and Envelope does the
 * reverse for answers. The inner Search walks the elements depth first and parses text that looks
 * like XML as a document of its own, to any depth of escaping. The outer Search adds what is known
 * of the whole carrier.
 */
#include "tests/municipality/envelope.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/text/charset.h"
#include "platform/xml/document.h"

namespace test {
namespace {

namespace xml = platform::xml;

// Takes the rest of the header after the name, without quotes: charset="utf-8" gives utf-8.
std::string CharsetOf(const std::string& content_type) {
  constexpr std::string_view kName = "charset=";
  const size_t at = platform::FindIgnoreCase(content_type, kName);
  return at == content_type.npos ? "" : platform::ReplaceAll(content_type.substr(at + kName.size()), "\"", "");
}

std::optional<Unwrapped> Search(xml::Node element, const std::vector<std::string>& roots) {
  const std::vector<xml::Node> children = element.Elements();
  // An element without children may be a parameter that is named like the message it carries.
  const bool named = std::ranges::find(roots, element.LocalName()) != roots.end();
  if (named && !children.empty()) return Unwrapped{.message = element.Xml()};
  for (const xml::Node child : children) {
    if (auto found = Search(child, roots)) return found;
  }
  const std::string text = children.empty() ? platform::Trim(element.Text()) : "";
  const auto inner = text.starts_with('<') ? xml::Document::TryParse(text) : std::nullopt;
  auto found = inner ? Search(inner->Root(), roots) : std::nullopt;
  // Set again at each level on the way out, so for a message escaped more than once the outermost
  // layer decides.
  if (found) found->form = platform::Contains(element.Xml(), "<![CDATA[") ? Form::kCData : Form::kEscaped;
  // A childless element with a wanted name is the message itself only after its text has proved to
  // hold none.
  return !found && named ? Unwrapped{.message = element.Xml()} : found;
}

std::optional<Unwrapped> Search(const xml::Document& carrier, const std::vector<std::string>& roots) {
  auto found = Search(carrier.Root(), roots);
  if (!found) return std::nullopt;
  found->carrier = carrier.Xml();
  if (carrier.Root().LocalName() == "Envelope") found->soap_namespace = carrier.Root().NamespaceUri();
  return found;
}

}  // namespace

std::optional<Unwrapped> Unwrap(const HttpRequest& request, const std::vector<std::string>& roots) {
  for (const auto& [name, bytes] : request.fields) {
    // A field that is not XML is passed over, whereas the body below must parse or throws.
    const auto field = xml::Document::TryParse(platform::Decode(bytes));
    if (auto found = field ? Search(*field, roots) : std::nullopt) return found;
  }
  if (request.body.empty()) return std::nullopt;
  return Search(xml::Document::Parse(platform::Decode(request.body, CharsetOf(request.Header("Content-Type")))), roots);
}

std::string Envelope(const std::string& soap_namespace, const std::string& wrapper, Form form,
                     const std::string& message) {
  const std::string content = form == Form::kEscaped ? xml::Escape(message)
                              : form == Form::kCData ? "<![CDATA[" + message + "]]>"
                                                     : message;
  // The wrapper is an argument, not part of the format string, so braces in it are harmless. Only
  // its first "%s" is replaced.
  return fmt::format(R"(<soap:Envelope xmlns:soap="{}"><soap:Body>{}</soap:Body></soap:Envelope>)", soap_namespace,
                     platform::ReplaceFirst(wrapper, "%s", content));
}

Reply SoapFault(const std::string& reason) {
  // Escaped, so the reason may contain markup characters without breaking the fault.
  return {.body = Envelope("http://schemas.xmlsoap.org/soap/envelope/",
                           "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>%s</faultstring></soap:Fault>",
                           Form::kEscaped, reason),
          .status = 500};
}

}  // namespace test
