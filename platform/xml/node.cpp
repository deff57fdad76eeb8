/*
 * Reads, queries, edits and serialises the nodes of a libxml2 tree through a Node, which is a bare
 * pointer that owns nothing. Reading methods test for null themselves, while editing ones mostly
 * go through Editable(), which throws. An XPath expression is first rewritten to match by local
 * name, then compiled and evaluated with objects that each thread keeps for reuse. Serialising
 * goes through Dump(), which also protects line breaks that matter. Inserted fragments are parsed
 * in the context of their future parent and linked in node by node.
 */
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/text/text.h"
#include "platform/xml/document.h"
#include "platform/xml/libxml.h"

namespace platform::xml {
namespace {

using XPathResult = Owned<xmlXPathObject, xmlXPathFreeObject>;

// Elements and attributes have the name and namespace fields in the same place. A document has
// other data there, and a text node's name is only a label, so both count as nameless.
bool HasName(const xmlNode* node) {
  return node && (node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE);
}

// An attribute's children are the pieces of its value, so it counts as childless here, as do the
// other node types.
xmlNode* FirstChild(const xmlNode* node) {
  return node && (node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE) ? node->children : nullptr;
}

bool IsElementNamed(const xmlNode* node, std::string_view local_name) {
  return node->type == XML_ELEMENT_NODE && View(node->name) == local_name;
}

// The node after `node` in document order, within `top`.
xmlNode* Following(xmlNode* node, const xmlNode* top) {
  // Goes down first, then to the next sibling, and otherwise climbs until an ancestor has one.
  // Within <a><b><c/></b><d/></a> the order after b is c, d and then null, because the climb from
  // d reaches `top`.
  if (xmlNode* child = FirstChild(node)) return child;
  while (node != top && !node->next) node = node->parent;
  return node == top ? nullptr : node->next;
}

// The length of the markup that serialised XML begins with; 0 when it begins with text.
size_t MarkupLength(std::string_view xml) {
  // The order matters: the last entry would match the three others as well and end a comment or
  // CDATA section at its first ">".
  static constexpr std::pair<std::string_view, std::string_view> kMarkup[] = {
      {"<![CDATA[", "]]>"}, {"<!--", "-->"}, {"<?", "?>"}, {"<", ">"}};
  for (const auto& [start, end] : kMarkup) {
    // Markup without an end extends to the end of the text: npos gives way to the size less the
    // end's length. That cannot wrap, as no end is longer than its start.
    if (xml.starts_with(start)) return std::min(xml.find(end), xml.size() - end.size()) + end.size();
  }
  return 0;
}

std::string WithValuesOnOneLine(std::string_view xml) {
  std::string result;
  result.reserve(xml.size());
  while (!xml.empty()) {
    const size_t markup = MarkupLength(xml);
    // Text runs up to the next "<". Since it does not begin with one, the part is never empty and
    // the loop moves on.
    const std::string_view part = xml.substr(0, markup > 0 ? markup : xml.find('<'));
    // White space between tags is only layout and stays as it is; text with anything else in it
    // counts as a value.
    const bool value = markup == 0 && part.find_first_not_of(" \n\t") != part.npos;
    // "AB" and "CD" on two lines become "AB&#10;CD", which a parser reads back as the same two
    // lines.
    result += value ? ReplaceAll(ReplaceAll(part, "\n", "&#10;"), "\t", "&#9;") : std::string(part);
    xml.remove_prefix(part.size());
  }
  return result;
}

std::string Dump(xmlNode* node) {
  const Owned<xmlOutputBuffer, xmlOutputBufferClose> out(xmlAllocOutputBuffer(nullptr));
  if (!out) throw std::bad_alloc();
  // The two zeros stand for no indentation level and no formatting, so no white space is added to
  // the content.
  xmlNodeDumpOutput(out.get(), node->doc, node, 0, 0, "UTF-8");
  // The view points into the output buffer, which is closed on return, so both ways out build a
  // new string.
  const std::string_view text(reinterpret_cast<const char*>(xmlOutputBufferGetContent(out.get())),
                              xmlOutputBufferGetSize(out.get()));
  // References outlast the removal of line breaks, which must neither change a signed value nor part a CR from its LF.
  if (Contains(text, "<SignatureValue>") && text.find_first_of("\n\t") != text.npos) return WithValuesOnOneLine(text);
  return ReplaceAll(text, "&#13;\n", "&#13;&#10;");
}

// Each byte of a non-ASCII character counts as a letter, which keeps accented names in one token.
bool StartsName(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c & 0x80) != 0; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The token that `rest` begins with: a literal, a name with its prefix, or one other character.
std::string_view NextToken(std::string_view rest) {
  size_t end = 1;
  // A literal includes both its quotes, so names inside it are not rewritten. One that is not
  // closed takes the rest of the expression. `rest` must not be empty.
  if (rest[0] == '"' || rest[0] == '\'') end = std::min(rest.find(rest[0], 1), rest.size() - 1) + 1;
  while (StartsName(rest[0]) && end < rest.size()) {
    const char c = rest[end];
    // A single colon belongs to the name and a double one ends it: "ns:Rps" is one token, whereas
    // "child::Rps" gives "child", two colons and "Rps".
    if (!StartsName(c) && !IsDigit(c) && c != '-' && c != '.' && (c != ':' || rest.substr(end, 2) == "::")) break;
    ++end;
  }
  return rest.substr(0, end);
}

// Rewrites each unprefixed element name into a test of the local name.
std::string ByLocalName(std::string_view xpath) {
  std::string result;
  bool after_operand = false;  // There a name is an operator ("and", "div") and "*" multiplies.
  while (!xpath.empty()) {
    const std::string_view token = NextToken(xpath);
    xpath.remove_prefix(token.size());
    const std::string_view next = xpath.substr(std::min(xpath.find_first_not_of(' '), xpath.size()));
    const bool name = StartsName(token[0]);
    // Left as they are: operators, names with a prefix, functions and node tests (before a
    // parenthesis), axes (before a double colon) and attributes.
    const bool element = name && !after_operand && token.find(':') == token.npos && !next.starts_with('(') &&
                         !next.starts_with("::") && !result.ends_with('@') && !result.ends_with("attribute::");
    result += element ? "*[local-name()='" + std::string(token) + "']" : std::string(token);
    if (name || token == "*") {
      // A name or star where an operand is due completes it; after an operand it is an operator,
      // and a new operand is due. The "ns:" of "ns:*" completes nothing, as its star is still to
      // come.
      after_operand = !after_operand && !token.ends_with(':');
    } else if (token != " ") {
      // Digits, closing brackets, points and literals end an operand. Other characters, such as
      // "/" or "(", call for a new one, and a space changes nothing.
      after_operand = IsDigit(token[0]) || std::string_view(")].\"'").find(token[0]) != token.npos;
    }
  }
  return result;
}

// Null for an invalid expression. Every record of a batch is read by the same few, so they are compiled once.
xmlXPathCompExpr* Compiled(xmlXPathContext* context, std::string_view xpath) {
  constexpr size_t kMostKept = 256;
  thread_local std::map<std::string, Owned<xmlXPathCompExpr, xmlXPathFreeCompExpr>, std::less<>> kept;
  // An invalid expression leaves a null entry. It is compiled again on the next use, so that its
  // error message is produced again.
  if (const auto found = kept.find(xpath); found != kept.end() && found->second) return found->second.get();
  // Emptying the map frees the expressions in it, so a returned pointer is good only until the
  // next call on this thread.
  if (kept.size() == kMostKept) kept.clear();
  auto& compiled = kept[std::string(xpath)];
  compiled.reset(xmlXPathCtxtCompile(context, Chars(ByLocalName(xpath))));
  return compiled.get();
}

XPathResult Evaluate(xmlNode* node, std::string_view xpath, const Namespaces& namespaces) {
  // Making a context registers every XPath function, which costs more than most evaluations.
  thread_local const Owned<xmlXPathContext, xmlXPathFreeContext> context(xmlXPathNewContext(nullptr));
  if (!context) throw std::bad_alloc();
  if (!context->cache) xmlXPathContextSetCache(context.get(), 1, -1, 0);  // Reuses the objects of a predicate's test.
  // Set up before compiling, so that the exception below can quote the errors of both compiling
  // and evaluating.
  const ErrorCapture errors;
  // The context is shared by successive calls, so prefixes of an earlier call would otherwise
  // still resolve in this one.
  xmlXPathRegisteredNsCleanup(context.get());
  for (const auto& [prefix, uri] : namespaces) xmlXPathRegisterNs(context.get(), Chars(prefix), Chars(uri));
  // The context outlives the documents it is used on, so both pointers are set anew before each
  // evaluation.
  context->doc = node->doc;
  context->node = node;
  xmlXPathCompExpr* compiled = Compiled(context.get(), xpath);
  XPathResult result(compiled ? xmlXPathCompiledEval(compiled, context.get()) : nullptr);
  if (!result) throw Error("Expressão XPath inválida (" + errors.First() + "): " + std::string(xpath));
  return result;
}

std::vector<Node> NodesOf(const XPathResult& result) {
  std::vector<Node> nodes;
  // An expression that gives a text, number or Boolean selects no nodes. An empty set may also
  // come as a null pointer.
  const xmlNodeSet* set = result->type == XPATH_NODESET ? result->nodesetval : nullptr;
  for (int i = 0; set && i < set->nodeNr; ++i) {
    // A namespace node is a temporary that dies with the result.
    if (set->nodeTab[i]->type != XML_NAMESPACE_DECL) nodes.emplace_back(set->nodeTab[i]);
  }
  return nodes;
}

// Parses `fragment` as content of `parent` and links its nodes in before `next` (none: at the end).
Node Insert(xmlNode* parent, xmlNode* next, std::string_view fragment) {
  // Siblings of the root have the document as their parent, and a detached node has none; both are
  // refused here.
  if (!parent || parent->type != XML_ELEMENT_NODE) throw Error("Um documento XML só pode ter um elemento raiz");
  if (fragment.empty()) return {};
  const ErrorCapture errors;
  xmlNode* list = nullptr;
  if (xmlParseInNodeContext(parent, fragment.data(), static_cast<int>(fragment.size()), XML_PARSE_NONET, &list) !=
      XML_ERR_OK) {
    // Nodes that a failed parse leaves in the list belong to this function and are not yet part of
    // the tree.
    xmlFreeNodeList(list);
    throw ParseError(errors.First(), "");
  }
  Node first;
  while (xmlNode* node = list) {
    list = node->next;
    // Each node is cut out of the parsed list before it is linked in, because linking overwrites
    // its sibling pointers. The rest of the list was saved just before.
    node->next = node->prev = nullptr;
    if (list) list->prev = nullptr;
    // Adding text next to text merges the two and frees the added node, so only the returned
    // pointer may be used afterwards.
    const Node added(next ? xmlAddPrevSibling(next, node) : xmlAddChild(parent, node));
    // Text that lands before text is merged into it, and what follows has to go behind both.
    if (next && added.Native() == next) next = next->next;
    if (!first) first = added;
  }
  return first;
}

// XPath writes a number without an exponent, but libxml2 uses one from 1e9 on and below 1e-5. Such a number is
// written here as libxml2 writes the others: at most 15 significant digits, without trailing zeros.
std::optional<std::string> PlainDecimal(double number) {
  constexpr double kLargest = 1e9;
  constexpr double kSmallest = 1e-5;
  constexpr int kDigits = 15;
  const double size = std::fabs(number);
  if (!std::isfinite(number) || (size < kLargest && (size >= kSmallest || size == 0))) return std::nullopt;
  // Counts the digits before the point, and is zero or negative for small numbers. For
  // 1234567890.5 it is 10, which leaves 5 decimals; for 0.0000025 it is -5, which gives 20. Zero
  // was turned away above, as it has no logarithm.
  const int whole = static_cast<int>(std::floor(std::log10(size))) + 1;
  std::string text = fmt::format("{:.{}f}", number, std::max(0, kDigits - whole));
  // Zeros are cut only behind a point, since those of a whole number count. "2000000000.00000"
  // loses its zeros and then the bare point.
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.')) text.pop_back();
  }
  return text;
}

}  // namespace

bool Node::IsElement() const { return node_ && node_->type == XML_ELEMENT_NODE; }

bool Node::IsText() const { return node_ && (node_->type == XML_TEXT_NODE || node_->type == XML_CDATA_SECTION_NODE); }

bool Node::IsCData() const { return node_ && node_->type == XML_CDATA_SECTION_NODE; }

std::string_view Node::LocalName() const { return HasName(node_) ? View(node_->name) : ""; }

std::string_view Node::Prefix() const { return HasName(node_) && node_->ns ? View(node_->ns->prefix) : ""; }

std::string_view Node::NamespaceUri() const { return HasName(node_) && node_->ns ? View(node_->ns->href) : ""; }

std::string Node::QualifiedName() const {
  return std::string(Prefix()).append(Prefix().empty() ? "" : ":").append(LocalName());
}

std::string_view Node::LookupNamespace(std::string_view prefix) const {
  const std::string name(prefix);
  // libxml2 looks for the default namespace when the prefix is null, not when it is empty.
  const xmlNs* ns = node_ ? xmlSearchNs(node_->doc, node_, name.empty() ? nullptr : Chars(name)) : nullptr;
  return ns ? View(ns->href) : "";
}

Namespaces Node::DeclaredNamespaces() const {
  Namespaces declared;
  for (const xmlNs* ns = IsElement() ? node_->nsDef : nullptr; ns; ns = ns->next) {
    declared.emplace_back(View(ns->prefix), View(ns->href));
  }
  return declared;
}

std::string Node::Text() const { return node_ ? Take(xmlNodeGetContent(node_)) : ""; }

std::string Node::Xml() const {
  if (!node_) return {};
  if (node_->type == XML_DOCUMENT_NODE) {
    std::string text;
    // Dumping the children one by one leaves out the XML declaration and the final line break that
    // libxml2 writes for a whole document. Document::Xml() adds its own declaration.
    for (xmlNode* child = node_->children; child; child = child->next) text += Dump(child);
    return text;
  }
  // Only an element inside another one can depend on declarations further out; all else is written
  // without the cost of a copy.
  if (!IsElement() || !Parent().IsElement()) return Dump(node_);
  // A copy gets the declarations of the outer namespaces that it uses.
  const Owned<xmlNode, xmlFreeNode> copy(xmlDocCopyNode(node_, node_->doc, 1));
  return Dump(copy.get());
}

Node Node::Parent() const { return Node(node_ ? node_->parent : nullptr); }

Node Node::PreviousElement() const { return Node(node_ ? xmlPreviousElementSibling(node_) : nullptr); }

Node Node::NextElement() const { return Node(node_ ? xmlNextElementSibling(node_) : nullptr); }

std::vector<Node> Node::Children() const {
  std::vector<Node> children;
  for (xmlNode* child = FirstChild(node_); child; child = child->next) children.emplace_back(child);
  return children;
}

std::vector<Node> Node::Elements() const {
  std::vector<Node> elements = Children();
  std::erase_if(elements, [](Node child) { return !child.IsElement(); });
  return elements;
}

Node Node::Child(std::string_view local_name) const {
  xmlNode* child = FirstChild(node_);
  while (child && !IsElementNamed(child, local_name)) child = child->next;
  return Node(child);
}

Node Node::Descendant(std::string_view local_name) const {
  // The search starts below the node, so the node itself is not a match even if it has the name.
  xmlNode* node = FirstChild(node_);
  while (node && !IsElementNamed(node, local_name)) node = Following(node, node_);
  return Node(node);
}

std::vector<Node> Node::Descendants(std::string_view local_name) const {
  std::vector<Node> found;
  for (xmlNode* node = FirstChild(node_); node; node = Following(node, node_)) {
    if (IsElementNamed(node, local_name)) found.emplace_back(node);
  }
  return found;
}

std::vector<Node> Node::Attributes() const {
  std::vector<Node> attributes;
  for (xmlAttr* attribute = IsElement() ? node_->properties : nullptr; attribute; attribute = attribute->next) {
    // An attribute's structure begins with the same fields as a node's, which is what lets a Node
    // refer to it.
    attributes.emplace_back(reinterpret_cast<xmlNode*>(attribute));
  }
  return attributes;
}

std::optional<std::string> Node::Attribute(std::string_view local_name) const {
  for (const Node attribute : Attributes()) {
    // The prefix is not compared, so the first attribute with that local name wins. An attribute
    // that is present but empty gives an empty text, not "none".
    if (attribute.LocalName() == local_name) return attribute.Text();
  }
  return std::nullopt;
}

std::vector<Node> Node::Select(std::string_view xpath, const Namespaces& namespaces) const {
  // On a null node the expression is not even compiled, so a bad one goes unnoticed there.
  return node_ ? NodesOf(Evaluate(node_, xpath, namespaces)) : std::vector<Node>();
}

Node Node::SelectFirst(std::string_view xpath, const Namespaces& namespaces) const {
  const std::vector<Node> nodes = Select(xpath, namespaces);
  return nodes.empty() ? Node() : nodes.front();
}

std::optional<std::string> Node::Value(std::string_view xpath) const {
  if (!node_) return std::nullopt;
  const XPathResult result = Evaluate(node_, xpath, {});
  // Separates "nothing selected" from a selected node whose text is empty.
  if (result->type == XPATH_NODESET && xmlXPathNodeSetIsEmpty(result->nodesetval)) return std::nullopt;
  if (result->type == XPATH_NUMBER) {
    if (auto decimal = PlainDecimal(result->floatval)) return decimal;
  }
  // For a node set, this gives the text of the first node in document order.
  return Take(xmlXPathCastToString(result.get()));
}

xmlNode* Node::Editable() const {
  if (!node_) throw Error("O nó XML a alterar não existe");
  return node_;
}

// Null throws while the arguments are being built, before libxml2 is called. "a & b" is passed to
// an element as "a &amp; b", and Text() returns "a & b" again.
void Node::SetText(std::string_view text) const {
  // For elements and attributes libxml2 expects entity references to be written out.
  xmlNodeSetContent(node_, Chars(HasName(Editable()) ? Escape(text) : std::string(text)));
}

void Node::SetAttribute(std::string_view name, std::string_view value) const {
  // The value is passed unescaped, unlike in SetText(), as xmlSetProp() takes plain text. The
  // temporary strings supply the terminating null that a view may lack.
  xmlSetProp(Editable(), Chars(std::string(name)), Chars(std::string(value)));
}

void Node::RemoveAttribute(std::string_view local_name) const {
  // Attributes() returns a list of its own, so removing one does not disturb the loop.
  for (const Node attribute : Attributes()) {
    if (attribute.LocalName() == local_name) attribute.Remove();
  }
}

void Node::Rename(std::string_view local_name) const { xmlNodeSetName(Editable(), Chars(std::string(local_name))); }

Node Node::AppendElement(std::string_view local_name, std::string_view text) const {
  const std::string content(text);
  // A null namespace makes the child inherit the parent's, and null content creates an element
  // without a text node. xmlNewTextChild() takes the text unescaped.
  return Node(
      xmlNewTextChild(Editable(), nullptr, Chars(std::string(local_name)), text.empty() ? nullptr : Chars(content)));
}

Node Node::AppendXml(std::string_view fragment) const { return Insert(Editable(), nullptr, fragment); }

Node Node::InsertXmlBefore(std::string_view fragment) const { return Insert(Editable()->parent, node_, fragment); }

Node Node::InsertXmlAfter(std::string_view fragment) const {
  const xmlNode* node = Editable();
  // After the last sibling `next` is null, and Insert() then appends to the parent, which is the
  // same place.
  return Insert(node->parent, node->next, fragment);
}

void Node::Remove() const {
  // Unlinking comes first, because freeing does not mend the pointers of the parent and siblings.
  // Afterwards this Node, its copies and those of its descendants must not be used.
  xmlUnlinkNode(Editable());
  xmlFreeNode(node_);
}

}  // namespace platform::xml
