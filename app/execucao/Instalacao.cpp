/*
 * Builds the paths of a batch's files under NFSe\Engine\PadraoTx2 and reads or changes the NFSE
 * section of nfseConfig.ini. Each function that needs a key opens its own IniFile, so no settings
 * are shared in memory between calls.
 */
#include "app/execucao/Instalacao.h"

#include <fmt/core.h>

#include "Componente/zunNFSe.h"
#include "platform/files/files.h"
#include "platform/files/ini_file.h"

namespace nfse {
namespace {

constexpr std::string_view kConfiguracao = "nfseConfig.ini";
constexpr std::string_view kSecao = "NFSE";
constexpr std::string_view kChaveCertificado = "NomeCertificado";

std::string NaPastaTx2(const std::string& nome) { return platform::ResolvePath("NFSe\\Engine\\PadraoTx2\\" + nome); }

}  // namespace

std::string ArquivoTx2(int64_t lote) { return NaPastaTx2(fmt::format("Lote{}.tx2", lote)); }

// The note's number passes through PlainName before it enters the file name. Batch 12 with note
// 345 gives Lote12\NFSe_345.pdf below the TX2 folder.
std::string ArquivoPdf(int64_t lote, std::string_view numero_nfse) {
  return NaPastaTx2(fmt::format("Lote{}\\", lote)) + fmt::format("NFSe_{}.pdf", platform::PlainName(numero_nfse));
}

std::string ArquivoLogotipo(std::string_view extensao) {
  return NaPastaTx2(platform::PlainName(fmt::format("Logo{}", extensao)));
}

std::string CertificadoLembrado() { return platform::IniFile(kConfiguracao).ReadString(kSecao, kChaveCertificado); }

std::string OndeSeBuscamCertificados() {
  const std::string modulo = platform::IniFile(kConfiguracao).ReadString(kSecao, "ModuloPkcs11");
  return fmt::format("na pasta \"{}\"{}", platform::ResolvePath("Certificados\\"),
                     modulo.empty() ? "" : fmt::format(" e nos cartões ou tokens do módulo \"{}\"", modulo));
}

// Returns before writing when the name is already the stored one, so repeated use of one
// certificate does not rewrite the file. A save restricts the file to its owner.
void LembrarCertificado(const std::string& nome) {
  platform::IniFile ini(kConfiguracao);
  if (ini.ReadString(kSecao, kChaveCertificado) == nome) return;
  ini.WriteString(kSecao, kChaveCertificado, nome);
  ini.Save(platform::Access::kOwnerOnly);
}

void CarregarConfiguracaoDoComponente(TzunNFSe& nfse) {
  nfse.ConfiguracoesImpressao().DiretorioImagens = "Templates\\Impressao\\";
  nfse.LoadConfig("");
}

// An absent marker must stay empty here, since Marcador::PresenteEm relies on that to match
// nothing.
Marcadores Marcadores::Ler() {
  const platform::IniFile ini(kConfiguracao);
  return {.fabricante = {ini.ReadString(kSecao, "MarcadorFabricante")},
          .sigiss = {ini.ReadString(kSecao, "MarcadorSigiss")},
          .simpliss = {ini.ReadString(kSecao, "MarcadorSimpliss")}};
}

}  // namespace nfse
