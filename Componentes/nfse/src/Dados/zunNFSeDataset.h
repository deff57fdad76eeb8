// Turns a TX2 batch into a provider's request XML, and lets a command adjust the records in between.
//
//   TzunNFSeDataSet dados;
//   dados.SetMappingFileName(arquivo_de_mapping);
//   dados.CarregarConfiguracao();
//   dados.CarregarArquivoTX2(arquivo_tx2);
//   const std::string xml = dados.ObterXml();
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Dados/zunNFSeXsdClientDataSet.h"

namespace nfse {

class TzunXSDDataset;

class TzunNFSeDataSet {
 public:
  TzunNFSeDataSet();
  ~TzunNFSeDataSet();

  const std::string& MappingFileName() const { return mapping_file_name_; }
  void SetMappingFileName(std::string_view arquivo) { mapping_file_name_ = arquivo; }
  const std::string& ConfigSection() const { return config_section_; }
  void SetConfigSection(std::string_view secao) { config_section_ = secao; }
  const std::string& DataSetPrincipal() const { return dataset_principal_; }
  void SetDataSetPrincipal(std::string_view nome) { dataset_principal_ = nome; }

  // Reads the mapping file and generates empty datasets from its schema. A mapping file that is missing from a
  // municipality's folder is taken from the folder of that municipality's provider.
  void CarregarConfiguracao();
  void CarregarArquivoTX2(std::string_view arquivo);
  // UTF-8, without an XML declaration.
  std::string ObterXml();

  // The name ignores case. Throws EzunXSDException for an unknown one.
  TzunXsdClientDatasetHandler& ObterDataset(std::string_view nome);

  // The edit mode lasts from EditarDatasetPrincipal() to SalvarDatasetPrincipal(). Opening it twice, and the other
  // three calls outside it, throw EzunNFSeException.
  void EditarDatasetPrincipal();
  void EditarDataset(std::string_view nome);
  void SalvarDataset(std::string_view nome);
  void SalvarDatasetPrincipal();

  // These browse the main dataset.
  void First() { ObterDataset(dataset_principal_).First(); }
  void Next() { ObterDataset(dataset_principal_).Next(); }
  bool Eof() { return ObterDataset(dataset_principal_).Eof(); }

  // The text field of that name in the first dataset that has one, ready for writing while the edit mode lasts.
  // Throws EzunNFSeException when there is none.
  TZunXSDCustomStringField& Campo(std::string_view nome);

  // Moves the issuer's CPF, with "CPF" before it, into the batch's CNPJ field, and then those of its RPS; a batch that
  // names its issuer by CNPJ stays as it is. ObterXml() does so by itself for a mapping file whose path holds "GINFES".
  void AjustarCpfGinfes();

 private:
  bool em_edicao_ = false;
  std::unique_ptr<TzunXSDDataset> xsd_;
  std::string mapping_file_name_ = "Mapping.txt";
  std::string config_section_ = "ENVIAR";
  std::string dataset_principal_ = "Rps";
};

}  // namespace nfse
