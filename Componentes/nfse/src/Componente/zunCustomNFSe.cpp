// TzunCustomNFSe: its settings, the municipality's settings, and the lookup of files.

#include "Componente/zunCustomNFSe.h"

#include <utility>

#include "Base/zunNFSeException.h"
#include "Componente/Comandos/zunCollectionItem.h"
#include "Componente/Impressao/zunMappingDataset.h"
#include "platform/files/files.h"
#include "platform/files/ini_file.h"

namespace nfse {
namespace {

using WebService = TConfiguracoesWebService;

constexpr std::string_view kDiretorioXmlImpressao = "XmlImpressao\\";

// The keys of a municipality's section; an absent one leaves the member at its default.
constexpr std::pair<std::string_view, std::string WebService::*> kTextosDaCidade[] = {
    {"IdTag", &WebService::IdTag},
    {"SoapActionRecepcionarLoteRps", &WebService::SoapActionRecepcionarLoteRps},
    {"SoapActionConsultarSituacaoLoteRps", &WebService::SoapActionConsultarSituacaoLoteRps},
    {"SoapActionConsultarLoteRps", &WebService::SoapActionConsultarLoteRps},
    {"SoapActionConsultarNfsePorRps", &WebService::SoapActionConsultarNfsePorRps},
    {"SoapActionConsultarNfse", &WebService::SoapActionConsultarNfse},
    {"SoapActionCancelarNfse", &WebService::SoapActionCancelarNfse},
    {"CollectionName", &WebService::CollectionName},
    {"WebserviceEncoding", &WebService::WebserviceEncoding},
    {"LineBreak", &WebService::StringQuebraDeLinha}};
constexpr std::pair<std::string_view, bool WebService::*> kOpcoesDaCidade[] = {
    {"GerarAssinaturaXml", &WebService::GerarAssinaturaXml}, {"GerarAssinaturaRps", &WebService::GerarAssinaturaRps},
    {"UsarIdCancelamento", &WebService::UsarIdCancelamento}, {"IdRpsAutomatico", &WebService::IdRpsAutomatico},
    {"UsarIdLoteRps", &WebService::UsarIdLoteRps},           {"EscapeXml", &WebService::EscaparXml}};

std::string& DiretorioXmlImpressaoDoProcesso() {
  static std::string diretorio;
  return diretorio;
}

}  // namespace

TzunCustomNFSe::TzunCustomNFSe() : datasets_impressao_(std::make_unique<TzunPrintNfseDatasets>()) {
  SetAmbiente(akHomologacao);
}

TzunCustomNFSe::~TzunCustomNFSe() = default;

std::string TzunCustomNFSe::DiretorioXmlImpressao() {
  const std::string& diretorio = DiretorioXmlImpressaoDoProcesso();
  return ResolverCaminhoExecutavel(diretorio.empty() ? kDiretorioXmlImpressao : diretorio);
}

void TzunCustomNFSe::SetDiretorioXmlImpressao(std::string_view diretorio) {
  DiretorioXmlImpressaoDoProcesso() = diretorio;
}

void TzunCustomNFSe::LerConfiguracoes() {
  TzunNFSeGov::LerConfiguracoes();
  const platform::IniFile& ini = *ConfigINI();
  SetDiretorioXmlImpressao(ini.ReadString(SecaoConfig(), "DiretorioXmlImpressao"));
  mapping_file_name_ = ini.ReadString(SecaoConfig(), "MappingFileName", "Mapping.txt");
  inscricao_municipal_ = ini.ReadString(SecaoConfig(), "InscricaoMunicipal");
  arquivo_locais_ = ini.ReadString(SecaoConfig(), "ArquivoLocais", arquivo_locais_);
  SetTimeOut(ini.ReadInt(SecaoConfig(), "TimeOut", 0));
  remover_acentos_ = ini.ReadBool(SecaoConfig(), "RemoverAcentos", true);
  CarregarConfiguracoesCidade();
}

void TzunCustomNFSe::GravarConfiguracoes() {
  TzunNFSeGov::GravarConfiguracoes();
  platform::IniFile& ini = *ConfigINI();
  ini.WriteString(SecaoConfig(), "DiretorioXmlImpressao", DiretorioXmlImpressao());
  ini.WriteString(SecaoConfig(), "CIDADE", Cidade());
  ini.WriteString(SecaoConfig(), "InscricaoMunicipal", inscricao_municipal_);
  ini.WriteString(SecaoConfig(), "MappingFileName", mapping_file_name_);
  ini.WriteString(SecaoConfig(), "ArquivoLocais", ArquivoLocais());
  ini.WriteInt(SecaoConfig(), "TimeOut", TimeOut());
  ini.WriteBool(SecaoConfig(), "RemoverAcentos", remover_acentos_);
}

void TzunCustomNFSe::CarregarConfiguracoesCidade() {
  try {
    locais_ini_.Read(arquivo_locais_);
  } catch (const platform::FileError&) {
    throw EzunNFSeFileNotFoundException("O arquivo de locais informado não existe: {}", ArquivoLocais());
  }
  const platform::IniFile& ini = locais_ini_.Last();
  for (const auto& [nome, valor] : ini.Entries("LOCAIS")) {
    Locais()[nome] = valor;
    if (valor.empty()) Locais().erase(nome);
  }
  if (ConfigINI()) SetCidade(ConfigINI()->ReadString(SecaoConfig(), "CIDADE", "CURITIBA"));

  WebService lidas{.CollectionName = Cidade(), .WebserviceEncoding = "UTF-8"};
  lidas.SoapURI = ServidoresINI().ReadString(Cidade(), "SoapURI", lidas.SoapURI);
  SetConexaoSegura(ini.ReadBool(Cidade(), "ConexaoSegura", false));
  for (const auto& [chave, membro] : kTextosDaCidade) lidas.*membro = ini.ReadString(Cidade(), chave, lidas.*membro);
  for (const auto& [chave, membro] : kOpcoesDaCidade) lidas.*membro = ini.ReadBool(Cidade(), chave, lidas.*membro);
  lidas.UsarIdLoteRps = lidas.UsarIdLoteRps || lidas.GerarAssinaturaRps;
  configuracoes_web_service_ = std::move(lidas);
  DeclararPortadoresDeMensagens(PortadoresDoMapa());
}

// The provider's answer map lies beside its schemas' folder, and the installation's own (RetornoCustom.ini) holds over
// it, as the converter finds them.
std::optional<std::vector<std::string>> TzunCustomNFSe::PortadoresDoMapa() const {
  const std::string mapa = platform::JoinPath(platform::JoinPath(platform::JoinPath(DiretorioEsquemas(), "..\\Scripts"),
                                                                 configuracoes_web_service_.CollectionName),
                                              "Retorno.ini");
  try {
    const std::optional<std::string> nomes =
        platform::IniFile(ObterArquivoCustom(platform::ResolvePath(mapa))).Find("Geral", "Mensagens");
    return nomes ? std::optional(LerPortadoresDeMensagens(*nomes)) : std::nullopt;
  } catch (const platform::FileError&) {
    return std::nullopt;
  }
}

std::optional<std::string> TzunCustomNFSe::ConfiguracaoDaCidade(std::string_view chave) const {
  return locais_ini_.Last().Find(Cidade(), chave);
}

std::string TzunCustomNFSe::CorrigirXml(std::string_view xml) {
  TzunCollectionItem& comando = ObterComando("CorrigirXml");
  comando.Parametros().DefinirValor("XML", xml);
  comando.Execute(*this);
  return comando.ResponseIntacta();
}

std::string TzunCustomNFSe::QuebraDeLinha() { return ObterComando("RetornaStringQuebraDeLinha").Executar(*this); }

std::string TzunCustomNFSe::LocalizarArquivo(std::string_view arquivo, TipoArquivo tipo) {
  if (configuracoes_web_service_.CollectionName.empty()) CarregarConfiguracoesCidade();
  return LocalizarArquivoTemplate(DiretorioTemplates(), DiretorioEsquemas(), Cidade(),
                                  configuracoes_web_service_.CollectionName, arquivo, tipo);
}

std::string TzunCustomNFSe::CarregarTemplate(std::string_view arquivo) {
  return RelancarComo<EzunNFSeLoadTemplateException>(
      [&] { return TzunNFSeGov::CarregarTemplate(LocalizarArquivo(arquivo, TipoArquivo::kTemplate)); });
}

std::string CodigoIBGECidade(const TzunCustomNFSe& nfse) {
  const auto linha = nfse.Locais().find(nfse.Cidade());
  return linha == nfse.Locais().end() ? "" : linha->second;
}

}  // namespace nfse
