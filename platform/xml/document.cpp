/*
 * Turns UTF-8 text into libxml2 trees and back, and applies XSLT stylesheets to them. Parsing
 * prepares the text, replaces two of the parser's handlers, and accepts the tree only after
 * checking the parser's state and the absence of a document type. While libxml2 or libxslt works
 * here, an ErrorCapture collects the first error, which ends up in the exception. A Document owns
 * its tree and keeps the XML declaration as text beside it, while the Node values handed out
 * merely point into that tree.
 */
#include "platform/xml/document.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <climits>

#include "platform/text/charset.h"
#include "platform/text/text.h"
#include "platform/xml/libxml.h"

namespace platform::xml {
namespace {

// Entities are substituted while parsing, because only then does libxml2 bound what they expand to.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_IGNORE_ENC;

void IgnoreMessage(void*, const char*, ...) {}

// Declares every external entity as an empty internal one, so that nothing is left to load.
void DeclareEntity(void* parser, const xmlChar* name, int type, const xmlChar*, const xmlChar*, xmlChar* content) {
  xmlChar nothing = 0;
  const bool parameter = type == XML_INTERNAL_PARAMETER_ENTITY || type == XML_EXTERNAL_PARAMETER_ENTITY;
  const bool internal = type == XML_INTERNAL_PARAMETER_ENTITY || type == XML_INTERNAL_GENERAL_ENTITY;
  // Parameter entities stay parameter entities and general ones stay general; internal ones keep
  // their content, and the others get the empty string.
  xmlSAX2EntityDecl(parser, name, parameter ? XML_INTERNAL_PARAMETER_ENTITY : XML_INTERNAL_GENERAL_ENTITY, nullptr,
                    nullptr, internal ? content : &nothing);
}

// The tags around the place where parsing stopped. Values are left out, since one may be a secret.
std::string TagsNear(std::string_view text, long offset) {
  // The parser reports a negative offset when it knows none, which is taken as the start of the
  // text.
  const size_t at = std::min<size_t>(std::max(offset, 0L), text.size());
  // At most 120 bytes, from up to 60 before the stop: offset 200 shows 140 to 259, and offset 20
  // shows 0 to 119.
  const std::string_view near = text.substr(at - std::min<size_t>(at, 60), 120);
  std::string tags;
  for (size_t open = near.find('<'); open != near.npos; open = near.find('<', open + 1)) {
    // Copies up to the end of the tag's name and closes it, so `<Nome id="7">Ana</Nome>` leaves
    // "<Nome></Nome>".
    tags.append(near.substr(open, near.find_first_of(" \t\r\n<>", open + 1) - open)).append(">");
  }
  return Decode(tags);
}

}  // namespace

// The previous handlers are saved before they are replaced, so captures can be nested as long as
// they end in reverse order.
ErrorCapture::ErrorCapture()
    : structured_(xmlStructuredError),
      structured_context_(xmlStructuredErrorContext),
      generic_(xmlGenericError),
      generic_context_(xmlGenericErrorContext) {
  xmlSetGenericErrorFunc(nullptr, IgnoreMessage);
  // libxml2 keeps the address of first_, so the object must stay where it is until the destructor
  // restores the handlers. `auto*` fits the handler type whether or not its error is const.
  xmlSetStructuredErrorFunc(&first_, [](void* context, auto* error) {
    auto& first = *static_cast<std::string*>(context);
    // Warnings are passed over, and later errors are dropped because they are often consequences
    // of the first.
    if (first.empty() && error->level >= XML_ERR_ERROR && error->message) first = Decode(Trim(error->message));
  });
}

ErrorCapture::~ErrorCapture() {
  xmlSetStructuredErrorFunc(structured_context_, structured_);
  xmlSetGenericErrorFunc(generic_context_, generic_);
}

void Document::Free::operator()(xmlDoc* document) const { xmlFreeDoc(document); }

Document Document::Parse(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // XML allows nothing before its declaration, so leading white space would make the parser fail.
  // A text of white space alone becomes empty here and is reported below.
  text.remove_prefix(std::min(text.find_first_not_of(" \t\r\n"), text.size()));
  if (text.empty()) throw ParseError("Document is empty", "");
  // The parser takes the size as an int, so the cast below relies on this limit.
  if (text.size() > INT_MAX) throw ParseError("Document is too large", "");

  xmlInitParser();
  const ErrorCapture errors;
  const Owned<xmlParserCtxt, xmlFreeParserCtxt> parser(xmlNewParserCtxt());
  if (!parser) throw std::bad_alloc();
  parser->sax->entityDecl = DeclareEntity;
  // Without this handler, an external subset that the document names is not fetched.
  parser->sax->externalSubset = nullptr;

  Document result;
  result.document_.reset(
      xmlCtxtReadMemory(parser.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr, kParseOptions));
  // When it runs into one of its size limits, libxml2 hands back the part that it has read.
  if (!result.Root() || parser->errNo == XML_ERR_NO_MEMORY || parser->disableSAX) {
    throw ParseError(errors.First(), TagsNear(text, xmlByteConsumed(parser.get())));
  }
  // What a document type declares would be read as the document's text, and what it does not as nothing.
  if (result.document_->intSubset || result.document_->extSubset) {
    throw ParseError("Document declares a document type", TagsNear(text, 0));
  }
  // Without this, non-ASCII characters of attribute values would be written as character references.
  if (!result.document_->encoding) result.document_->encoding = xmlCharStrdup("UTF-8");
  // The tree does not hold the declaration as text, so Xml() puts this copy in front. It stays
  // empty when the text came without one.
  if (text.starts_with("<?xml ")) result.declaration_ = text.substr(0, text.find("?>") + 2);
  return result;
}

// Only a parse failure becomes an empty result; running out of memory still throws.
std::optional<Document> Document::TryParse(std::string_view text) {
  try {
    return Parse(text);
  } catch (const ParseError&) {
    return std::nullopt;
  }
}

Document Document::CopyOf(Node element) {
  if (!element.IsElement()) throw Error("Somente um elemento pode ser a raiz de um documento XML");
  Document copy;
  copy.document_.reset(xmlNewDoc(Chars("1.0")));
  copy.document_->encoding = xmlCharStrdup("UTF-8");
  xmlNode* root = xmlDocCopyNode(element.Native(), copy.Native(), 1);
  xmlDocSetRootElement(copy.Native(), root);
  // xmlNewNs() refuses a prefix that the element already declares, so the innermost declaration wins.
  for (Node outer = element.Parent(); outer.IsElement(); outer = outer.Parent()) {
    // With a prefix bound to A on the parent and to B further out, the parent is visited first and
    // the copy keeps A.
    for (const xmlNs* ns = outer.Native()->nsDef; ns; ns = ns->next) xmlNewNs(root, ns->href, ns->prefix);
  }
  return copy;
}

// The structures of documents and nodes begin with the same fields, and the type field tells them
// apart. An empty Document gives a null Node.
Node Document::Top() const { return Node(reinterpret_cast<xmlNode*>(Native())); }

Node Document::Root() const { return Node(document_ ? xmlDocGetRootElement(Native()) : nullptr); }

std::string Document::Xml() const { return declaration_ + Top().Xml(); }

std::string Escape(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  // Going through the source once keeps the ampersands of the references written here from being
  // escaped again. Multibyte characters contain none of these bytes.
  for (const char c : text) {
    switch (c) {
      case '&':
        result += "&amp;";
        break;
      case '<':
        result += "&lt;";
        break;
      case '>':
        result += "&gt;";
        break;
      case '"':
        result += "&quot;";
        break;
      default:
        result += c;
    }
  }
  return result;
}

std::string XPathLiteral(std::string_view text) {
  // XPath 1.0 has no escape inside a literal, so each double quote becomes a literal of its own in
  // single quotes: a"b turns into concat("a", '"', "b").
  const std::string quoted = '"' + ReplaceAll(text, "\"", R"(", '"', ")") + '"';
  return Contains(text, "\"") ? "concat(" + quoted + ")" : quoted;
}

std::string Transform(const Document& input, std::string_view stylesheet) {
  const Document source = Document::Parse(stylesheet);
  const ErrorCapture errors;
  // The stylesheet takes over the tree only if it compiles. A copy is compiled because `source`
  // goes on owning its own tree, and on failure `copy` still frees it.
  Owned<xmlDoc, xmlFreeDoc> copy(xmlCopyDoc(source.Native(), 1));
  const Owned<xsltStylesheet, xsltFreeStylesheet> style(xsltParseStylesheetDoc(copy.get()));
  if (!style) throw Error("Folha de estilo XSLT inválida: " + errors.First());
  static_cast<void>(copy.release());  // The stylesheet owns it now.
  if (!input.Root()) return {};

  // Declared before the context, so that the preferences are freed after the context that refers
  // to them. They have to be attached before the transformation starts.
  const Owned<xsltSecurityPrefs, xsltFreeSecurityPrefs> security(xsltNewSecurityPrefs());
  for (const auto option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                            XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK}) {
    xsltSetSecurityPrefs(security.get(), option, xsltSecurityForbid);
  }
  const Owned<xsltTransformContext, xsltFreeTransformContext> context(
      xsltNewTransformContext(style.get(), input.Native()));
  xsltSetCtxtSecurityPrefs(security.get(), context.get());
  const Owned<xmlDoc, xmlFreeDoc> output(
      xsltApplyStylesheetUser(style.get(), input.Native(), nullptr, nullptr, nullptr, context.get()));
  xmlChar* text = nullptr;
  int size = 0;
  // Saving follows the stylesheet's output settings. A result without content can leave `text`
  // null, which Take() turns into an empty string.
  if (!output || xsltSaveResultToString(&text, &size, output.get(), style.get()) != 0) {
    throw Error("A transformação XSLT falhou: " + errors.First());
  }
  return Take(text);
}

std::optional<std::string> SoapFaultReason(Node envelope) {
  if (envelope.LocalName() != "Envelope") return std::nullopt;
  // A missing Body gives a null Node, whose Child() is null too, so one test covers both.
  const Node fault = envelope.Child("Body").Child("Fault");
  if (!fault) return std::nullopt;
  for (const Node reason : {fault.Child("faultstring"), fault.Child("Reason"), fault}) {
    if (std::string text = Trim(reason.Text()); !text.empty()) return text;
  }
  // A Fault without text is still a fault, so the caller gets an empty reason and not "none".
  return "";
}

std::optional<std::string> SoapFaultReason(std::string_view text) {
  // The search spares parsing texts that cannot hold a Fault. It is looser than the exact name
  // test that follows, so it excludes no envelope that would pass.
  const auto document = ContainsIgnoreCase(text, "Fault") ? Document::TryParse(text) : std::nullopt;
  return document ? SoapFaultReason(document->Root()) : std::nullopt;
}

}  // namespace platform::xml
