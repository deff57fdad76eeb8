/*
 * Shows errors in message boxes, with their secrets masked first, and runs the PDF download
 * window, both owned by the window in `dono_`.
 */
#include "app/janelas/DialogosQt.h"

#include "Base/Segredos.h"
#include "app/janelas/DownloadNFSe.h"
#include "platform/text/text.h"

namespace nfse {

void DialogosQt::MostrarErro(const std::string& titulo, const std::string& texto) {
  platform::gui::ShowMessage(platform::gui::Icon::kError, titulo,
                             platform::Join(platform::SplitLines(MascararSegredos(texto)), "\n"), dono_.janela,
                             dono_.janela_host);
}

void DialogosQt::BaixarNFSe(const std::string& link, const std::string& arquivo) {
  // Declared first so that it outlives the download window, which is a temporary.
  const platform::gui::Application aplicacao;
  TfrmDownloadNFSe(dono_).BaixarArquivo(link, arquivo);
}

}  // namespace nfse
