/*
 * Walks an XSD schema and builds the datasets that hold a document of it. Run loads the schemas
 * and starts ProcessNode at the chosen global element; from there the Process methods call one
 * another by the kind of node and end in fields or in new datasets. No dataset is created until
 * the walk meets the start node; inside that, a repeating element opens a dataset of its own, and
 * other content goes into current_. Datasets, namespaces, prefixes and the log gather in the
 * owner's generated_ as the walk goes on.
 */
#include "Dados/zunXsdGenerator.h"

#include <algorithm>

#include "Base/zunNFSeException.h"

namespace nfse {
namespace {

using platform::EqualsIgnoreCase;
using platform::xml::Node;

// Also the limit above which a field becomes a blob.
constexpr size_t kDefaultSize = 255;
constexpr size_t kLongestLinkName = 31;
// Far beyond any real schema; only a type that contains itself gets here.
constexpr int kDeepestNesting = 150;

bool IsBuiltInType(std::string_view type) {
  // The spaces around each name make the search match whole words: int is looked up as " int " and
  // does not hit integer. The prefix is dropped first, so xs:string and string are alike.
  static constexpr std::string_view kNames =
      " string normalizedString token base64Binary hexBinary integer positiveInteger negativeInteger "
      "nonNegativeInteger nonPositiveInteger long unsignedLong int unsignedInt short unsignedShort byte unsignedByte "
      "decimal float double boolean duration dateTime date time gYear gYearMonth gMonth gMonthDay gDay Name QName "
      "NCName anyURI language ID IDREF IDREFS ENTITY ENTITIES NOTATION NMTOKEN NMTOKENS ";
  return platform::Contains(kNames, fmt::format(" {} ", LocalName(type)));
}

std::string Attribute(Node node, std::string_view name) { return node.Attribute(name).value_or(""); }

std::string JoinPath(const std::string& a, const std::string& b) {
  return a.empty() || b.empty() ? a + b : a + "/" + b;
}

bool Repeats(Node element) {
  // A missing maxOccurs counts as 1, the default in XSD, and so does not repeat.
  const std::string most = Attribute(element, "maxOccurs");
  return most == "unbounded" || platform::ParseInt(most).value_or(1) > 1;
}

// The name, or the name and the first number that makes it new in the dataset.
std::string UnusedName(const TzunDataSet& dataset, const std::string& name) {
  std::string candidate = name;
  // With Valor and Valor1 taken, Valor gives Valor2.
  for (int number = 1; dataset.FindField(candidate); ++number) candidate = name + std::to_string(number);
  return candidate;
}

void ValidateMarkerField(const platform::Field& field, std::string_view value) {
  if (value.empty()) return;
  throw EzunXSDException("O campo \"{}\" é um campo de tag obrigatória e não deve conter valor", field.Name());
}

}  // namespace

TzunCustomXsdDataset::Generator::Generator(TzunCustomXsdDataset& owner, std::string start_node)
    : owner_(owner),
      result_(owner.generated_),
      schemas_(result_.schemas),
      ignored_(owner.IgnoredXPaths.begin(), owner.IgnoredXPaths.end()),
      start_node_(std::move(start_node)) {}

void TzunCustomXsdDataset::Generator::Run() {
  if (owner_.XsdFile().empty()) throw EzunXSDException("Arquivo XSD não configurado.");
  if (!platform::FileExists(owner_.XsdFile())) throw EzunXSDFileNotFound("Arquivo de Schema XML não encontrado");
  schemas_.LoadSchema(owner_.XsdFile());

  const auto no_start = [&] {
    return EzunXSDStartNodeNotFound("Nó de início \"{}\" não encontrado no Schema XML", start_node_);
  };
  // A quick check by name, at any depth and in each loaded schema. The element may still be out of
  // reach of the walk, which is why finished_ is tested afterwards.
  if (start_node_ != result_.element_name && !schemas_.DeclaresElement(start_node_)) throw no_start();
  const Node element = schemas_.Main().Find(XsdComponent::kElement, result_.element_name);
  if (!element) throw EzunXSDException("Nome do elemento \"{}\" não encontrado no Schema XML", result_.element_name);

  AddLogLine("HISTÓRICO DE GERAÇÃO DO DATASET:\r");
  ProcessNode({element, &schemas_.Main()}, {});
  if (!finished_) throw no_start();

  if (!owner_.LoggingEnabled) return;
  AddLogLine("\rNAMESPACES USADOS:\r");
  for (const auto& [uri, prefix] : result_.prefixes) {
    AddLogLine(fmt::format("xmlns{}{}=\"{}\"", prefix.empty() ? "" : ":", prefix, uri));
  }
  AddLogLine("\rNAMESPACES DOS NODES:\r");
  for (const auto& [path, uri] : result_.namespaces) AddLogLine(path + "=", uri);
}

void TzunCustomXsdDataset::Generator::ProcessNode(XsdNode at, const Place& place) {
  // Once the start element is complete, the rest of the schema above and beside it is passed over.
  if (finished_) return;
  if (++nesting_ > kDeepestNesting) {
    throw EzunXSDException("O Schema XML é recursivo em \"{}\"; interrompa a recursão com IgnoredXPaths.",
                           platform::Left(place.path, 200));
  }
  const std::string_view keyword = at.node.LocalName();
  if (keyword == "element") {
    ProcessElement(at, place.path);
  } else if (keyword == "attribute") {
    ProcessAttribute(at, place.path);
  } else if (keyword == "simpleType") {
    ProcessSimpleType(at, place);
  } else if (keyword == "extension") {
    // The base comes first, so inherited fields precede the extension's own.
    ProcessType(at, Attribute(at.node, "base"), place);
    ProcessChildren(at, place);
  } else if (keyword == "complexType" || keyword == "sequence" || keyword == "choice" || keyword == "all" ||
             keyword == "complexContent" || keyword == "simpleContent") {
    ProcessChildren(at, place);
  }
  --nesting_;
}

void TzunCustomXsdDataset::Generator::ProcessChildren(XsdNode at, const Place& place) {
  for (const Node child : at.node.Elements()) ProcessNode({child, at.schema}, place);
}

void TzunCustomXsdDataset::Generator::ProcessType(XsdNode user, const std::string& type, const Place& place) {
  if (IsBuiltInType(type)) {
    // The size is read from the node that names the built-in type, such as a simpleType with a
    // restriction.
    CreateValueField(place, type, FieldSize(user.node));
  } else {
    // The definition may lie in another file; the resolved node brings its own schema along, whose
    // prefixes its types use.
    ProcessNode(schemas_.ResolveReference(*user.schema, XsdComponent::kType, type), place);
  }
}

void TzunCustomXsdDataset::Generator::ProcessSimpleType(XsdNode at, const Place& place) {
  if (const auto base = at.node.Child("restriction").Attribute("base")) {
    ProcessType(at, *base, place);
  } else {
    // A list or a union has no restriction and is held as plain text.
    CreateValueField(place, "string", kDefaultSize);
  }
}

void TzunCustomXsdDataset::Generator::ProcessAttribute(XsdNode at, const std::string& owner_path) {
  const std::string name = Attribute(at.node, "name");
  // An attribute given by ref has no name here and gets no field.
  if (name.empty()) return;
  AddLogLine("AttributeName: ", name);
  if (const auto type = at.node.Attribute("type")) AddLogLine("TypeName: ", *type);
  ProcessContent(at, {name, owner_path + "/@" + name});
}

void TzunCustomXsdDataset::Generator::ProcessElement(XsdNode at, const std::string& parent_path) {
  const auto reference = at.node.Attribute("ref");
  const std::string name = reference ? std::string(LocalName(*reference)) : Attribute(at.node, "name");
  if (name.empty()) throw EzunXSDException("Elemento sem nome no Schema XML, em \"{}\".", parent_path);
  Place place{name, JoinPath(parent_path, name)};
  // Up to the start element, paths count from the global element; inside it, they count from the
  // start. With Rps starting at Envio/Lote/Rps, the element itself is matched by that path and its
  // child by Rps/Numero.
  if (ignored_.contains(place.path)) return;
  AddLogLine(reference ? "RefName: " : "ElementName: ", reference.value_or(name));

  const XsdNode element = reference ? schemas_.ResolveReference(*at.schema, XsdComponent::kElement, *reference) : at;
  const std::string type = Attribute(element.node, "type");
  const bool starts = name == start_node_;
  if (starts) {
    // Emptied so that no later element can start again, since an empty name was refused above.
    // base_path_ keeps the part cut off the path, which MappedName puts back.
    start_node_.clear();
    base_path_ = parent_path;
    place.path = name;
  }
  if (starts || current_) RegisterNodeNamespace(element, place.path);
  // Made in the dataset that is open here, so the start element itself gets no marker.
  if (owner_.Mapping().CampoObrigatorio(place.path)) CreateMarkerField(place);

  const bool bidirectional = IsBidirectional(element, name, type);
  if (TZunXSDClientDataSet* outer = bidirectional ? owner_.DatasetByName(name) : nullptr) {
    // Going down again would meet the outer element's content inside itself; the association
    // records the pairs instead.
    return CreateAssociation(*outer, place, type);
  }
  if (!type.empty()) {
    AddLogLine("TypeName: ", type);
    AddLogLine("Bidirecional: ", bidirectional ? "True" : "False");
  }
  // maxOccurs belongs to the place of use, so it is read from at and not from a referenced
  // declaration. Content that does not repeat goes into the current dataset under its longer path.
  if (!starts && !(current_ && Repeats(at.node))) return ProcessContent(element, place);

  TZunXSDClientDataSet* const parent = current_;
  // The link belongs to the parent, so it is made while current_ still points there.
  if (!starts) CreateLinkField(place, bidirectional);
  ++dataset_depth_;
  TZunXSDClientDataSet& dataset = CreateDataset(name, starts ? "" : place.path, type);
  dataset.Abstrato = EqualsIgnoreCase(Attribute(element.node, "abstract"), "true");
  // A bidirectional element gets no master, as an association holds its nesting.
  if (parent && !bidirectional) {
    const std::string link_name = platform::Left("Handle_" + parent->Name(), kLongestLinkName);
    CreateHandleField(dataset, link_name, *parent);
    LinkToMaster(dataset, *parent, link_name);
  }
  current_ = &dataset;
  ProcessContent(element, place);
  // The dataset is opened after its content is walked, when its fields are complete.
  FinishDataset(dataset);
  current_ = parent;
  --dataset_depth_;
  // Inner datasets end before the start element does, so they set false, and just the start
  // element ends the walk.
  finished_ = starts;
}

void TzunCustomXsdDataset::Generator::ProcessContent(XsdNode declaration, const Place& place) {
  if (const auto type = declaration.node.Attribute("type")) {
    ProcessType(declaration, *type, place);
  } else if (declaration.node.Child("complexType") || declaration.node.Child("simpleType")) {
    ProcessChildren(declaration, place);
  } else {
    // A declaration without any type is stored as text.
    CreateValueField(place, "", kDefaultSize);
  }
}

void TzunCustomXsdDataset::Generator::RegisterNodeNamespace(XsdNode element, const std::string& path) {
  const auto form = element.node.Attribute("form");
  const bool global = element.node.Parent() == element.schema->Root();
  // Global elements are always qualified. For local ones, form overrides the schema's
  // elementFormDefault.
  const bool qualified = global || (form ? form == "qualified" : !element.schema->ElementFormUnqualified());
  const std::string& uri = element.schema->ReadTargetNamespace();
  if (!qualified || uri.empty()) return;
  result_.namespaces.emplace(path, uri);
  if (result_.prefixes.contains(uri)) return;
  // A namespace that only an imported schema knows can still be written as a default one.
  const bool look_up = owner_.UseNamespacePrefixes || schemas_.Main().DeclaresNamespace(uri);
  // With prefixes in use the look-up is made regardless, and throws if the main schema does not
  // declare the namespace.
  result_.prefixes.emplace(uri, look_up ? schemas_.Main().PrefixOfNamespace(uri) : "");
}

// Whether the element's type holds a list of the current dataset's own element.
bool TzunCustomXsdDataset::Generator::IsBidirectional(XsdNode element, const std::string& name,
                                                      const std::string& type) const {
  if (!current_ || type.empty() || IsBuiltInType(type) || current_->Name() == name) return false;
  const Node definition = schemas_.ResolveReference(*element.schema, XsdComponent::kType, type).node;
  return std::ranges::any_of(definition.Descendants("element"), [this](Node inner) {
    return Attribute(inner, "name") == current_->Name() &&
           EqualsIgnoreCase(Attribute(inner, "type"), current_->TypeName) &&
           EqualsIgnoreCase(Attribute(inner, "maxOccurs"), "unbounded");
  });
}

void TzunCustomXsdDataset::Generator::CreateAssociation(TZunXSDClientDataSet& outer, const Place& place,
                                                        const std::string& type) {
  // For Servico met inside Nota, the name is Servico_Nota.
  const std::string name = place.name + "_" + current_->Name();
  // Both sides carry the name, so the association is found from either; a second meeting of the
  // pair stops after this.
  outer.AssociationName = current_->AssociationName = name;
  if (owner_.DatasetByName(name)) return;
  CreateLinkField(place, true);

  TZunXSDClientDataSet& association = result_.datasets.Add(name);
  association.TypeName = type + "_" + current_->TypeName;
  association.Associativo = true;
  association.AssociationName = name;
  AddLogLine("NOVO DATASET ASSOCIATIVO - nome: ", name + ", type: " + association.TypeName);
  // Its own key, then one handle for each side. The outer side's also links it to its master, and
  // the XML reader fills the inner side's.
  for (const std::string& handle : {std::string("Handle"), "Handle_" + outer.Name(), "Handle_" + current_->Name()}) {
    CreateHandleField(association, handle, association);
  }
  LinkToMaster(association, outer, "Handle_" + outer.Name());
  FinishDataset(association);
}

TZunXSDClientDataSet& TzunCustomXsdDataset::Generator::CreateDataset(const std::string& name, const std::string& path,
                                                                     const std::string& type) {
  TZunXSDClientDataSet& dataset = result_.datasets.Add(name);
  dataset.XPath = path;
  dataset.TypeName = type;
  AddLogLine("NOVO DATASET - nome: ", name + ", xpath: " + path);
  CreateHandleField(dataset, "Handle", dataset);
  return dataset;
}

void TzunCustomXsdDataset::Generator::LinkToMaster(TZunXSDClientDataSet& detail, TZunXSDClientDataSet& master,
                                                   const std::string& link_name) {
  detail.MasterName = master.Name();
  detail.SetMaster(master, "Handle", link_name);
}

void TzunCustomXsdDataset::Generator::FinishDataset(TZunXSDClientDataSet& dataset) {
  AddLogLine("FIM DO DATASET ", dataset.Name());
  // The hook sees the dataset with all its fields, before it is opened.
  if (owner_.OnBeforeCreateNewDataSet) owner_.OnBeforeCreateNewDataSet(dataset);
  dataset.Open();
}

// Above the start element there is no dataset, and so no field.
IzunXSDField* TzunCustomXsdDataset::Generator::CreateValueField(const Place& place, const std::string& type,
                                                                size_t size) {
  if (!current_) return nullptr;
  std::string name = MappedName(place.path);
  if (const platform::Field* taken = current_->FindField(name)) {
    // A path may come twice (in two branches of a choice, or after its marker); then its first field keeps the name.
    if (taken != current_->FieldByXPath(place.path)) {
      throw EzunXSDException(R"(O nome "{}", mapeado para "{}", já pertence a outro campo do DataSet "{}".)", name,
                             place.path, current_->Name());
    }
    name.clear();
  }
  // Without a mapped name, or with it taken, the element's own name is used, numbered if need be.
  if (name.empty()) name = UnusedName(*current_, place.name);
  // A maxLength of 2000 gives a blob, one of 15 a string of 15.
  IzunXSDField& field = size > kDefaultSize ? static_cast<IzunXSDField&>(current_->NewField<TzunXSDBlobField>(name))
                                            : current_->NewField<TzunXSDStringField>(name, size);
  Describe(field, place, type);
  return &field;
}

void TzunCustomXsdDataset::Generator::CreateMarkerField(const Place& place) {
  if (IzunXSDField* marker = CreateValueField(place, "xs:string", 1)) marker->SetOnValidate(ValidateMarkerField);
}

void TzunCustomXsdDataset::Generator::CreateLinkField(const Place& place, bool bidirectional) {
  auto& link = current_->NewField<TZunFieldLink>(UnusedName(*current_, place.name));
  link.Bidirecional = bidirectional;
  Describe(link, place, "FieldLink");
}

void TzunCustomXsdDataset::Generator::CreateHandleField(TZunXSDClientDataSet& dataset, const std::string& name,
                                                        const TzunDataSet& referenced) {
  // The empty path makes Describe add no XPath.
  Describe(dataset.NewField<TZunHandleField>(name, referenced), {name, ""}, "HandleField");
}

void TzunCustomXsdDataset::Generator::Describe(IzunXSDField& field, const Place& place, const std::string& type) {
  field.SetDisplayLabel(place.name);
  field.XsdType = type;
  if (!place.path.empty()) field.XPath.push_back(place.path);
  if (owner_.LoggingEnabled) {
    AddLogLine(fmt::format("Create Field - nome: {}, tipo: {}, xpath: {}, prefix: {}", field.Name(), type, place.path,
                           owner_.PrefixOfNode(place.path)));
  }
}

// The mapping file gives the path from the global element, with or without that element's own name, or else "//" and
// the path's last steps, which lets one section serve every request that holds an RPS.
std::string TzunCustomXsdDataset::Generator::MappedName(const std::string& path) const {
  const std::string full_path = JoinPath(base_path_, path);
  // The slash stays: with Envio as the global element, Envio/Lote/Numero gives /Lote/Numero.
  const std::string_view below_root = full_path.starts_with(result_.element_name)
                                          ? std::string_view(full_path).substr(result_.element_name.size())
                                          : std::string_view();
  for (const std::string_view exact : {std::string_view(full_path), below_root}) {
    std::string name = exact.empty() ? "" : owner_.Mapping().ObterNomePorValor(owner_.FieldNamesSection, exact);
    if (!name.empty()) return name;
  }
  for (const auto& [name, ending] : owner_.Mapping().LerSecao(owner_.FieldNamesSection)) {
    // The second slash stays in the comparison, so //Rps/Numero fits Envio/Rps/Numero but not
    // Envio/LoteRps/Numero. The first entry that fits wins, after both exact forms have failed.
    if (ending.starts_with("//") && full_path.ends_with(std::string_view(ending).substr(1))) return name;
  }
  return {};
}

size_t TzunCustomXsdDataset::Generator::FieldSize(Node node) const {
  if (!owner_.UseFieldLength) return kDefaultSize;
  // A missing, unreadable or non-positive length falls back to the default.
  const int64_t size = platform::ParseInt(Attribute(node.Descendant("maxLength"), "value")).value_or(0);
  return size > 0 ? static_cast<size_t>(size) : kDefaultSize;
}

void TzunCustomXsdDataset::Generator::AddLogLine(std::string_view text, std::string_view more) {
  if (!owner_.LoggingEnabled) return;
  // One tab for each level below the start dataset: none at depth 1, one at depth 2. The max keeps
  // depth 0 from going below zero.
  result_.log.append(std::max<size_t>(dataset_depth_, 1) - 1, '\t').append(text).append(more).append("\r\n");
}

}  // namespace nfse
