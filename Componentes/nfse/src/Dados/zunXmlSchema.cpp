/*
 * Loads XSD files and finds which declaration and which namespace a name in them refers to.
 * TzunXmlSchema indexes the global types and elements of one file, together with its prefixes;
 * TzunXmlSchemaList loads a file and, recursively, those it imports and includes. ResolveReference
 * joins the two: the prefix gives a namespace by the referring schema's declarations, and the
 * schemas of that namespace are then searched for the local name.
 */
#include "Dados/zunXmlSchema.h"

#include <algorithm>

#include "Base/zunNFSeException.h"
#include "platform/files/files.h"

namespace nfse {

using platform::xml::Node;

std::string_view LocalName(std::string_view qualified_name) {
  // Without a colon, npos + 1 wraps to 0 and the whole name is returned.
  return qualified_name.substr(qualified_name.find(':') + 1);
}

std::string_view NamespacePrefix(std::string_view qualified_name) {
  const size_t colon = qualified_name.find(':');
  return colon == std::string_view::npos ? "" : qualified_name.substr(0, colon);
}

TzunXmlSchema::TzunXmlSchema(std::string file_name, std::string_view text, std::string_view including_namespace)
    : file_name_(std::move(file_name)),
      document_(platform::xml::Document::Parse(text)),
      target_namespace_(Root().Attribute("targetNamespace").value_or(std::string(including_namespace))),
      unqualified_(Root().Attribute("elementFormDefault") != "qualified"),
      prefixes_(Root().DeclaredNamespaces()) {
  // Appended last, so that a default namespace the schema declares itself is found before this
  // one.
  prefixes_.emplace_back("", target_namespace_);
  for (const Node global : Root().Elements()) {
    const std::string_view keyword = global.LocalName();
    const auto add = [&](XsdComponent kind) {
      // The first declaration of a kind and name is kept.
      globals_.try_emplace({kind, global.Attribute("name").value_or("")}, global);
    };
    if (keyword == "simpleType" || keyword == "complexType") add(XsdComponent::kType);
    if (keyword == "element") add(XsdComponent::kElement);
  }
}

const std::string& TzunXmlSchema::NamespaceOfPrefix(std::string_view prefix) const {
  for (const auto& [declared, uri] : prefixes_) {
    if (declared == prefix) return uri;
  }
  throw EzunXSDException("Não foi encontrado namespace com o prefixo \"{}\"", prefix);
}

bool TzunXmlSchema::DeclaresNamespace(std::string_view uri) const {
  return std::ranges::any_of(prefixes_, [uri](const auto& declaration) { return declaration.second == uri; });
}

std::string TzunXmlSchema::PrefixOfNamespace(std::string_view uri) const {
  if (!DeclaresNamespace(uri)) throw EzunXSDException("Não foi encontrado prefixo para o namespace \"{}\"", uri);
  for (const auto& [prefix, declared] : prefixes_) {
    // A namespace declared both with and without a prefix gives the prefix.
    if (declared == uri && !prefix.empty()) return prefix;
  }
  return {};
}

Node TzunXmlSchema::Find(XsdComponent kind, std::string_view name) const {
  const auto found = globals_.find({kind, std::string(name)});
  return found == globals_.end() ? Node() : found->second;
}

void TzunXmlSchemaList::LoadSchema(std::string_view file, std::string_view including_namespace) {
  const std::string name = platform::NameOf(file);
  // Compared without the folder. As a schema joins the list before its own imports are followed,
  // files that import each other do not loop.
  const bool loaded = std::ranges::any_of(schemas_, [&](const auto& schema) { return schema->FileName() == name; });
  if (loaded || !platform::FileExists(file)) return;

  // The reference survives the growth of the list, which holds pointers.
  const TzunXmlSchema& schema = *schemas_.emplace_back(RelancarComo<EzunXSDException>(
      [&] { return std::make_unique<TzunXmlSchema>(name, platform::ReadText(file), including_namespace); },
      fmt::format("Erro ao carregar o Schema XML \"{}\": ", name)));
  for (const std::string_view keyword : {"import", "include"}) {
    for (const Node child : schema.Root().Elements()) {
      const auto location = child.LocalName() == keyword ? child.Attribute("schemaLocation") : std::nullopt;
      if (!location) continue;
      // Locations are taken relative to the folder of the referring file. An included schema
      // without a target namespace takes on the includer's; an imported one does not.
      LoadSchema(platform::FolderOf(file) + *location, keyword == "include" ? schema.ReadTargetNamespace() : "");
    }
  }
}

bool TzunXmlSchemaList::DeclaresElement(std::string_view name) const {
  return std::ranges::any_of(schemas_, [name](const auto& schema) {
    return std::ranges::any_of(schema->Root().Descendants("element"),
                               [name](Node element) { return element.Attribute("name") == name; });
  });
}

XsdNode TzunXmlSchemaList::ResolveReference(const TzunXmlSchema& from, XsdComponent kind,
                                            std::string_view qualified_name) const {
  const auto not_found = [&] { return EzunXSDException("Referência \"{}\" não encontrada", qualified_name); };
  std::string_view uri;
  try {
    uri = from.NamespaceOfPrefix(NamespacePrefix(qualified_name));
  } catch (const EzunXSDException&) {
    throw not_found();
  }
  for (const auto& schema : schemas_) {
    if (schema->ReadTargetNamespace() != uri) continue;
    // Several files may share a namespace, so a miss in one leads on to the next.
    if (const Node node = schema->Find(kind, LocalName(qualified_name))) return {node, schema.get()};
  }
  throw not_found();
}

}  // namespace nfse
