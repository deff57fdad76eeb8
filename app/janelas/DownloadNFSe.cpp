/*
 * Downloads a PDF to a given path while a small modal window shows the progress. The transfer runs
 * on the calling thread, and its progress callback both moves the bar and lets Qt handle clicks.
 * Cancelling only sets a flag, which the callback reports back to the transfer. With nobody to
 * look, the same transfer runs without showing the window.
 */
#include "app/janelas/DownloadNFSe.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "Base/Segredos.h"
#include "Base/zunNFSeException.h"
#include "platform/net/http.h"
#include "platform/text/text.h"

namespace nfse {

TfrmDownloadNFSe::TfrmDownloadNFSe(const Dono& dono)
    : QDialog(dono.janela), progresso_(CriarComNome<QProgressBar>("pbProgresso", this)) {
  setObjectName("frmDownloadNFSe");
  setWindowTitle("Download NFSe");
  // A fixed frame with the system menu and its close box only, which cancels like the button.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setModal(true);
  progresso_->setMinimumWidth(360);
  progresso_->setValue(0);
  auto* cancela = CriarComNome<QPushButton>("btnFinal", "&Cancela", this);
  connect(cancela, &QPushButton::clicked, this, &TfrmDownloadNFSe::reject);

  auto* coluna = Criar<QVBoxLayout>(this);
  coluna->setSizeConstraint(QLayout::SetFixedSize);
  coluna->addWidget(progresso_);
  coluna->addWidget(cancela, 0, Qt::AlignHCenter);
  // Without a Qt parent, the host's own window is the one this dialog must stay in front of.
  if (!dono.janela) platform::gui::SetTransientParent(*this, dono.janela_host);
  adjustSize();
  move(screen()->availableGeometry().center() - rect().center());
}

void TfrmDownloadNFSe::BaixarArquivo(const std::string& link, const std::string& arquivo_destino) {
  if (link.empty()) throw platform::net::Error("A NFSe não traz um endereço https para o seu PDF.");
  const bool visivel = platform::gui::AnybodyCanLook();
  if (visivel) show();

  const auto acompanhar = [&](int64_t recebido, int64_t total) {
    // An unknown total leaves the bar at 0; 1 byte of 3 gives lrint(33.3) = 33.
    const double fracao = total > 0 ? static_cast<double>(recebido) / static_cast<double>(total) : 0;
    progresso_->setValue(static_cast<int>(std::lrint(100 * fracao)));
    // Clicks are handled here, so a cancel takes effect in the very callback that processes it:
    // `cancelado_` is read on the next line.
    if (visivel) QCoreApplication::processEvents();
    return !cancelado_;
  };
  try {
    platform::net::Download({.url = link,
                             .path = arquivo_destino,
                             .headers = {{"Accept", "text/html, */*"},
                                         {"Content-Type", "text/html"},
                                         {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}},
                             .expected_header = "%PDF",
                             .progress = acompanhar});
  } catch (const platform::net::NotTheFile& pagina) {
    // The portal's page is the municipality's words, of which a short part is quoted.
    constexpr size_t kCitado = 300;
    // With no text to quote, the original exception says more than an empty quotation would.
    if (pagina.Shown().empty()) throw;
    throw EzunException(Mensagem("O servidor não enviou o arquivo esperado, mas: ") +
                        TextoDoMunicipio{pagina.Shown(), kCitado} +
                        (platform::Length(pagina.Shown()) > kCitado ? "…" : ""));
  }
  if (!visivel) return;

  progresso_->setValue(100);
  // Keeps the full bar on the screen for half a second. The file is already complete, so a cancel
  // during this pause changes nothing.
  QEventLoop pausa;
  QTimer::singleShot(500, &pausa, &QEventLoop::quit);
  pausa.exec();
}

}  // namespace nfse
