// The entry point of the data binding: configured by a section of the mapping file, it generates the datasets, fills
// them from TX2 or XML and writes them as XML. Failures are EzunXSDException or a descendant.
//
//   TzunXSDDataset xsd;
//   xsd.SetConfigSection("ENVIAR");
//   xsd.SetMappingFileName(mapping_file);
//   xsd.LoadFromTx2File(tx2_file);
//   const std::string xml = xsd.GetXml();
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Dados/zunNFSeXsdCustomDataset.h"
#include "Dados/zunXsdConverters.h"

namespace nfse {

class TzunXSDDataset : public TzunCustomXsdDataset {
 public:
  TzunXSDDataset();

  // Either of these two reads the configuration from that section, when the file has it. Set the section first.
  const std::string& ConfigSection() const { return config_section_; }
  void SetConfigSection(std::string_view section);
  void SetMappingFileName(std::string_view file) override;

  // Replaces the datasets, and their handlers, by empty ones. The loads and GetXml() do this when there are none yet.
  void GenerateDatasets();

  // The input of LoadData(): this file, which must exist, or FileContent when the name is empty.
  const std::string& FileName() const { return file_name_; }
  void SetFileName(std::string_view file);
  // Each load adds to the records that are there.
  void LoadData();
  void LoadFromTx2File(std::string_view file);
  void LoadFromXmlFile(std::string_view file);
  void LoadFromXml(std::string_view xml);

  std::string GetXml();

  // The name ignores case.
  TzunXsdClientDatasetHandler& DatasetHandler(std::string_view name);
  const TzunXsdClientDatasetHandlerList& Handlers() const { return handlers_; }

  // The lines of a mapping file that names every generated dataset and field, to start a new provider from.
  std::vector<std::string> WriteMappingTemplate() const;

  // The global element, and the element inside it where the root dataset starts (empty: itself).
  std::string XSDElementName;
  std::string XSDStartNode;
  TzunFileType FileType = TzunFileType::ftTx2;
  std::string FileContent;

 private:
  void LoadConfigSection();
  void LoadFromFile(TzunFileType type, std::string_view kind, std::string_view file);
  std::unique_ptr<TzunConvertFactory> GetConverter();
  void MarcarCamposDoRegistro(const TZunXSDClientDataSet& dataset) const;

  std::string config_section_;
  std::string file_name_;
  TzunXsdClientDatasetHandlerList handlers_;
};

}  // namespace nfse
