#include "Dados/zunNFSeFieldRules.h"

#include "Base/zunNFSeException.h"
#include "platform/text/text.h"

namespace nfse {
namespace {

using platform::EqualsIgnoreCase;

constexpr std::string_view kSecaoObrigatoriedade = "OBRIGATORIEDADE";

constexpr std::pair<std::string_view, size_t> kTamanhos[] = {{"Discriminacao", 2000},
                                                             {"DescricaoRPS", 1500},
                                                             {"dsDiscriminacaoServico", 1500},
                                                             {"DiscriminacaoServico", 2000},
                                                             {"descservico_txt", 2000},
                                                             {"OBSERVACAO", 1000},
                                                             {"OBSSERVICO", 1000},
                                                             {"descricaoNF", 1400},
                                                             {"InformacoesAdicionais", 2300},
                                                             {"descritivo", 1000},
                                                             {"tsObs", 500},
                                                             {"DiscrSrv", 4000}};

bool LerObrigatoriedade(const IzunXSDField& campo, const platform::IniFile& mapping) {
  std::string valor = mapping.ReadString(kSecaoObrigatoriedade, campo.Name());
  if (valor.empty()) valor = mapping.ReadString(kSecaoObrigatoriedade, campo.FirstXPath());
  if (valor == "1" || EqualsIgnoreCase(valor, "true")) return true;
  if (valor.empty() || valor == "0" || EqualsIgnoreCase(valor, "false")) return false;
  throw EzunNFSeDatasetException("Obrigatoriedade inválida para o campo {}", campo.Name());
}

}  // namespace

void TzunNFSeUtil::DefinirTamanhosCamposTexto(TZunXSDClientDataSet& dataset) {
  const auto definir = [&](std::string_view nome, size_t tamanho) {
    if (platform::Field* campo = dataset.FindField(nome)) campo->SetSize(tamanho);
  };
  for (const auto& [nome, tamanho] : kTamanhos) definir(nome, tamanho);
  if (EqualsIgnoreCase(dataset.Name(), "Servico") || EqualsIgnoreCase(dataset.Name(), "Servicos")) {
    definir("Descricao", 2000);
  }
}

void TzunNFSeUtil::AplicarObrigatoriedade(const TzunCustomXsdDataset& xsd) {
  const platform::IniFile& mapping = xsd.Mapping().Ini();
  if (!mapping.HasSection(kSecaoObrigatoriedade)) return;
  for (const auto& dataset : xsd.Datasets()) {
    for (IzunXSDField* campo : dataset->XsdFields()) {
      if (campo->HoldsValue()) campo->Obrigatorio = LerObrigatoriedade(*campo, mapping);
    }
  }
}

void TzunNFSeUtil::PrepararRegistroXml(TZunXSDClientDataSet& dataset) {
  for (IzunXSDField* campo : dataset.XsdFields()) {
    if (!campo->HoldsValue()) continue;
    const std::string& valor = campo->AsString();
    const bool nulo = valor.size() >= 4 && EqualsIgnoreCase(platform::Trim(valor), "NULL");
    campo->GenerateFieldInXML = !nulo && (!valor.empty() || campo->Obrigatorio);
    if (!nulo) continue;
    dataset.Edit();
    campo->Clear();
    dataset.Post();
  }
}

}  // namespace nfse
