// The print datasets: made from the "PrintXml_" sections of a mapping file, filled from a register XML, and written out
// as the data XML of the print library. docs/printing.md describes the sections.
//
// Failures throw EzunNFSeMappingDatasetsException.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Dados/zunNFSeXsdClientDataSet.h"
#include "platform/files/ini_file.h"
#include "platform/xml/document.h"

namespace nfse {

class TzunMappingDatasets {
 public:
  static constexpr std::string_view NomeElementoImpressao() { return "Impressao"; }
  static constexpr std::string_view NomeElementoRegistro() { return "Registro"; }
  static std::string XPathRegistro();

  virtual ~TzunMappingDatasets() = default;

  std::string MappingFileName;
  bool DebugMode = false;
  // Sees each dataset when its fields are complete, before it is opened.
  std::function<void(TZunXSDClientDataSet&)> OnBeforeCreateNewDataSet;

  // Adds the dataset of the section "PrintXml_" + `nome`, with its details.
  void CriarDatasetsImpressao(const std::string& nome);
  const TzunXsdDatasetList& Datasets() const { return datasets_; }
  // Throws when there is none yet.
  TZunXSDClientDataSet& PrimeiroDataset() const;
  // Back to no datasets, no log, no mapping file and no debug mode.
  void Limpar();

  // Gives the first dataset one record for each record of the register XML. A field grows to hold its value.
  void CarregarXml(std::string_view register_xml);
  // Reads back what ObterXml() wrote, into the named dataset or the first.
  void CarregarXmlDataset(std::string_view xml, std::string_view nome = "");
  // The data XML. Leaves the datasets at their first record.
  std::string ObterXml() const;

  // The InfRps that was sent with this key, from the request log that its pointer file names.
  static std::string LocalizarRpsPorChave(const std::string& cnpj, const std::string& numero, const std::string& serie,
                                          const std::string& tipo);
  // A register XML of one record, with the RPS and the InfNfse of every note of an ABRASF 1.0 answer.
  static std::string MontarXmlConsulta(std::string_view resposta);

  // What was created while DebugMode was on, one line each.
  std::string Log() const;

 protected:
  virtual std::string ConteudoDoXml() const;
  std::string DatasetParaXml(TZunXSDClientDataSet& dataset) const;

 private:
  using Secao = std::vector<platform::IniFile::Entry>;
  // A record of the register XML, and the one of a detail within it, and so on.
  struct Nivel {
    platform::xml::Node no;
    size_t numero;
    std::string caminho;
  };

  void CriarDataset(std::string arquivo, const std::string& nome, TZunXSDClientDataSet* mestre, size_t nivel);
  static Secao LerSecaoMapping(std::string& arquivo, const std::string& nome, size_t desvios = 0);
  void CarregarDataset(TZunXSDClientDataSet& dataset, const std::vector<platform::xml::Node>& registros,
                       const std::string& caminho, std::vector<Nivel>& niveis);
  void CarregarNoProprioFormato(TZunXSDClientDataSet& dataset, platform::xml::Node elemento);
  // The node and the path below it that a path with "[]" steps comes to at the current records.
  static std::pair<platform::xml::Node, std::string> Situar(std::string caminho, const std::vector<Nivel>& niveis);
  TZunXSDClientDataSet* DetalheDe(const IzunXSDField& campo) const;
  void RegistrarLog(size_t nivel, std::string_view texto);

  TzunXsdDatasetList datasets_;
  std::vector<std::string> log_;
};

// The component's datasets: the data XML carries the dataset "Config" after the first.
class TzunPrintNfseDatasets : public TzunMappingDatasets {
 protected:
  std::string ConteudoDoXml() const override;
};

}  // namespace nfse
