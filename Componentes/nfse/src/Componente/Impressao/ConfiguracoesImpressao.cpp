/*
 * Writes the print settings as text for the print library and reduces the four print modes to the
 * two words that name them.
 */
#include "Componente/Impressao/ConfiguracoesImpressao.h"

#include <fmt/core.h>

#include "platform/files/files.h"

namespace nfse {

std::string_view NomeModoImpressao(TzunModoImpressaoNFSe modo) {
  return modo == smiRPS || modo == printRPS ? "RPS" : "NFSe";
}

std::string TConfiguracoesImpressao::TextoConfiguracao() const {
  using platform::ResolvePath;
  // The mode goes out as its position in the enum: smiNFSe gives "ModoImpressao=1". Reordering the
  // enum would change this text.
  return fmt::format(
      "ArquivoRtm={}\r\nQtdeCopias={}\r\nArquivoMunicipios={}\r\nDiretorioImagens={}\r\nModoImpressao={}\r\n"
      "LogotipoEmitente={}\r\nBrasaoMunicipio={}\r\nFormatoExportacao={}\r\n",
      ResolvePath(ArquivoRtm), QtdeCopias, ResolvePath(ArquivoMunicipios), ResolvePath(DiretorioImagens),
      static_cast<int>(ModoImpressao), ResolvePath(LogotipoEmitente), ResolvePath(BrasaoMunicipio), FormatoExportacao);
}

}  // namespace nfse
