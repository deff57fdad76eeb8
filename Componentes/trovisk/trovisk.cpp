/*
 * Holds the four exported operations, which share one course: parse the request, start the gui
 * Application, lay out the report and send it to a window, a printer or a file. The Application
 * must exist before any Relatorio or Impressora, and its place in each function also makes it
 * outlive them. Failures leave as exceptions, except those met while a preview paints, which are
 * shown in a message.
 */
#include "trovisk/trovisk.h"

#include <fmt/core.h>

#include <QApplication>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "platform/files/files.h"
#include "platform/gui/gui.h"
#include "platform/gui/spooler.h"
#include "trovisk/Editor.h"
#include "trovisk/Pedido.h"
#include "trovisk/Relatorio.h"

namespace trovisk {
namespace {

using platform::gui::Application;

constexpr std::string_view kFormatoPdf = "1";

// Null when there is no such printer.
QPrinterInfo EscolherImpressora(const Pedido& pedido) {
  const std::string nome = pedido.Valor("Impressora");
  return nome.empty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(platform::gui::ToQString(nome));
}

// A printer set up from the request. The copies are held between 1 and 999: "0" gives 1, "5000"
// gives 999, and a text that is no number gives 1.
class Impressora : public QPrinter {
 public:
  explicit Impressora(const Pedido& pedido) : QPrinter(EscolherImpressora(pedido), QPrinter::HighResolution) {
    setPageSize(QPageSize(QPageSize::A4));
    setFullPage(true);
    setCopyCount(
        static_cast<int>(std::clamp<int64_t>(platform::ParseInt(pedido.Valor("QtdeCopias")).value_or(1), 1, 999)));
  }
};

// Why the pages did not reach the printer; empty when they did.
std::string Enviar(Relatorio& relatorio, QPrinter& impressora) {
  std::string falha = fmt::format("Não foi possível imprimir em \"{}\".", impressora.printerName().toStdString());
  if (!relatorio.Imprimir(impressora)) return falha;
  // Only pages that went to a real print queue can be refused by the spooler; output to a file or
  // to the preview's picture skips the question.
  const bool na_fila = impressora.outputFormat() == QPrinter::NativeFormat && impressora.outputFileName().isEmpty() &&
                       impressora.paintEngine()->type() != QPaintEngine::Picture;  // Which a preview paints on.
  const auto recusa = na_fila ? platform::gui::SpoolerRefusal() : std::nullopt;
  return recusa ? falha + " " + *recusa : "";
}

void ExigirTela() {
  if (!platform::gui::AnybodyCanLook()) throw std::runtime_error("Não há uma tela em que mostrar a impressão.");
}

}  // namespace

void Visualizar(const char* configuracao, const char* dados) {
  const Pedido pedido(configuracao, dados);
  const Application aplicacao;
  // The layout comes before the check for a screen, so a fault of the template is reported even
  // where there is no screen.
  Relatorio relatorio(pedido, LerModelo(pedido));
  ExigirTela();
  Impressora impressora(pedido);
  QPrintPreviewDialog janela(&impressora, QApplication::activeWindow());
  janela.setWindowTitle("Visualizar impressão");
  janela.resize(900, 760);
  // The dialog asks for the pages each time it needs them, and again when the user prints; the
  // finished layout is just painted once more. A failure is shown here because an exception must
  // not pass through Qt's event loop. The captured locals outlive exec().
  QObject::connect(&janela, &QPrintPreviewDialog::paintRequested, [&](QPrinter* destino) {
    const std::string falha = Enviar(relatorio, *destino);
    if (!falha.empty()) platform::gui::ShowMessage(platform::gui::Icon::kError, "Impressão", falha, &janela);
  });
  janela.exec();
}

void Imprimir(const char* configuracao, const char* dados) {
  const Pedido pedido(configuracao, dados);
  const Application aplicacao(Application::Use::kPainting);
  Relatorio relatorio(pedido, LerModelo(pedido));
  // QPrinter would silently take another printer, or a file.
  if (EscolherImpressora(pedido).isNull()) {
    const std::string nome = pedido.Valor("Impressora");
    throw std::runtime_error(nome.empty() ? "Não há uma impressora padrão."
                                          : fmt::format("Impressora \"{}\" não encontrada.", nome));
  }
  Impressora impressora(pedido);
  if (const std::string falha = Enviar(relatorio, impressora); !falha.empty()) throw std::runtime_error(falha);
}

void Editar(const char* configuracao, const char* dados) {
  const Pedido pedido(configuracao, dados);
  const Application aplicacao;
  ExigirTela();
  Impressora impressora(pedido);
  Editor(pedido, impressora, QApplication::activeWindow()).exec();
}

void Exportar(const char* configuracao, const char* dados) {
  const Pedido pedido(configuracao, dados);
  const std::string formato = pedido.Valor("FormatoExportacao");
  // No format at all counts as PDF. This and the target's name are checked before the layout, so a
  // bad request costs no rendering.
  if (!formato.empty() && formato != kFormatoPdf) {
    throw std::runtime_error(fmt::format("Formato de exportação não suportado: {}. Use 1 (PDF).", formato));
  }
  const std::string arquivo = pedido.Valor("SalvarComo");
  if (arquivo.empty()) throw std::runtime_error("O arquivo de destino da exportação não foi informado.");

  const Application aplicacao(Application::Use::kPainting);
  // A PDF can be made again from the stored note, so a batch does not wait for the disk after each.
  platform::ReplaceFile(arquivo, Relatorio(pedido, LerModelo(pedido)).Pdf(), platform::Access::kDefault,
                        platform::Durability::kCached);
}

}  // namespace trovisk
