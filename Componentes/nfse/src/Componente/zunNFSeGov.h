// The configuration base of the NFSe component: environment, certificate, folders, INI files and e-mail, with the log
// writer and the transport objects that everything above it uses. It knows no municipality's service.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Componente/zunNFSeTypes.h"
#include "platform/files/ini_file.h"
#include "platform/text/date_time.h"
#include "platform/text/text.h"

namespace nfse {

class TzunBrunex;
class TzunBrunexUtils;

class TzunNFSeGov {
 public:
  // Municipality keys with their IBGE codes, and aliases with the key they stand for.
  using TabelaDeLocais = std::map<std::string, std::string, platform::LessIgnoreCase>;

  virtual ~TzunNFSeGov();
  TzunNFSeGov(const TzunNFSeGov&) = delete;
  TzunNFSeGov& operator=(const TzunNFSeGov&) = delete;

  // ---- The issuer and its municipality

  const std::string& CNPJ() const { return cnpj_; }
  void SetCNPJ(std::string_view cnpj) { cnpj_ = cnpj; }
  TAmbienteKind Ambiente() const { return ambiente_; }
  void SetAmbiente(TAmbienteKind ambiente) { ambiente_ = ambiente; }
  const std::string& Cidade() const { return cidade_; }
  // Takes a key of Locais() in any case, and for an alias the key it stands for. An empty name changes nothing; an
  // unknown one throws EzunException.
  void SetCidade(std::string_view cidade);
  TabelaDeLocais& Locais() { return locais_; }
  const TabelaDeLocais& Locais() const { return locais_; }

  // ---- Files and folders. A relative name lies under the host executable's folder.

  std::string ArquivoServidoresProd() const;
  void SetArquivoServidoresProd(std::string_view arquivo) { arquivo_servidores_prod_ = arquivo; }
  std::string ArquivoServidoresHom() const;
  void SetArquivoServidoresHom(std::string_view arquivo) { arquivo_servidores_hom_ = arquivo; }
  std::string DiretorioEsquemas() const;
  void SetDiretorioEsquemas(std::string_view diretorio);
  std::string DiretorioTemplates() const;
  void SetDiretorioTemplates(std::string_view diretorio);
  std::string DiretorioLog() const;
  void SetDiretorioLog(std::string_view diretorio);
  // Both create the folder. The last one set is where every component of the process writes "nfse_exception.log".
  std::string DiretorioLogErro() const;
  void SetDiretorioLogErro(std::string_view diretorio);

  // The servers file of the current environment. Throws EzunNFSeFileNotFoundException.
  const platform::IniFile& ServidoresINI();

  // ---- The configuration file. Loading keeps what it has read before a failure, which is an EzunNFSeException.

  const std::string& SecaoConfig() const { return secao_config_; }
  void SetSecaoConfig(std::string_view secao) { secao_config_ = secao; }
  static std::string NomeArquivoConfig() { return "nfseConfig.ini"; }
  // The file being loaded or saved, else NomeArquivoConfig() beside the host executable, which an empty name also
  // means.
  std::string CaminhoArquivoConfig() const;
  void LoadConfig(std::string_view arquivo = "");
  void LoadConfig(platform::IniFile* ini);
  void SaveConfig(std::string_view arquivo = "");
  // Writes into the object, which its owner saves.
  void SaveConfig(platform::IniFile* ini);

  // ---- The connection

  bool ConexaoSegura() const { return conexao_segura_; }
  void SetConexaoSegura(bool segura) { conexao_segura_ = segura; }
  bool IgnoreInvalidCertificates() const { return ignore_invalid_certificates_; }
  void SetIgnoreInvalidCertificates(bool ignorar) { ignore_invalid_certificates_ = ignorar; }
  // In milliseconds; 0 means two minutes.
  int TimeOut() const { return time_out_; }
  void SetTimeOut(int milissegundos) { time_out_ = milissegundos; }
  const std::string& Proxy() const { return proxy_; }
  void SetProxy(std::string_view proxy) { proxy_ = proxy; }
  // The proxy's user and password.
  const std::string& Usuario() const { return usuario_; }
  void SetUsuario(std::string_view usuario) { usuario_ = usuario; }
  const std::string& Senha() const { return senha_; }
  void SetSenha(std::string_view senha) { senha_ = senha; }

  // The transport object, with the current settings pushed to it.
  TzunBrunex& ObterBrunex();
  TzunBrunexUtils& ObterBrunexUtils();

  // ---- The certificate, chosen by name or by file. Its operations throw EzunCertStoreException.

  TzunCertStrings& NomeCertificado() { return nome_certificado_; }
  const std::string& CaminhoCertificado() const { return caminho_certificado_; }
  // Empties NomeCertificado(). An empty path changes nothing; a missing file throws EzunNFSeFileNotFoundException.
  void SetCaminhoCertificado(std::string_view caminho);
  const std::string& SenhaCertificado() const { return senha_certificado_; }
  void SetSenhaCertificado(std::string_view senha) { senha_certificado_ = senha; }
  const std::string& PinCode() const { return pin_code_; }
  void SetPinCode(std::string_view pin) { pin_code_ = pin; }
  TCertificadoKind TipoCertificado() const { return tipo_certificado_; }
  void SetTipoCertificado(TCertificadoKind tipo) { tipo_certificado_ = tipo; }

  // Opens the chosen certificate for signing and for TLS; does nothing when none is chosen.
  void PrepararCertificado();
  // Replaces the list's content by the names in the store.
  void ListarCertificados(std::vector<std::string>* lista);
  platform::DateTime ValidadeCertificado();
  bool VerificarCertificado(std::string_view nome);

  std::function<void(std::string& nome)> OnCheckCertificate;

  // ---- Validation, which does nothing unless ValidarEsquemaAntesEnvio() is on

  bool ValidarEsquemaAntesEnvio() const { return validar_esquema_antes_envio_; }
  void SetValidarEsquemaAntesEnvio(bool validar) { validar_esquema_antes_envio_ = validar; }
  // The errors of the last validation.
  std::vector<std::string>& ErrosValidador() { return erros_validador_; }
  // Against the schemas in DiretorioEsquemasEmUso(). An invalid document only fills ErrosValidador().
  void ValidarEsquemas(const std::string& xml);
  // Against one file. An invalid document also throws EzunSchemaValidationException.
  void ValidarXmlArquivoXsd(const std::string& xml, const std::string& arquivo_xsd);

  // ---- Logs, templates and e-mail

  // Writes `aConteudo`, with its passwords masked, to the log folder and reports the file through OnLog. Without
  // `aNomeArquivo` the file is a new one, named by the time, `aID` and `aNome`. Throws EzunLogException.
  void GravarLog(std::string_view aConteudo, const std::string& aNome, const std::string& aID,
                 std::string_view aNomeArquivo = "");
  // The full path of the last log written.
  const std::string& UltimoArquivoLog() const { return ultimo_arquivo_log_; }

  TOnLogEvent OnLog;
  // Called with a warning that the host should record, such as a request about to go to an address without TLS.
  std::function<void(const std::string& aviso)> OnAviso;

  // The text of a template file, or of its "custom." variant. Throws EzunTemplateNotFoundException.
  virtual std::string CarregarTemplate(std::string_view arquivo);

  TzunEmailSettings& EmailSettings() { return email_settings_; }
  // Sends the message of EmailSettings(). True when it returns.
  bool EnviarEmail(const std::string& destinatarios, const std::vector<std::string>& anexos);

 protected:
  TzunNFSeGov();

  // The open configuration file; null except during a load or a save.
  platform::IniFile* ConfigINI() const { return config_ini_; }
  virtual void LerConfiguracoes();
  virtual void GravarConfiguracoes();
  // The part of DiretorioEsquemas() that applies: many providers have different schemas for one namespace.
  virtual std::string DiretorioEsquemasEmUso() = 0;

 private:
  void CarregarTabelaMunicipios();
  void SelecionarServidoresINI();
  void AbrirServidoresINI(std::string_view nome);
  // Runs the operation with `ini` as ConfigINI().
  void ComConfigINI(platform::IniFile& ini, void (TzunNFSeGov::*operacao)());
  void DispararOnLog(const std::string& aNome, const std::string& aID, const std::string& aFileName);
  void DispararOnCheckCertificate(std::string nome) const;
  void AplicarConfiguracoesBrunex();
  void Validar(const std::function<std::string()>& validacao);

  std::string cnpj_;
  TAmbienteKind ambiente_ = akProducao;
  std::string cidade_;
  TabelaDeLocais locais_;

  std::string arquivo_servidores_prod_;
  std::string arquivo_servidores_hom_;
  std::string diretorio_esquemas_;
  std::string elementos_permitidos_ = "Templates\\ElementosPermitidos.bin";
  std::string diretorio_log_;
  std::string diretorio_log_erro_;
  platform::IniCache servidores_ini_;
  std::string secao_config_ = "NFSE";
  platform::IniFile* config_ini_ = nullptr;

  bool conexao_segura_ = false;
  bool ignore_invalid_certificates_ = false;
  int time_out_ = 0;
  std::string proxy_;
  std::string usuario_;
  std::string senha_;
  std::unique_ptr<TzunBrunex> brunex_;
  std::unique_ptr<TzunBrunexUtils> brunex_utils_;

  TzunCertStrings nome_certificado_;
  std::string caminho_certificado_;
  std::string senha_certificado_;
  std::string pin_code_;
  TCertificadoKind tipo_certificado_ = ckMemory;

  bool validar_esquema_antes_envio_ = false;
  std::vector<std::string> erros_validador_;
  std::string ultimo_arquivo_log_;
  TzunEmailSettings email_settings_;
};

}  // namespace nfse
