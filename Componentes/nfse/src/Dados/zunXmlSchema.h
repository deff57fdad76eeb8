// XSD files as the data binding reads them: their global declarations and their namespace prefixes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/document.h"

namespace nfse {

// The parts of "prefix:name".
std::string_view LocalName(std::string_view qualified_name);
std::string_view NamespacePrefix(std::string_view qualified_name);

// A type and an element may share a name.
enum class XsdComponent { kType, kElement };

class TzunXmlSchema {
 public:
  // A schema without a target namespace takes `including_namespace`. Throws platform::xml::ParseError.
  TzunXmlSchema(std::string file_name, std::string_view text, std::string_view including_namespace);

  const std::string& FileName() const { return file_name_; }
  platform::xml::Node Root() const { return document_.Root(); }
  const std::string& ReadTargetNamespace() const { return target_namespace_; }
  bool ElementFormUnqualified() const { return unqualified_; }

  // Without a default namespace, the empty prefix stands for the target namespace. Throws EzunXSDException.
  const std::string& NamespaceOfPrefix(std::string_view prefix) const;
  bool DeclaresNamespace(std::string_view uri) const;
  // Empty for a namespace declared without a prefix. Throws EzunXSDException for one that is not declared.
  std::string PrefixOfNamespace(std::string_view uri) const;

  // The global declaration; null when none.
  platform::xml::Node Find(XsdComponent kind, std::string_view name) const;

 private:
  std::string file_name_;
  platform::xml::Document document_;
  std::string target_namespace_;
  bool unqualified_;
  platform::xml::Namespaces prefixes_;
  std::map<std::pair<XsdComponent, std::string>, platform::xml::Node> globals_;
};

// A declaration and the schema whose prefixes it uses.
struct XsdNode {
  platform::xml::Node node;
  const TzunXmlSchema* schema;
};

// A main schema and all that it imports and includes.
class TzunXmlSchemaList {
 public:
  // A file that is missing, or whose name is already loaded, is skipped. Throws EzunXSDException.
  void LoadSchema(std::string_view file, std::string_view including_namespace = "");

  // In load order.
  size_t Count() const { return schemas_.size(); }
  const TzunXmlSchema& Items(size_t index) const { return *schemas_.at(index); }
  const TzunXmlSchema& Main() const { return Items(0); }
  // Whether any schema declares an element of that name, at any depth.
  bool DeclaresElement(std::string_view name) const;
  // What a name written in `from` refers to. Throws EzunXSDException.
  XsdNode ResolveReference(const TzunXmlSchema& from, XsdComponent kind, std::string_view qualified_name) const;

 private:
  std::vector<std::unique_ptr<TzunXmlSchema>> schemas_;
};

}  // namespace nfse
