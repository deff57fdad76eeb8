// The window that fetches a provider's own PDF, with a progress bar and a cancel button.
#pragma once

#include <QDialog>
#include <string>

#include "app/janelas/Widgets.h"

class QProgressBar;

namespace nfse {

class TfrmDownloadNFSe : public QDialog {
 public:
  explicit TfrmDownloadNFSe(const Dono& dono);

  // Shows the window until the transfer ends. Only HTTPS is followed. Throws, leaving the file as it was, when the
  // transfer fails or the user cancels it.
  void BaixarArquivo(const std::string& link, const std::string& arquivo_destino);

 private:
  void reject() override { cancelado_ = true; }

  QProgressBar* progresso_;
  bool cancelado_ = false;
};

}  // namespace nfse
