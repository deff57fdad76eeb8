/*
 * Turns the dialect's short paths into XPath that ignores namespaces, so one path serves messages
 * of different namespaces.
 */
#include "tests/municipality/paths.h"

#include <fmt/core.h>

#include "platform/text/text.h"

namespace test {

using platform::xml::Node;

std::vector<Node> AllAt(Node from, std::string_view path) {
  for (const std::string& alternative : platform::Split(path, '|')) {
    std::string xpath = ".";
    for (const std::string& step : platform::Split(alternative, '/')) {
      const bool attribute = step.starts_with('@');
      xpath += fmt::format("//{}*[local-name()='{}']", attribute ? "@" : "", step.substr(attribute ? 1 : 0));
    }
    if (std::vector<Node> nodes = from.Select(xpath); !nodes.empty()) return nodes;
  }
  return {};
}

Node At(Node from, std::string_view path) {
  const std::vector<Node> nodes = AllAt(from, path);
  return nodes.empty() ? Node() : nodes.front();
}

std::string TextAt(Node from, std::string_view path) {
  // After "=", the rest goes to the XPath engine as it stands, without alternatives or
  // namespace-blind steps.
  return path.starts_with('=') ? from.Value(path.substr(1)).value_or("") : At(from, path).Text();
}

std::string PlainContent(Node element) {
  const std::vector<Node> children = element.Elements();
  // Text() gives unescaped characters, so a leaf is escaped again before it goes into new markup.
  if (children.empty()) return platform::xml::Escape(element.Text());
  std::string content;
  for (const Node child : children) {
    if (child.LocalName() != "Signature")
      content += fmt::format("<{0}>{1}</{0}>", child.LocalName(), PlainContent(child));
  }
  return content;
}

}  // namespace test
