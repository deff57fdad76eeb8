// The TX2 reader and the XML writer: whatever is accepted becomes well-formed XML.

#include "Base/zunNFSeXmlUtils.h"
#include "Dados/zunNFSeDataset.h"
#include "fuzz/fuzz.h"

void Fuzz(std::string_view bytes) {
  nfse::TzunNFSeDataSet data;
  // One model with records inside records, and one without.
  data.SetMappingFileName(bytes.size() % 2 ? NFSE_HOST_FOLDER "Esquemas/BETHA/Mapping.txt"
                                           : NFSE_HOST_FOLDER "Esquemas/ABRASF22/Mapping.txt");
  data.CarregarConfiguracao();
  data.CarregarArquivoTX2(AsFile("input.tx2", bytes));
  Require(nfse::XmlBemFormado(data.ObterXml()), "the batch is well formed");
}
