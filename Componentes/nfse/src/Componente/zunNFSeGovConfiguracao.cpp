// TzunNFSeGov: loading and saving the configuration file.

#include <array>
#include <utility>

#include "Base/zunNFSeException.h"
#include "Base/zunNFSeUtils.h"
#include "Componente/zunNFSeGov.h"
#include "brunex/zunBrunexUtils.h"

namespace nfse {
namespace {

constexpr std::string_view kSecaoEmail = "MAIL";

// How the keys "TipoCertificado" and "Repositorio" spell each TCertificadoKind.
struct NomesDoTipo {
  std::string_view tipo;
  std::string_view repositorio;
};
constexpr std::array<NomesDoTipo, 5> kTiposDeCertificado = {{{"MEMORY", "MEMORY_STORE"},
                                                             {"LOCALMACHINE", "LOCAL_MACHINE_STORE"},
                                                             {"FILE", "CURRENT_USER_STORE"},
                                                             {"ACTIVEDIRECTORY", "ACTIVE_DIRECTORY_USER_STORE"},
                                                             {"SMARTCARD", "SMART_CARD_USER_STORE"}}};

constexpr std::pair<std::string_view, std::string TzunEmailSettings::*> kTextosDoEmail[] = {
    {"Servidor", &TzunEmailSettings::ServidorSmtp},
    {"EmailRemetente", &TzunEmailSettings::EmailRemetente},
    {"EmailDestinatario", &TzunEmailSettings::EmailDestinatario},
    {"Assunto", &TzunEmailSettings::Assunto},
    {"Mensagem", &TzunEmailSettings::Mensagem},
    {"Usuario", &TzunEmailSettings::Usuario},
    {"Senha", &TzunEmailSettings::Senha},
    {"CCo", &TzunEmailSettings::CCo},
    {"CC", &TzunEmailSettings::CC}};

TCertificadoKind LerTipoCertificado(const platform::IniFile& ini, std::string_view secao) {
  const auto tipo = ini.Find(secao, "TipoCertificado");
  const std::string nome = platform::ToUpper(tipo.value_or(ini.ReadString(secao, "Repositorio")));
  for (size_t i = 0; i < kTiposDeCertificado.size(); ++i) {
    if (nome == (tipo ? kTiposDeCertificado[i].tipo : kTiposDeCertificado[i].repositorio)) {
      return static_cast<TCertificadoKind>(i);
    }
  }
  return ckFile;
}

std::string CaminhoOuPadrao(std::string_view arquivo) {
  return ResolverCaminho(platform::IsBlank(arquivo) ? TzunNFSeGov::NomeArquivoConfig() : platform::Trim(arquivo));
}

platform::IniFile AbrirConfigINI(std::string_view arquivo, bool criar) {
  const std::string caminho = CaminhoOuPadrao(arquivo);
  if (!criar && !platform::FileExists(caminho)) {
    throw EzunException("Arquivo de configuração \"{}\" não foi encontrado", caminho);
  }
  return platform::IniFile(caminho);
}

// A failure to read the settings is raised again as an EzunNFSeException, and any failure of the load, that one
// included, as the load's own; the error log keeps both.
template <class Corpo>
void AoCarregar(Corpo corpo) {
  try {
    corpo();
  } catch (const std::exception& erro) {
    throw EzunNFSeException("Um problema foi encontrado durante o carregamento do arquivo de configuração: \"{}\"",
                            erro.what());
  }
}

// A production batch must never go to homologation because a value was mistyped: only an absent key takes the default.
TAmbienteKind LerAmbiente(const platform::IniFile& ini, std::string_view secao) {
  const std::optional<std::string> escrito = ini.Find(secao, "Ambiente");
  const std::string valor = escrito ? platform::Trim(*escrito) : "2";
  if (valor == "1") return akProducao;
  if (valor == "2") return akHomologacao;
  throw EzunConfigINIException(
      "O valor \"{}\" de Ambiente, na seção [{}] de nfseConfig.ini, não é um ambiente: use 1 para produção ou 2 "
      "para homologação. Nada foi enviado.",
      *escrito, secao);
}

}  // namespace

std::string TzunNFSeGov::CaminhoArquivoConfig() const {
  return CaminhoOuPadrao(config_ini_ ? config_ini_->Path() : "");
}

void TzunNFSeGov::ComConfigINI(platform::IniFile& ini, void (TzunNFSeGov::*operacao)()) {
  struct FecharConfigINI {
    platform::IniFile*& ini;
    ~FecharConfigINI() { ini = nullptr; }
  } const fechar{config_ini_ = &ini};
  if (secao_config_.empty()) secao_config_ = "NFSE";
  (this->*operacao)();
}

void TzunNFSeGov::LoadConfig(std::string_view arquivo) {
  AoCarregar([&] {
    platform::IniFile ini = AbrirConfigINI(arquivo, /*criar=*/false);
    RelancarComo<EzunNFSeException>([&] { ComConfigINI(ini, &TzunNFSeGov::LerConfiguracoes); });
  });
}

void TzunNFSeGov::LoadConfig(platform::IniFile* ini) {
  AoCarregar([&] {
    if (!ini) {
      throw EzunConfigINIException(
          "Não foi possível carregar as configurações, pois o objeto ConfigINI não foi definido corretamente.");
    }
    RelancarComo<EzunNFSeException>([&] { ComConfigINI(*ini, &TzunNFSeGov::LerConfiguracoes); });
  });
}

void TzunNFSeGov::SaveConfig(std::string_view arquivo) {
  RelancarComo<EzunNFSeException>([&] {
    platform::IniFile ini = AbrirConfigINI(arquivo, /*criar=*/true);
    ComConfigINI(ini, &TzunNFSeGov::GravarConfiguracoes);
    ini.Save(platform::Access::kOwnerOnly);
  });
}

void TzunNFSeGov::SaveConfig(platform::IniFile* ini) {
  RelancarComo<EzunNFSeException>([&] {
    if (!ini) {
      throw EzunConfigINIException(
          "Não foi possível salvar as configurações, pois o objeto ConfigINI não foi definido corretamente.");
    }
    ComConfigINI(*ini, &TzunNFSeGov::GravarConfiguracoes);
  });
}

void TzunNFSeGov::LerConfiguracoes() {
  const platform::IniFile& ini = *config_ini_;
  const auto ler = [&](std::string_view chave, std::string_view padrao = "") {
    return ini.ReadString(secao_config_, chave, padrao);
  };
  tipo_certificado_ = LerTipoCertificado(ini, secao_config_);
  nome_certificado_.SetText(ler("NomeCertificado"));
  pin_code_ = TzunBrunexUtils::DecodificarPin(ler("PINCODE"));
  SetCaminhoCertificado(ler("CaminhoCertificado"));
  senha_certificado_ = ler("SenhaCertificado");
  cnpj_ = ler("CNPJ");
  arquivo_servidores_hom_ = ler("ArquivoServidoresHom");
  arquivo_servidores_prod_ = ler("ArquivoServidoresProd");
  ambiente_ = LerAmbiente(ini, secao_config_);
  SetDiretorioLog(ler("DiretorioLog", "\\Log"));
  validar_esquema_antes_envio_ = ini.ReadBool(secao_config_, "ValidarEsquema", false);
  SetDiretorioTemplates(ler("DiretorioTemplates", "\\Templates"));
  SetDiretorioEsquemas(ler("DiretorioEsquemas", "\\Esquemas"));
  SetDiretorioLogErro(ler("DiretorioLogErro"));
  proxy_ = ler("Proxy");
  usuario_ = ler("Usuario");
  senha_ = ler("Senha");

  for (const auto& [chave, membro] : kTextosDoEmail) email_settings_.*membro = ini.ReadString(kSecaoEmail, chave);
  email_settings_.Porta = ini.ReadInt(kSecaoEmail, "Porta", 0);
  email_settings_.Autenticacao = ini.ReadBool(kSecaoEmail, "Autenticacao", false);
  email_settings_.TimeOut = ini.ReadInt(kSecaoEmail, "TimeOut", 30000);
  email_settings_.IsContentHTML = ini.ReadBool(kSecaoEmail, "IsContentHTML", false);
}

void TzunNFSeGov::GravarConfiguracoes() {
  platform::IniFile& ini = *config_ini_;
  const auto gravar = [&](std::string_view chave, std::string_view valor) {
    ini.WriteString(secao_config_, chave, valor);
  };
  const NomesDoTipo& tipo = kTiposDeCertificado.at(tipo_certificado_);
  gravar("Repositorio", tipo.repositorio);
  // Loading prefers this key, so one that is there must not keep the old kind.
  if (ini.Find(secao_config_, "TipoCertificado")) gravar("TipoCertificado", tipo.tipo);
  gravar("NomeCertificado", platform::ReplaceFirst(nome_certificado_.Text(), "\r\n", ""));
  gravar("PINCODE", TzunBrunexUtils::CodificarPin(pin_code_));
  if (!caminho_certificado_.empty()) {
    gravar("CaminhoCertificado", caminho_certificado_);
    gravar("SenhaCertificado", senha_certificado_);
  }
  gravar("CNPJ", cnpj_);
  gravar("ArquivoServidoresHom", ArquivoServidoresHom());
  gravar("ArquivoServidoresProd", ArquivoServidoresProd());
  ini.WriteInt(secao_config_, "Ambiente", ambiente_ + 1);
  gravar("DiretorioLog", DiretorioLog());
  ini.WriteBool(secao_config_, "ValidarEsquema", validar_esquema_antes_envio_);
  gravar("DiretorioEsquemas", DiretorioEsquemas());
  gravar("DiretorioTemplates", DiretorioTemplates());
  gravar("DiretorioLogErro", DiretorioLogErro());
  gravar("Proxy", proxy_);
  gravar("Usuario", usuario_);
  gravar("Senha", senha_);

  for (const auto& [chave, membro] : kTextosDoEmail) ini.WriteString(kSecaoEmail, chave, email_settings_.*membro);
  ini.WriteInt(kSecaoEmail, "TimeOut", email_settings_.TimeOut);
  ini.WriteBool(kSecaoEmail, "Autenticacao", email_settings_.Autenticacao);
  ini.WriteInt(kSecaoEmail, "Porta", email_settings_.Porta);
  ini.WriteBool(kSecaoEmail, "IsContentHTML", email_settings_.IsContentHTML);
}

}  // namespace nfse
