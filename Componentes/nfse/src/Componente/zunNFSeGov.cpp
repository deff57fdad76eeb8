// TzunNFSeGov: municipality, folders, servers file, logs and templates.

#include "Componente/zunNFSeGov.h"

#include <chrono>
#include <thread>

#include "Base/Municipios.h"
#include "Base/Segredos.h"
#include "Base/zunNFSeException.h"
#include "Base/zunNFSeUtils.h"
#include "brunex/zunBrunex.h"
#include "brunex/zunBrunexUtils.h"

namespace nfse {
namespace {

std::string OuPadrao(const std::string& valor, std::string_view padrao) {
  return valor.empty() ? std::string(padrao) : valor;
}

}  // namespace

void TzunCertStrings::SetText(std::string_view texto) {
  std::string linhas;
  for (const std::string& linha : platform::SplitLines(texto)) linhas += linha + "\r\n";
  texto_ = std::move(linhas);
  if (OnChange) OnChange(texto_);
}

TzunNFSeGov::TzunNFSeGov() { CarregarTabelaMunicipios(); }

TzunNFSeGov::~TzunNFSeGov() = default;

void TzunNFSeGov::CarregarTabelaMunicipios() {
  for (const LinhaDeLocais& linha : LinhasDeLocais()) locais_.emplace(linha.nome, linha.valor);
}

void TzunNFSeGov::SetCidade(std::string_view cidade) {
  if (cidade.empty()) return;
  const auto linha = locais_.find(cidade);
  if (linha == locais_.end()) throw EzunException("Valor inválido para Local: {}", cidade);
  cidade_ = locais_.contains(linha->second) ? linha->second : std::string(cidade);
}

std::string TzunNFSeGov::ArquivoServidoresProd() const {
  return ResolverCaminhoExecutavel(OuPadrao(arquivo_servidores_prod_, "nfseServidoresProd.ini"));
}

std::string TzunNFSeGov::ArquivoServidoresHom() const {
  return ResolverCaminhoExecutavel(OuPadrao(arquivo_servidores_hom_, "nfseServidoresHom.ini"));
}

std::string TzunNFSeGov::DiretorioEsquemas() const { return OuPadrao(diretorio_esquemas_, "Esquemas\\"); }

void TzunNFSeGov::SetDiretorioEsquemas(std::string_view diretorio) {
  diretorio_esquemas_ = IncluirBarraFinal(diretorio);
}

std::string TzunNFSeGov::DiretorioTemplates() const {
  return platform::FolderOf(ResolverCaminhoExecutavel(elementos_permitidos_));
}

void TzunNFSeGov::SetDiretorioTemplates(std::string_view diretorio) {
  elementos_permitidos_ = IncluirBarraFinal(diretorio.empty() ? "Templates" : diretorio) + "ElementosPermitidos.bin";
}

std::string TzunNFSeGov::DiretorioLog() const { return OuPadrao(diretorio_log_, "Log\\"); }

void TzunNFSeGov::SetDiretorioLog(std::string_view diretorio) {
  diretorio_log_ = diretorio.empty() ? "" : ResolverCaminhoExecutavel(diretorio);
}

std::string TzunNFSeGov::DiretorioLogErro() const {
  std::string diretorio = OuPadrao(diretorio_log_erro_, ResolverCaminho("LogErro\\"));
  platform::CreateFolders(diretorio);
  return diretorio;
}

void TzunNFSeGov::SetDiretorioLogErro(std::string_view diretorio) {
  const bool padrao = platform::IsBlank(diretorio);
  diretorio_log_erro_ = padrao ? DiretorioDoExecutavel() : ResolverCaminho(IncluirBarraFinal(diretorio));
  platform::CreateFolders(diretorio_log_erro_);
  DefinirDiretorioLogErro(padrao ? "" : diretorio_log_erro_);
}

const platform::IniFile& TzunNFSeGov::ServidoresINI() {
  SelecionarServidoresINI();
  return servidores_ini_.Last();
}

void TzunNFSeGov::SelecionarServidoresINI() {
  AbrirServidoresINI(ambiente_ == akProducao ? ArquivoServidoresProd() : ArquivoServidoresHom());
}

void TzunNFSeGov::AbrirServidoresINI(std::string_view nome) {
  const std::string arquivo = ResolverCaminho(nome);
  if (!platform::FileExists(arquivo)) {
    throw EzunNFSeFileNotFoundException("O arquivo de servidores informado não existe: {}", arquivo);
  }
  servidores_ini_.Read(arquivo);
}

void TzunNFSeGov::GravarLog(std::string_view aConteudo, const std::string& aNome, const std::string& aID,
                            std::string_view aNomeArquivo) {
  const std::string pasta = ResolverCaminho(DiretorioLog());
  const std::string texto = MascararSegredos(aConteudo);
  std::string arquivo = platform::JoinPath(pasta, platform::PlainName(aNomeArquivo));
  try {
    platform::CreateFolders(pasta);
  } catch (const platform::FileError&) {
    throw EzunLogException("Diretório de log não pode ser criado ou está vazio: {}", pasta);
  }
  RelancarComo<EzunLogException>([&] {
    if (!aNomeArquivo.empty()) return TzunBrunexUtils::GravarArquivo(texto, arquivo);
    // A name that another exchange has taken, in any process, is free again a millisecond later.
    for (;; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
      arquivo = platform::JoinPath(pasta, TzunBrunexUtils::NomeArquivoLog(aNome, aID));
      if (TzunBrunexUtils::GravarArquivoNovo(texto, arquivo)) return;
    }
  });
  DispararOnLog(aNome, aID, arquivo);
}

void TzunNFSeGov::DispararOnLog(const std::string& aNome, const std::string& aID, const std::string& aFileName) {
  if (OnLog) OnLog(aNome, aID, aFileName);
  ultimo_arquivo_log_ = aFileName;
}

std::string TzunNFSeGov::CarregarTemplate(std::string_view arquivo) {
  const std::string custom =
      platform::FolderOf(arquivo) + platform::ReplaceAll(platform::NameOf(arquivo), ".", "custom.");
  for (const std::string_view candidato : {std::string_view(custom), arquivo}) {
    if (platform::FileExists(candidato)) return TzunBrunexUtils::LerArquivo(candidato);
  }
  throw EzunTemplateNotFoundException("Arquivo de template não encontrado: \"{}\"", arquivo);
}

}  // namespace nfse
