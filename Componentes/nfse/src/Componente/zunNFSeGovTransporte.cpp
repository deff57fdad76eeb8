// TzunNFSeGov: what goes through the transport library, that is certificates, validation and e-mail.

#include "Base/zunNFSeException.h"
#include "Base/zunNFSeXmlUtils.h"
#include "Componente/zunNFSeGov.h"
#include "brunex/zunBrunex.h"
#include "brunex/zunBrunexUtils.h"

namespace nfse {

TzunBrunex& TzunNFSeGov::ObterBrunex() {
  if (!brunex_) {
    brunex_ = std::make_unique<TzunBrunex>();
    brunex_->OnCheckCertificate = [this](const std::string& nome) { DispararOnCheckCertificate(nome); };
    brunex_->TipoDocumento = "NFSE";
    conexao_segura_ = true;
    tipo_certificado_ = ckFile;
  }
  AplicarConfiguracoesBrunex();
  return *brunex_;
}

void TzunNFSeGov::DispararOnCheckCertificate(std::string nome) const {
  if (OnCheckCertificate) OnCheckCertificate(nome);
}

void TzunNFSeGov::AplicarConfiguracoesBrunex() {
  TzunBrunexCertificado& certificado = brunex_->Certificado;
  certificado.PinCode = pin_code_;
  certificado.TipoCertificado = tipo_certificado_;
  certificado.NomeCertificado = nome_certificado_.Text();
  if (!caminho_certificado_.empty()) certificado.CaminhoCertificado = caminho_certificado_;
  if (!senha_certificado_.empty()) certificado.SenhaCertificado = senha_certificado_;

  TzunBrunexConexao& conexao = brunex_->Conexao;
  conexao.Proxy = proxy_;
  conexao.Usuario = usuario_;
  conexao.Senha = senha_;
  conexao.IgnoreInvalidCertificates = ignore_invalid_certificates_;
  conexao.ConexaoSegura = conexao_segura_;
  conexao.TimeOut = time_out_;

  brunex_->Assinatura.ArquivoElementosPermitidos = elementos_permitidos_;
}

TzunBrunexUtils& TzunNFSeGov::ObterBrunexUtils() {
  if (!brunex_utils_) brunex_utils_ = std::make_unique<TzunBrunexUtils>();
  return *brunex_utils_;
}

void TzunNFSeGov::SetCaminhoCertificado(std::string_view caminho) {
  if (caminho.empty()) return;
  if (!platform::FileExists(caminho)) throw EzunNFSeFileNotFoundException("Caminho do certificado não existe");
  caminho_certificado_ = caminho;
  nome_certificado_.Clear();
}

void TzunNFSeGov::PrepararCertificado() {
  if (platform::IsBlank(nome_certificado_.Text()) && caminho_certificado_.empty()) return;
  RelancarComo<EzunCertStoreException>([&] { ObterBrunex().PrepararCertificado(); });
}

void TzunNFSeGov::ListarCertificados(std::vector<std::string>* lista) {
  if (!lista) throw EzunNFSeCheckParams("A lista do certificado não foi instanciada. ");
  *lista = RelancarComo<EzunCertStoreException>([&] { return ObterBrunex().ListarCertificados(); });
}

platform::DateTime TzunNFSeGov::ValidadeCertificado() {
  return RelancarComo<EzunCertStoreException>([&] { return ObterBrunex().ValidadeCertificado(); });
}

bool TzunNFSeGov::VerificarCertificado(std::string_view nome) {
  return RelancarComo<EzunCertStoreException>([&] { return ObterBrunex().VerificarCertificado(nome); });
}

void TzunNFSeGov::Validar(const std::function<std::string()>& validacao) {
  try {
    erros_validador_ = platform::SplitLines(validacao());
  } catch (const std::exception& erro) {
    erros_validador_ = platform::SplitLines(erro.what());
    throw EzunSchemaValidationException(erro.what());
  }
}

void TzunNFSeGov::ValidarEsquemas(const std::string& xml) {
  if (!validar_esquema_antes_envio_) return;
  Validar([&] { return ObterBrunexUtils().ValidarXmlPorDiretorio(xml, DiretorioEsquemasEmUso()); });
}

void TzunNFSeGov::ValidarXmlArquivoXsd(const std::string& xml, const std::string& arquivo_xsd) {
  if (!validar_esquema_antes_envio_) return;
  Validar([&] {
    const std::string uri(TzunXPath(xml).NoRaiz().NamespaceUri());
    if (uri.empty()) throw EzunNFSeOperacaoIndisponivelException("Operação não suportada para o padrão atual");
    return ObterBrunexUtils().ValidarXmlPorArquivo(xml, uri, arquivo_xsd);
  });
  if (!erros_validador_.empty()) throw EzunSchemaValidationException(platform::Join(erros_validador_, "\r\n"));
}

bool TzunNFSeGov::EnviarEmail(const std::string& destinatarios, const std::vector<std::string>& anexos) {
  TzunBrunex& brunex = ObterBrunex();
  const TzunEmailSettings& email = email_settings_;
  brunex.Email = {.ServidorSmtp = email.ServidorSmtp,
                  .Porta = email.Porta,
                  .Autenticacao = email.Autenticacao,
                  .Usuario = email.Usuario,
                  .Senha = email.Senha,
                  .TimeOut = email.TimeOut,
                  .EmailRemetente = email.EmailRemetente,
                  .CC = email.CC,
                  .CCo = email.CCo,
                  .Assunto = email.Assunto,
                  .Mensagem = email.Mensagem,
                  .IsContentHTML = email.IsContentHTML};
  brunex.EnviarEmail(destinatarios, platform::Join(anexos, "\r\n"));
  return true;
}

}  // namespace nfse
