#include "Dados/zunNFSeDataset.h"

#include "Base/Municipios.h"
#include "Base/zunNFSeException.h"
#include "Base/zunNFSeUtils.h"
#include "Dados/zunNFSeFieldRules.h"
#include "Dados/zunNFSeXsdDataset.h"
#include "platform/text/text.h"

namespace nfse {
namespace {

// The file itself, else the one of that name in the folder of the provider that serves its folder's municipality.
std::string LocalizarMapping(const std::string& arquivo) {
  if (arquivo.empty() || platform::FileExists(arquivo)) return arquivo;
  std::string pasta = platform::FolderOf(platform::ResolvePath(arquivo));
  pasta.pop_back();
  const std::string_view provedor = ProvedorDoMunicipio(platform::NameOf(pasta));
  const std::string do_provedor =
      fmt::format("{}{}/{}", platform::FolderOf(pasta), provedor, platform::NameOf(arquivo));
  return !provedor.empty() && platform::FileExists(do_provedor) ? ObterArquivoCustom(do_provedor) : arquivo;
}

// Moves a CPF into the CNPJ field, behind the letters "CPF". False when the record holds no CPF.
bool MoverCpf(TzunDataSet& dataset, std::string_view campo_cpf, std::string_view campo_cnpj) {
  platform::Field* cpf = dataset.FindField(campo_cpf);
  if (!cpf || cpf->AsString().empty()) return false;
  dataset.Edit();
  dataset.FieldByName(campo_cnpj).SetAsString("CPF" + cpf->AsString());
  cpf->Clear();
  dataset.Post();
  return true;
}

}  // namespace

TzunNFSeDataSet::TzunNFSeDataSet() : xsd_(std::make_unique<TzunXSDDataset>()) {
  xsd_->OnBeforeCreateNewDataSet = TzunNFSeUtil::DefinirTamanhosCamposTexto;
  xsd_->OnBeforeReadRecord = TzunNFSeUtil::PrepararRegistroXml;
}

TzunNFSeDataSet::~TzunNFSeDataSet() = default;

void TzunNFSeDataSet::CarregarConfiguracao() {
  xsd_->SetConfigSection(config_section_);
  xsd_->SetMappingFileName(LocalizarMapping(mapping_file_name_));
  xsd_->XMLHeader.clear();
  xsd_->GenerateDatasets();
  TzunNFSeUtil::AplicarObrigatoriedade(*xsd_);
}

void TzunNFSeDataSet::CarregarArquivoTX2(std::string_view arquivo) {
  if (!platform::FileExists(arquivo)) throw EzunNFSeException("Arquivo \"{}\" não foi encontrado.", arquivo);
  xsd_->LoadFromTx2File(arquivo);
}

std::string TzunNFSeDataSet::ObterXml() {
  if (platform::ContainsIgnoreCase(mapping_file_name_, "GINFES")) AjustarCpfGinfes();
  return xsd_->GetXml();
}

TzunXsdClientDatasetHandler& TzunNFSeDataSet::ObterDataset(std::string_view nome) { return xsd_->DatasetHandler(nome); }

void TzunNFSeDataSet::EditarDatasetPrincipal() {
  if (em_edicao_) throw EzunNFSeException("Edição não permitida. O Dataset está aberto, salve-o antes de continuar.");
  ObterDataset(dataset_principal_).Edit();
  em_edicao_ = true;
}

void TzunNFSeDataSet::EditarDataset(std::string_view nome) {
  if (!em_edicao_) {
    throw EzunNFSeException("Edição não permitida. Abra o dataset principal para edição antes de continuar.");
  }
  ObterDataset(nome).Edit();
}

void TzunNFSeDataSet::SalvarDataset(std::string_view nome) {
  if (!em_edicao_) {
    throw EzunNFSeException(
        "O Dataset principal ainda não foi aberto, é necessário abrí-lo para inclusão ou edição antes de continuar.");
  }
  ObterDataset(nome).Post();
}

void TzunNFSeDataSet::SalvarDatasetPrincipal() {
  SalvarDataset(dataset_principal_);
  em_edicao_ = false;
}

TZunXSDCustomStringField& TzunNFSeDataSet::Campo(std::string_view nome) {
  for (const auto& dataset : xsd_->Datasets()) {
    auto* campo = dynamic_cast<TZunXSDCustomStringField*>(dataset->FindField(nome));
    if (!campo) continue;
    if (em_edicao_) dataset->Edit();
    return *campo;
  }
  throw EzunNFSeException("Campo \"{}\" não encontrado", nome);
}

void TzunNFSeDataSet::AjustarCpfGinfes() {
  TzunDataSet* lote = xsd_->DatasetByName("EnviarLoteRpsEnvio");
  TzunDataSet* rps = xsd_->DatasetByName("Rps");
  if (!lote || !rps) return;
  lote->First();
  rps->First();
  // Only an issuer that the batch names by its CPF has its RPS changed; a CNPJ issuer's batch stays as written.
  for (; !lote->Eof(); lote->Next()) {
    if (!MoverCpf(*lote, "Cpf", "Cnpj")) continue;
    for (; !rps->Eof(); rps->Next()) MoverCpf(*rps, "CpfPrestador", "CnpjPrestador");
  }
}

}  // namespace nfse
