// Writes the datasets as XML in one pass. All paths share one tree of steps, and each step remembers the element last
// made for it, so a field finds its place without searching the document.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "Base/zunNFSeException.h"
#include "Dados/zunXsdConverters.h"
#include "platform/text/charset.h"
#include "platform/text/text.h"

namespace nfse {
namespace {

constexpr std::string_view kCDataStart = "<![CDATA[";
constexpr std::string_view kCDataEnd = "]]>";

// Copies runs of plain text whole and replaces just the characters between them. A carriage return
// is written as a reference because an XML parser turns a literal one into a line feed; in an
// attribute it would likewise turn line feeds and tabs into spaces.
void AppendEscaped(std::string& out, std::string_view text, bool in_attribute) {
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char* reference = c == '&'        ? "&amp;"
                            : c == '<'      ? "&lt;"
                            : c == '>'      ? "&gt;"
                            : c == '\r'     ? "&#13;"
                            : !in_attribute ? nullptr
                            : c == '"'      ? "&quot;"
                            : c == '\n'     ? "&#10;"
                            : c == '\t'     ? "&#9;"
                                            : nullptr;
    if (!reference) continue;
    out.append(text, plain, i - plain).append(reference);
    plain = i + 1;
  }
  out.append(text, plain);
}

void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
  out.append(" ").append(name).append("=\"");
  AppendEscaped(out, value, true);
  out += '"';
}

// The two markers cannot overlap, so a match has at least 12 characters and the subtraction in
// AppendContent does not go below zero.
bool IsCData(std::string_view value) { return value.starts_with(kCDataStart) && value.ends_with(kCDataEnd); }

void AppendContent(std::string& out, std::string_view value) {
  if (!IsCData(value)) return AppendEscaped(out, value, false);
  value = value.substr(kCDataStart.size(), value.size() - kCDataStart.size() - kCDataEnd.size());
  // The end marker cannot stand inside a CDATA section, so each one in the value is split over two
  // sections: the first closes after the two brackets, and the next begins with the angle bracket.
  // A parser joins them again.
  out.append(kCDataStart).append(platform::ReplaceAll(value, kCDataEnd, "]]]]><![CDATA[>")).append(kCDataEnd);
}

struct Element;

// One step of a path, shared by all fields whose paths run through it. Steps sit in an
// unordered_map, whose growth leaves their addresses valid, so pointers to them may be kept.
struct Step {
  Step* parent = nullptr;
  bool is_attribute = false;
  std::string name;               // With its prefix.
  std::string default_namespace;  // In force inside the element.
  std::string prefix;
  // The element that further values for this step go to; cleared after each record written through
  // a link to this step.
  Element* last = nullptr;
};

// Elements live in a deque that is only appended to, so pointers to them hold as long as the
// writer.
struct Element {
  const Step* step;
  const Element* parent;
  std::string text;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<const Element*> children;

  std::string* FindAttribute(std::string_view name) {
    const auto found = std::ranges::find(attributes, name, &std::pair<std::string, std::string>::first);
    return found == attributes.end() ? nullptr : &found->second;
  }
};

// What is done for one field of each record.
struct Column {
  IzunXSDField* field;
  std::vector<Step*> steps;     // One for each of the field's paths.
  TZunXSDClientDataSet* child;  // Of a link.
};

class XmlWriter {
 public:
  explicit XmlWriter(const TzunCustomXsdDataset& xsd) : xsd_(xsd) {}

  std::string Write() {
    TZunXSDClientDataSet& dataset = xsd_.Datasets().Items(0);
    dataset.Post();
    // No record at all is accepted: the root is then written with nothing but its attributes.
    if (dataset.RecordCount() > 1) {
      throw EzunXSDException("O DataSet \"{}\" tem {} registros, e o XML comporta somente um.", dataset.Name(),
                             dataset.RecordCount());
    }
    root_step_ = &StepAt(dataset.Name());
    // Both must be set before Declare, which adds its attributes through them.
    root_ = root_step_->last = &elements_.emplace_back(Element{root_step_, nullptr});
    Declare(*root_step_);
    for (const std::string& line : xsd_.RootAttributes) {
      const size_t equals = line.find('=');
      if (equals == std::string::npos) continue;
      // Quotes are removed, so a value may be written with or without them. A name already on the
      // root, such as xmlns, gets the new value.
      AddAttribute(platform::Trim(line.substr(0, equals)), platform::ReplaceAll(line.substr(equals + 1), "\"", ""));
    }
    for (dataset.First(); !dataset.Eof(); dataset.Next()) WriteRecord(dataset);

    std::string xml = xsd_.XMLHeader;
    Serialise(*root_, xml);
    return xml;
  }

 private:
  Step& StepAt(const std::string& path) {
    const auto [entry, is_new] = steps_.try_emplace(path);
    Step& step = entry->second;
    if (!is_new) return step;
    const size_t slash = path.rfind('/');
    // The recursion may rehash the map, which invalidates the iterator but not the reference taken
    // above.
    if (slash != std::string::npos) step.parent = &StepAt(path.substr(0, slash));
    step.name = path.substr(slash + 1);
    step.is_attribute = step.name.starts_with('@');
    if (step.is_attribute) step.name.erase(0, 1);
    if (xsd_.UseNamespacePrefixes) step.prefix = xsd_.PrefixOfNode(path);
    if (step.prefix.empty()) {
      step.default_namespace = xsd_.NamespaceOfNode(path);
    } else {
      step.name = step.prefix + ":" + step.name;
      // A prefix leaves the surrounding element's default namespace in force, so no new one has to
      // be declared.
      if (step.parent) step.default_namespace = step.parent->default_namespace;
    }
    return step;
  }

  const std::vector<Column>& ColumnsOf(const TZunXSDClientDataSet& dataset) {
    // Built at the dataset's first record and reused for the others. An outer WriteRecord is still
    // iterating its own list while nested datasets add theirs, which std::map allows.
    const auto [entry, is_new] = columns_.try_emplace(&dataset);
    std::vector<Column>& columns = entry->second;
    if (!is_new) return columns;
    for (IzunXSDField* field : dataset.XsdFields()) {
      if (!field || dynamic_cast<TZunHandleField*>(field)) continue;
      if (field->XPath.empty()) throw EzunXSDException("XPath para o campo \"{}\" está vazio.", field->Name());
      Column column{field};
      for (const std::string& path : field->XPath) column.steps.push_back(&StepAt(path));
      if (!field->HoldsValue()) {
        column.child = xsd_.DatasetByXPath(field->XPath.back());
        // Of two elements that hold each other, the inner one's link only leads back.
        if (!column.child && dynamic_cast<TZunFieldLink&>(*field).Bidirecional) continue;
        if (!column.child) throw EzunXSDException("DataSet deve estar instanciado.");
        // Two links to one child would write its records twice.
        if (std::ranges::count(columns, column.child, &Column::child) > 0) continue;
      }
      columns.push_back(std::move(column));
    }
    return columns;
  }

  void WriteRecord(TZunXSDClientDataSet& dataset) {
    if (xsd_.OnBeforeReadRecord) xsd_.OnBeforeReadRecord(dataset);
    for (const Column& column : ColumnsOf(dataset)) {
      if (column.child) {
        WriteRecords(*column.child, *column.steps.back(), dataset);
      } else if (column.field->GenerateFieldInXML || !xsd_.OnBeforeReadRecord) {
        // The field's own flag counts only when the hook is set; without the hook, every value
        // field is written.
        WriteNode(*column.steps[ChooseXPath(*column.field)], *column.field);
      }
    }
  }

  void WriteRecords(TZunXSDClientDataSet& dataset, Step& step, const TZunXSDClientDataSet& owner) {
    // A dataset without a master is not tied to its owner by a handle of its own, so the
    // association's records tell which of its handles belong there.
    TZunXSDClientDataSet* association = dataset.Master() ? nullptr : xsd_.DatasetByName(dataset.AssociationName);
    // An association that was never filled filters nothing.
    if (association && (association->Master() != &owner || association->LastHandle() == 0)) association = nullptr;
    std::set<int64_t> associated;
    if (association) {
      for (association->First(); !association->Eof(); association->Next()) {
        associated.insert(association->FieldByName("Handle_" + dataset.Name()).AsInteger());
      }
    }
    for (dataset.First(); !dataset.Eof(); dataset.Next()) {
      if (association && !associated.contains(dataset.FieldByName("Handle").AsInteger())) continue;
      WriteRecord(dataset);
      // Makes the next record start an element of its own. Without this, a second record under the
      // same parent would be merged into the first one's element, where values already set stay.
      step.last = nullptr;
    }
  }

  size_t ChooseXPath(const IzunXSDField& field) const {
    // A hook that leaves the index alone picks the first path, and -1 tells that it chose none.
    // Without a hook, a field with several paths is an error.
    int index = 0;
    if (xsd_.OnBeforeGenerateNode) {
      xsd_.OnBeforeGenerateNode(field, index);
    } else if (field.XPath.size() > 1) {
      throw EzunXSDException("Campo \"{}\" possui mais de um XPath.", field.Name());
    }
    if (index == -1) throw EzunXSDException("XPath não escolhido para o campo \"{}\".", field.Name());
    if (index < 0 || std::cmp_greater_equal(index, field.XPath.size())) {
      throw EzunXSDException("XPath escolhido para o campo \"{}\" inexistente.", field.Name());
    }
    return static_cast<size_t>(index);
  }

  // The first value that reaches an element or an attribute stays.
  void WriteNode(Step& step, const IzunXSDField& field) {
    const std::string& value = field.AsString();
    if (const std::string refusal = CharacterRefusal(field.Name(), value); !refusal.empty()) {
      throw EzunXSDException(refusal);
    }
    // Fetched even when the value is empty, so an empty field still produces its element.
    Element& element = ElementFor(step.is_attribute ? step.parent : &step);
    if (step.is_attribute) {
      if (!element.FindAttribute(step.name)) element.attributes.emplace_back(step.name, value);
    } else if (element.text.empty() && (field.Visible() || IsCData(value))) {
      // Hidden fields keep their text out, apart from CDATA. An empty earlier value, as of a
      // marker field, does not block a later one on the same path.
      element.text = value;
    }
  }

  // The step's element within the current records, made with its ancestors when missing.
  Element& ElementFor(Step* step) {
    if (step == root_step_) return *root_;
    // A path that does not run through the root ends here, at a step without a parent.
    if (!step) throw EzunXSDException("Erro desconhecido na geração do XML");
    Element& parent = ElementFor(step->parent);
    // A new parent means a new element, so clearing last on a record's step renews everything
    // below it too: the second record's child finds its last element under the first record and
    // makes another.
    if (!step->last || step->last->parent != &parent) {
      step->last = &elements_.emplace_back(Element{step, &parent});
      parent.children.push_back(step->last);
      Declare(*step);
    }
    return *step->last;
  }

  // A prefix is declared on the root, and a change of the default namespace on the element itself.
  void Declare(const Step& step) {
    if (!step.prefix.empty()) {
      for (const auto& [uri, prefix] : xsd_.UsedNamespaces()) {
        if (prefix == step.prefix) AddAttribute("xmlns:" + prefix, uri);
      }
    } else if (step.parent ? step.default_namespace != step.parent->default_namespace
                           : !step.default_namespace.empty()) {
      // Where the parent has a default namespace and the step has none, this writes an empty
      // xmlns, which cancels the inherited one.
      step.last->attributes.emplace_back("xmlns", step.default_namespace);
    }
  }

  void AddAttribute(const std::string& name, const std::string& value) {
    if (std::string* present = root_->FindAttribute(name)) {
      *present = value;
    } else {
      root_->attributes.emplace_back(name, value);
    }
  }

  static void Serialise(const Element& element, std::string& out) {
    out.append("<").append(element.step->name);
    for (const auto& [name, value] : element.attributes) AppendAttribute(out, name, value);
    if (element.text.empty() && element.children.empty()) {
      out += "/>";
      return;
    }
    out += '>';
    AppendContent(out, element.text);
    for (const Element* child : element.children) Serialise(*child, out);
    out.append("</").append(element.step->name) += '>';
  }

  const TzunCustomXsdDataset& xsd_;
  std::unordered_map<std::string, Step> steps_;  // By path.
  std::map<const TZunXSDClientDataSet*, std::vector<Column>> columns_;
  std::deque<Element> elements_;
  Step* root_step_ = nullptr;
  Element* root_ = nullptr;
};

}  // namespace

std::string CharacterRefusal(std::string_view field, std::string_view value) {
  const std::optional<char32_t> refused = platform::FindCharacterNotInXml(value);
  if (!refused) return {};
  // Characters below U+0020 get a message without their code; others are named by it, in at least
  // four hex digits, such as U+FFFE.
  if (*refused < ' ') {
    return fmt::format("O campo \"{}\" contém um caractere de controle, que o XML não admite.", field);
  }
  return fmt::format("O campo \"{}\" contém o caractere U+{:04X}, que o XML não admite.", field,
                     static_cast<uint32_t>(*refused));
}

std::string TzunConvertFactory::GetXml() const {
  CheckDatasets();
  // Each call has a fresh writer, so no steps or elements carry over from an earlier document.
  return XmlWriter(xsd_).Write();
}

}  // namespace nfse
