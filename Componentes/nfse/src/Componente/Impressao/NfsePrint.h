// The print object: loads a note into the print datasets, lets the caller change fields, and hands the result to the
// print library.
//
//   nfse.ConfiguracoesImpressao().ModoImpressao = printNFSe;
//   nfse.Impressao().CarregarXml(xml);
//   nfse.Impressao().DefinirConfiguracao("LogotipoEmitente", logotipo);
//   nfse.Impressao().Exportar("", "", "NFSe_123.pdf", kFormatoPdf);
#pragma once

#include <string>
#include <string_view>

#include "Componente/Impressao/ConfiguracoesImpressao.h"
#include "Dados/zunNFSeXsdClientDataSet.h"

namespace nfse {

class TzunCustomNFSe;

enum class AcaoImpressao { kImprimir, kVisualizar, kExportar, kEditar };

class TzunNfsePrint {
 public:
  static constexpr std::string_view kModeloPadrao = "ModeloImpressao.rtm";

  explicit TzunNfsePrint(TzunCustomNFSe& nfse) : nfse_(nfse) {}

  // What Executar() uses where it is given no name.
  std::string NomeArquivoPDF;
  std::string NomeArquivoRTM{kModeloPadrao};
  std::string NomeImpressora;

  // Replaces the datasets by those of the notes (in the mode printRPS, of the RPS) in `xml`. `xml_rps` is the RPS or
  // request log to take their RPS from, in place of the pointer files. Each may be a text or a file's name.
  void CarregarXml(const std::string& xml, const std::string& xml_rps = "");

  // The first dataset: begin changing its current record, keep the changes, go to its first record.
  void EditarDados();
  void GravarDados();
  void Primeiro();

  // The field in the first dataset that has it; it takes a text of any length. Throws EzunNFSeException.
  platform::Field& Campo(std::string_view nome) const;
  bool ExisteCampo(std::string_view nome) const { return ProcurarCampo(nome) != nullptr; }
  // Sets a field of the dataset "Config", when it has that field. Throws EzunNFSeImpressaoException before a load.
  void DefinirConfiguracao(std::string_view nome, std::string_view valor);
  // Valid until the next load. Throws EzunXSDException.
  TzunXsdClientDatasetHandler& ObterDataset(std::string_view nome);

  // An empty `xml` takes the data already loaded. Throws EzunException; a file is replaced only by a whole new one.
  void Executar(AcaoImpressao acao, const std::string& xml = "", const std::string& modelo = "",
                const std::string& arquivo_saida = "", const std::string& impressora = "");
  void Exportar(const std::string& xml, const std::string& modelo, const std::string& arquivo_saida,
                int formato = kFormatoPdf);

  const std::string& UltimoRegisterXml() const { return ultimo_register_xml_; }
  // Whether a note of the last load was found with neither the RPS that was sent nor one of its own, and so prints as
  // unknown a value that its provider's model has.
  bool SemRps() const { return sem_rps_; }
  const std::string& UltimoXmlDeDados() const { return ultimo_xml_de_dados_; }

 private:
  platform::Field* ProcurarCampo(std::string_view nome) const;
  void PreencherConfig();

  TzunCustomNFSe& nfse_;
  TzunXsdClientDatasetHandlerList handlers_;
  std::string ultimo_register_xml_;
  std::string ultimo_xml_de_dados_;
  bool sem_rps_ = false;
};

}  // namespace nfse
