#include "app/execucao/ExportadorPdf.h"

#include "Base/zunNFSeException.h"
#include "Componente/Impressao/NfsePrint.h"
#include "Componente/zunNFSe.h"
#include "app/execucao/BancoDoHost.h"
#include "app/execucao/CamposDeImpressao.h"
#include "app/execucao/Textos.h"
#include "app/execucao/Vista.h"
#include "platform/files/files.h"

namespace nfse {
namespace {

std::string ExtrairLogotipo(BancoDoHost& banco) {
  const Logotipo logotipo = banco.LerLogotipo();
  if (logotipo.extensao.empty()) return "";
  std::string arquivo = ArquivoLogotipo(logotipo.extensao);
  // Another process may be printing with the file, so it is left alone when it is right.
  if (!platform::FileExists(arquivo) || platform::ReadBytes(arquivo) != logotipo.conteudo) {
    platform::CreateFolders(platform::FolderOf(arquivo));
    platform::ReplaceFile(arquivo, logotipo.conteudo);
  }
  return arquivo;
}

void PreencherCamposImpressao(TzunNfsePrint& impressao, const CamposDeImpressao& campos) {
  if (campos.empty()) return;
  impressao.EditarDados();
  for (const auto& [nome, valor] : campos) impressao.Campo(nome).SetAsString(valor);
  impressao.GravarDados();
}

}  // namespace

ExportadorPdf::ExportadorPdf(TzunNFSe& nfse, BancoDoHost& banco, Dialogos& dialogos, int64_t lote, Variante variante)
    : nfse_(nfse),
      dialogos_(dialogos),
      lote_(lote),
      completa_(variante == Variante::kCompleta),
      logotipo_(ExtrairLogotipo(banco)) {}

void ExportadorPdf::Exportar(const std::string& numero, const std::string& xml, const std::string& xml_impressao) {
  const std::string pdf = ArquivoPdf(lote_, platform::Trim(numero));
  platform::CreateFolders(platform::FolderOf(pdf));
  if (marcadores_.sigiss.PresenteEm(xml)) {
    dialogos_.BaixarNFSe(LocalizarLink(xml, "LinkImpressao"), pdf);
  } else if (completa_ && marcadores_.simpliss.PresenteEm(xml)) {
    dialogos_.BaixarNFSe(LocalizarLink(xml, "link"), pdf);
  } else {
    ImprimirNFSe(xml_impressao, pdf);
  }
  if (!platform::FileExists(pdf)) throw EzunException("O arquivo \"{}\" não foi gerado.", pdf);
}

void ExportadorPdf::ImprimirNFSe(const std::string& xml, const std::string& pdf) {
  const std::string pasta = platform::JoinPath(nfse_.DiretorioTemplates(), "Impressao\\");
  nfse_.ConfiguracoesImpressao().ModoImpressao = printNFSe;
  TzunNfsePrint& impressao = nfse_.Impressao();
  impressao.CarregarXml(completa_ ? TextoAntesDosCampos(xml) : xml, "");
  if (completa_) {
    impressao.DefinirConfiguracao("BrasaoMunicipio", platform::ResolvePath(pasta + nfse_.Cidade() + "\\Brasao.jpg"));
  }
  impressao.DefinirConfiguracao("LogotipoEmitente", logotipo_);
  impressao.DefinirConfiguracao("ArquivoMunicipios", platform::ResolvePath(pasta + "municipios.txt"));
  if (completa_) PreencherCamposImpressao(impressao, LerCamposDeImpressao(xml));
  impressao.Exportar("", "", pdf, kFormatoPdf);
}

}  // namespace nfse
