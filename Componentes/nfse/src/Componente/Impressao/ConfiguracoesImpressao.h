// The component's print settings, and the text in which the print library receives them.
#pragma once

#include <string>
#include <string_view>

namespace nfse {

// What is printed. The register-XML commands serve only printRPS and printNFSe.
enum TzunModoImpressaoNFSe { smiRPS, smiNFSe, printRPS, printNFSe };

// "RPS" or "NFSe".
std::string_view NomeModoImpressao(TzunModoImpressaoNFSe modo);

inline constexpr int kFormatoPdf = 1;

struct TConfiguracoesImpressao {
  std::string ArquivoRtm;  // The layout; chosen per call when empty.
  std::string ArquivoMunicipios = "Templates\\Impressao\\municipios.txt";
  std::string DiretorioImagens = "Templates\\Impressao";
  int QtdeCopias = 1;
  TzunModoImpressaoNFSe ModoImpressao = smiNFSe;
  std::string BrasaoMunicipio;
  std::string LogotipoEmitente;
  std::string LineDelimiter = "|";  // Stands for a line break in TX2 texts and in the print data.
  int FormatoExportacao = kFormatoPdf;

  // Name=value lines ended by CR LF, with every path resolved.
  std::string TextoConfiguracao() const;
};

}  // namespace nfse
