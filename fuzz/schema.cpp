// The schema reader.

#include "Dados/zunNFSeXsdDataset.h"
#include "fuzz/fuzz.h"

void Fuzz(std::string_view bytes) {
  // Written once per process; it names input.xsd, which each input then replaces.
  static const std::string mapping =
      AsFile("Mapping.txt", "[XML]\nXSDFile=input.xsd\nXSDElementName=EnviarLoteRpsEnvio");
  AsFile("input.xsd", bytes);
  nfse::TzunXSDDataset xsd;
  xsd.SetConfigSection("XML");
  xsd.SetMappingFileName(mapping);
  xsd.GenerateDatasets();
  xsd.WriteMappingTemplate();
  // Feeds the data set its own XML, so that writing and reading meet.
  xsd.LoadFromXml(xsd.GetXml());
}
