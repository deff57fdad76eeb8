// What lies beside the host's executable: the batches' files and the application's keys in nfseConfig.ini.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nfse {

class TzunNFSe;

std::string ArquivoTx2(int64_t lote);
std::string ArquivoPdf(int64_t lote, std::string_view numero_nfse);
std::string ArquivoLogotipo(std::string_view extensao);

// The certificate last used, by name.
std::string CertificadoLembrado();
// Where certificates are sought, for a message: the folder, and the PKCS #11 module when one is named.
std::string OndeSeBuscamCertificados();
void LembrarCertificado(const std::string& nome);

// Loads the component's settings from nfseConfig.ini.
void CarregarConfiguracaoDoComponente(TzunNFSe& nfse);

// A configured text by which a note's origin is told. One that is not set matches nothing.
struct Marcador {
  bool PresenteEm(std::string_view xml) const { return !texto.empty() && xml.find(texto) != xml.npos; }

  std::string texto;
};

struct Marcadores {
  static Marcadores Ler();

  Marcador fabricante;  // The web address of the host's maker, whose notes lack the fields of the printout.
  Marcador sigiss;      // The domains of the two portals that render their own PDFs.
  Marcador simpliss;
};

}  // namespace nfse
