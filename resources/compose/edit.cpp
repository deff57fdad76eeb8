/*
 * Carries out one edit command on the text of one file. A text edit replaces a string wherever it
 * occurs; the other verbs parse the schema, find a declaration by its path, change the tree and
 * write it back as XML. A missing target gives false and leaves the content alone, so the caller
 * can try the same command on many files.
 */
#include "resources/compose/edit.h"

#include <fmt/core.h>

#include "platform/text/text.h"
#include "platform/xml/document.h"
#include "resources/compose/error.h"

namespace nfse::compose {
namespace {

using platform::xml::Node;

// "tcInfRps/Status": a global declaration, then declarations inside it, each by its name or reference.
Node FindDeclaration(Node schema, std::string_view path) {
  if (path == "/") return schema;
  Node node = schema;
  for (const std::string& step : platform::Split(path, '/')) {
    // The first step must be a direct child of the schema; later ones may lie at any depth below
    // the previous match. A step "Status" also matches a ref of "tns:Status".
    node = node.SelectFirst(fmt::format("{0}*[@name={1} or @ref={1} or substring-after(@ref, ':')={1}]",
                                        node == schema ? "" : ".//", platform::xml::XPathLiteral(step)));
  }
  return node;
}

void ApplyTo(Node target, std::string_view verb, const std::string& text) {
  if (verb == "after") {
    target.InsertXmlAfter(text);
  } else if (verb == "before" || verb == "replace") {
    target.InsertXmlBefore(text);
  } else if (verb == "append") {
    // Inside a declaration, new XML goes into its sequence when it has one; the schema root takes
    // it directly.
    const Node sequence = target.Parent().IsElement() ? target.Descendant("sequence") : Node();
    (sequence ? sequence : target).AppendXml(text);
  } else if (verb == "set") {
    const size_t equals = text.find('=');
    if (equals == text.npos) throw Error("expected attribute=value");
    target.SetAttribute(text.substr(0, equals), text.substr(equals + 1));
  } else if (verb != "drop") {
    throw Error("unknown verb");
  }
  // The target is removed last, since a replacement is placed relative to it.
  if (verb == "drop" || verb == "replace") target.Remove();
}

}  // namespace

bool ApplyEdit(std::string_view command, bool is_schema, std::string& content) {
  const std::string_view verb = command.substr(0, command.find(' '));
  command.remove_prefix(verb.size());
  // "text A => B" gives the verb "text", the target "A" and the text "B". Without an arrow, as a
  // drop may be written, the text is empty.
  const size_t arrow = command.find(" =>");
  const std::string target = platform::Trim(command.substr(0, arrow));
  const std::string text = arrow == command.npos ? "" : platform::Trim(command.substr(arrow + 3));

  if (verb == "text") {
    if (!platform::Contains(content, target)) return false;
    content = platform::ReplaceAll(content, target, text);
    return true;
  }
  if (!is_schema) return false;
  const auto schema = platform::xml::Document::Parse(content);
  const Node declaration = FindDeclaration(schema.Root(), target);
  if (!declaration) return false;
  ApplyTo(declaration, verb, text);
  content = schema.Xml();
  return true;
}

}  // namespace nfse::compose
