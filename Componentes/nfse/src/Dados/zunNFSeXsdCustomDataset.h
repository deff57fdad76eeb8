// A tree of datasets generated from one global element of an XML schema: a dataset for the start element and for each
// element that may repeat, a field for each simple element and attribute, and a link field where a child dataset
// stands inside a record.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Dados/zunNFSeXsdClientDataSet.h"
#include "Dados/zunNFSeXsdUtils.h"
#include "Dados/zunXmlSchema.h"

namespace nfse {

using TzunXsdDataSetNotifyEvent = std::function<void(TZunXSDClientDataSet& dataset)>;
// Sets `index` to the one of the field's paths that is to be written.
using TzunXsdBeforeGenerateNode = std::function<void(const IzunXSDField& field, int& index)>;

class TzunCustomXsdDataset {
 public:
  TzunCustomXsdDataset() = default;
  virtual ~TzunCustomXsdDataset() = default;
  TzunCustomXsdDataset(const TzunCustomXsdDataset&) = delete;
  TzunCustomXsdDataset& operator=(const TzunCustomXsdDataset&) = delete;

  // Both files must exist, else EzunXSDFileNotFound.
  const std::string& XsdFile() const { return xsd_file_; }
  void SetXsdFile(std::string_view file) { xsd_file_ = ResolverArquivoExistente(file); }
  const std::string& MappingFileName() const { return mapping_file_name_; }
  virtual void SetMappingFileName(std::string_view file);
  const TzunMappingFile& Mapping() const { return mapping_; }

  // The root dataset comes first.
  const TzunXsdDatasetList& Datasets() const { return generated_.datasets; }
  bool DatasetsCreated() const { return generated_.complete; }
  // Both ignore case and give null when there is none.
  TZunXSDClientDataSet* DatasetByName(std::string_view name) const { return Datasets().FindByName(name); }
  TZunXSDClientDataSet* DatasetByXPath(std::string_view path) const { return Datasets().FindByXPath(path); }
  // The global element that the datasets were generated from, which may lie above the root dataset.
  const std::string& RootElementName() const { return generated_.element_name; }
  const TzunXmlSchemaList& XmlSchemas() const { return generated_.schemas; }

  // The namespace of the element at that path, and the main schema's prefix for it; empty when there is none.
  std::string NamespaceOfNode(const std::string& path) const;
  std::string PrefixOfNode(const std::string& path) const;
  // The main schema's prefix for each namespace in use.
  const std::map<std::string, std::string>& UsedNamespaces() const { return generated_.prefixes; }

  // The root attributes separated by ";", without double quotes.
  std::string RootAttributesText() const;
  // What the last generation did, when LoggingEnabled.
  const std::string& Log() const { return generated_.log; }
  // Writes a line to standard error, when LoggingEnabled.
  void DebugLog(std::string_view text) const;

  // Elements left out with all that they hold; paths begin at the start element and ignore case.
  std::vector<std::string> IgnoredXPaths;
  // The mapping file's section that names the fields. Empty: the one named after the element.
  std::string FieldNamesSection;
  // Fields take the schema's maxLength in place of 255 characters.
  bool UseFieldLength = false;
  bool LoggingEnabled = false;
  // TX2 lines for unknown fields and datasets are passed over.
  bool IgnoreUnknownElements = false;

  std::string XMLHeader;
  // Each is name=value.
  std::vector<std::string> RootAttributes;
  bool UseNamespacePrefixes = false;

  // When a dataset has all its fields, before it is opened.
  TzunXsdDataSetNotifyEvent OnBeforeCreateNewDataSet;
  // Before a record is written, to set each field's GenerateFieldInXML. Without it every field is written.
  TzunXsdDataSetNotifyEvent OnBeforeReadRecord;
  TzunXsdBeforeGenerateNode OnBeforeGenerateNode;

 protected:
  // Replaces the datasets by empty ones, the root being the first element named `start_node` (empty: the element
  // itself). Throws EzunXSDException or a descendant, and then leaves no datasets.
  void CreateDatasets(const std::string& element_name, const std::string& start_node);

 private:
  class Generator;

  struct Generated {
    std::string element_name;
    TzunXmlSchemaList schemas;
    TzunXsdDatasetList datasets;
    std::map<std::string, std::string> namespaces;  // By element path.
    std::map<std::string, std::string> prefixes;    // By namespace.
    std::string log;
    bool complete = false;
  };

  std::string xsd_file_;
  std::string mapping_file_name_;
  TzunMappingFile mapping_;
  Generated generated_;
};

}  // namespace nfse
