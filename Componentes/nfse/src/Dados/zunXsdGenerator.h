// One walk over a schema, which fills a TzunCustomXsdDataset with its datasets, fields and namespaces.
#pragma once

#include <set>
#include <string>

#include "Dados/zunNFSeXsdCustomDataset.h"
#include "platform/text/text.h"

namespace nfse {

// Carries the state of a single walk: Run() is the entry, the Process methods take a schema node
// with the place or parent path it belongs to, and the Create methods build the datasets and
// fields for it. Owner, result and schema list are held by reference, so they must outlive the
// generator. The start name is used up during the walk, so another walk takes a new Generator.
class TzunCustomXsdDataset::Generator {
 public:
  Generator(TzunCustomXsdDataset& owner, std::string start_node);

  void Run();

 private:
  // The element or attribute whose content is being walked.
  struct Place {
    std::string name;
    std::string path;
  };

  void ProcessNode(XsdNode at, const Place& place);
  void ProcessChildren(XsdNode at, const Place& place);
  void ProcessType(XsdNode user, const std::string& type, const Place& place);
  void ProcessSimpleType(XsdNode at, const Place& place);
  void ProcessAttribute(XsdNode at, const std::string& owner_path);
  void ProcessElement(XsdNode at, const std::string& parent_path);
  void ProcessContent(XsdNode declaration, const Place& place);
  void RegisterNodeNamespace(XsdNode element, const std::string& path);

  bool IsBidirectional(XsdNode element, const std::string& name, const std::string& type) const;
  void CreateAssociation(TZunXSDClientDataSet& outer, const Place& place, const std::string& type);
  TZunXSDClientDataSet& CreateDataset(const std::string& name, const std::string& path, const std::string& type);
  // Both datasets have the same type, so the compiler does not notice swapped arguments: the
  // detail comes first, the master second.
  void LinkToMaster(TZunXSDClientDataSet& detail, TZunXSDClientDataSet& master, const std::string& link_name);
  void FinishDataset(TZunXSDClientDataSet& dataset);

  IzunXSDField* CreateValueField(const Place& place, const std::string& type, size_t size);
  void CreateMarkerField(const Place& place);
  void CreateLinkField(const Place& place, bool bidirectional);
  void CreateHandleField(TZunXSDClientDataSet& dataset, const std::string& name, const TzunDataSet& referenced);
  void Describe(IzunXSDField& field, const Place& place, const std::string& type);
  std::string MappedName(const std::string& path) const;
  size_t FieldSize(platform::xml::Node node) const;

  void AddLogLine(std::string_view text, std::string_view more = "");

  TzunCustomXsdDataset& owner_;
  Generated& result_;
  TzunXmlSchemaList& schemas_;
  // Names that differ in case alone are one entry here.
  std::set<std::string, platform::LessIgnoreCase> ignored_;
  std::string start_node_;  // Empty once reached.
  std::string base_path_;   // Above the start element.
  bool finished_ = false;
  // Null at the start, so a step that can run before a dataset is open has to test it.
  TZunXSDClientDataSet* current_ = nullptr;
  size_t dataset_depth_ = 0;
  int nesting_ = 0;
};

}  // namespace nfse
