/*
 * Copies an XML document into the generated datasets by walking its elements and matching their
 * paths. ReadRecord opens a record, lets ReadContent store attributes, text and child elements,
 * and posts it. ReadNode decides for each child element whether it begins a record of its own or
 * adds to the owner's, so the three recurse together. The paths are built from local names, in the
 * same form as the fields' XPath.
 */
#include <algorithm>

#include "Base/zunNFSeException.h"
#include "Dados/zunXsdConverters.h"
#include "platform/text/text.h"
#include "platform/xml/document.h"

namespace nfse {
namespace {

using platform::xml::Node;

void Store(const TZunXSDClientDataSet& dataset, const std::string& path, std::string_view value) {
  IzunXSDField* field = dataset.FieldByXPath(path);
  if (field && field->HoldsValue()) field->SetAsString(value);
}

class XmlReader {
 public:
  explicit XmlReader(const TzunXsdDatasetList& datasets) : datasets_(datasets) {}

  void ReadRecord(Node element, const std::string& path, TZunXSDClientDataSet& dataset) const {
    dataset.Append();
    ReadContent(element, path, dataset);
    dataset.Post();
  }

 private:
  void ReadContent(Node element, const std::string& path, const TZunXSDClientDataSet& dataset) const {
    for (const Node attribute : element.Attributes()) {
      Store(dataset, fmt::format("{}/@{}", path, attribute.LocalName()), attribute.Text());
    }
    const std::vector<Node> children = element.Children();
    if (std::ranges::any_of(children, &Node::IsElement)) {
      for (const Node child : children) {
        if (child.IsElement()) ReadNode(child, fmt::format("{}/{}", path, child.LocalName()), dataset);
      }
    } else if (!children.empty()) {
      // The CDATA markers are put back around the text, since the XML writer recognises such a
      // value by them.
      Store(dataset, path, children.front().IsCData() ? "<![CDATA[" + element.Text() + "]]>" : element.Text());
    }
  }

  void ReadNode(Node element, const std::string& path, const TZunXSDClientDataSet& owner) const {
    const auto found = std::ranges::find(datasets_, path, &TZunXSDClientDataSet::XPath);
    // An element without a dataset keeps the owner, so its values land in the owner's record under
    // the longer path.
    if (found == datasets_.end()) return ReadContent(element, path, owner);
    // An element with neither content nor attributes makes no record.
    if (element.Children().empty() && element.Attributes().empty()) return;
    ReadRecord(element, path, **found);
    // Associate takes the handle from the child's record, so it must follow ReadRecord, which
    // makes that record.
    Associate(owner, **found);
  }

  // Where an association takes the place of the master link, the nesting is kept there.
  void Associate(const TZunXSDClientDataSet& owner, const TZunXSDClientDataSet& child) const {
    TZunXSDClientDataSet* association = datasets_.FindByName(child.AssociationName);
    if (!association || association->Master() != &owner) return;
    association->Append();
    association->FieldByName("Handle_" + child.Name()).SetAsString(child.FieldByName("Handle").AsString());
    association->Post();
  }

  const TzunXsdDatasetList& datasets_;
};

}  // namespace

void TZunConvertXMLToDataSet::ReadData(std::string_view text) {
  if (!xsd_.DatasetsCreated()) throw EzunXSDException("Dataset ainda não foi criado");
  if (platform::IsBlank(text)) throw EzunXSDException("XML está vazio.");
  const auto document =
      RelancarComo<EzunXSDException>([text] { return platform::xml::Document::Parse(text); }, "XML inválido: ");
  TZunXSDClientDataSet& root = xsd_.Datasets().Items(0);
  if (document.Root().LocalName() != root.Name()) {
    throw EzunXSDEmptyParent("Estrutura do XML não corresponde à estrutura da lista de datasets gerada");
  }
  try {
    // The start dataset is generated with an empty XPath, so the path begins with its name, as the
    // paths of its fields do.
    XmlReader(xsd_.Datasets()).ReadRecord(document.Root(), root.Name(), root);
  } catch (const platform::DatasetError& error) {
    throw EzunXSDException(error.what());
  }
}

}  // namespace nfse
