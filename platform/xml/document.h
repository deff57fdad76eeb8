// XML documents: parsing, XPath 1.0, editing and serialising.
//
// Texts going in and out are UTF-8 whatever their declaration says, and white space is kept. A document that declares
// a document type does not parse, nor does one that refers to an entity that XML does not define: what they declare
// would otherwise be read as their text. No external entity or DTD is ever loaded.
//
// In an XPath, an element name without a prefix matches by local name, in any namespace: "//Rps/InfRps/@Id". Selecting
// from the top walks the whole document, so select records once and read each relative to its node.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// NOLINTBEGIN(bugprone-reserved-identifier): libxml2's own names.
struct _xmlDoc;
struct _xmlNode;
// NOLINTEND(bugprone-reserved-identifier)

namespace platform::xml {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that is not well-formed XML. what() is the parser's reason.
class ParseError : public Error {
 public:
  ParseError(const std::string& reason, std::string source) : Error(reason), source_(std::move(source)) {}
  // The text around the fault.
  const std::string& Source() const { return source_; }

 private:
  std::string source_;
};

// Prefixes for XPath expressions, each with its namespace.
using Namespaces = std::vector<std::pair<std::string, std::string>>;

// A reference to a node of a Document, valid while the document lives and the node is not removed. It may be null:
// reading a null node gives empty results, so lookups can be chained; editing one throws Error.
class Node {
 public:
  Node() = default;
  explicit Node(_xmlNode* node) : node_(node) {}

  explicit operator bool() const { return node_ != nullptr; }
  bool operator==(const Node&) const = default;

  bool IsElement() const;
  bool IsText() const;  // Character data or a CDATA section.
  bool IsCData() const;

  // The views last as long as the node.
  std::string_view LocalName() const;
  std::string_view Prefix() const;
  std::string_view NamespaceUri() const;
  std::string QualifiedName() const;
  // The namespace that a prefix (empty: the default one) stands for at this node.
  std::string_view LookupNamespace(std::string_view prefix) const;
  // The declarations on this element itself; the default namespace has the empty prefix.
  Namespaces DeclaredNamespaces() const;

  // The text of the node and all its descendants.
  std::string Text() const;
  // The node as a text that parses on its own: it declares the namespaces that it uses.
  std::string Xml() const;

  Node Parent() const;
  Node PreviousElement() const;
  Node NextElement() const;
  std::vector<Node> Children() const;
  std::vector<Node> Elements() const;
  // The first child element, and the first descendant element, of that local name.
  Node Child(std::string_view local_name) const;
  Node Descendant(std::string_view local_name) const;
  // Every descendant element of that local name, in document order.
  std::vector<Node> Descendants(std::string_view local_name) const;

  std::vector<Node> Attributes() const;
  std::optional<std::string> Attribute(std::string_view local_name) const;

  // The nodes that the expression selects from this node, in document order. Throws Error for a bad expression.
  std::vector<Node> Select(std::string_view xpath, const Namespaces& namespaces = {}) const;
  Node SelectFirst(std::string_view xpath, const Namespaces& namespaces = {}) const;
  // The text of the first selected node, or the expression's value when it gives a text, a number or a Boolean.
  std::optional<std::string> Value(std::string_view xpath) const;

  // Replaces the node's content by plain text.
  void SetText(std::string_view text) const;
  void SetAttribute(std::string_view name, std::string_view value) const;
  void RemoveAttribute(std::string_view local_name) const;
  void Rename(std::string_view local_name) const;
  // Adds a last child element in this element's namespace.
  Node AppendElement(std::string_view local_name, std::string_view text = "") const;
  // These parse a fragment with the namespaces in scope at its new place, and return its first node.
  Node AppendXml(std::string_view fragment) const;
  Node InsertXmlBefore(std::string_view fragment) const;
  Node InsertXmlAfter(std::string_view fragment) const;
  // Destroys the node and its descendants.
  void Remove() const;

  // For the other parts of the platform layer.
  _xmlNode* Native() const { return node_; }

 private:
  _xmlNode* Editable() const;

  _xmlNode* node_ = nullptr;
};

class Document {
 public:
  // A document without nodes.
  Document() = default;

  // Throws ParseError.
  static Document Parse(std::string_view text);
  static std::optional<Document> TryParse(std::string_view text);
  // A document whose root is a copy of the element and declares every namespace in scope there.
  static Document CopyOf(Node element);

  // The node above the root, from which absolute and relative expressions start.
  Node Top() const;
  Node Root() const;

  std::vector<Node> Select(std::string_view xpath, const Namespaces& namespaces = {}) const {
    return Top().Select(xpath, namespaces);
  }
  Node SelectFirst(std::string_view xpath, const Namespaces& namespaces = {}) const {
    return Top().SelectFirst(xpath, namespaces);
  }
  std::optional<std::string> Value(std::string_view xpath) const { return Top().Value(xpath); }

  // The document's text, with its XML declaration as it came and no line break added.
  std::string Xml() const;

  // For the other parts of the platform layer.
  _xmlDoc* Native() const { return document_.get(); }

 private:
  struct Free {
    void operator()(_xmlDoc* document) const;
  };

  std::unique_ptr<_xmlDoc, Free> document_;
  std::string declaration_;
};

// Plain text as element content or as an attribute value in double quotes.
std::string Escape(std::string_view text);

// XPath conditions on the context node: that its text is the xs:boolean true, or false. The lexical forms are "true"
// or "1" and "false" or "0", with white space around them; any other text is neither.
inline constexpr char kXPathTrue[] = "(normalize-space() = 'true' or normalize-space() = '1')";
inline constexpr char kXPathFalse[] = "(normalize-space() = 'false' or normalize-space() = '0')";

// A text as an XPath string literal, whatever quotes it holds.
std::string XPathLiteral(std::string_view text);

// Whether the element is a SOAP envelope whose Body holds a Fault, and then its reason: the faultstring, else the
// Reason, else the Fault's whole text, trimmed. Names match in any namespace, so both versions are faults, and so is
// one that a service writes without its namespace.
std::optional<std::string> SoapFaultReason(Node envelope);
// The same for the root of a text; none for one that does not parse.
std::optional<std::string> SoapFaultReason(std::string_view text);

// Applies an XSLT 1.0 stylesheet, which may read no file and open no connection. Throws Error.
std::string Transform(const Document& input, std::string_view stylesheet);

}  // namespace platform::xml
