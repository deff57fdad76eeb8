/*
 * Edits a template's text with a print preview beside it. Typing restarts a timer, the timer runs
 * Atualizar, and a template that builds replaces relatorio_, from which the preview paints. A
 * failure is shown in the label and leaves the last sound report in place.
 */
#include "trovisk/Editor.h"

#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>

#include "platform/files/files.h"
#include "platform/gui/gui.h"

namespace trovisk {

using platform::gui::ToQString;

// Keeps a reference to `pedido` and a pointer to `impressora`, so both must outlive the window.
Editor::Editor(const Pedido& pedido, QPrinter& impressora, QWidget* pai)
    : QDialog(pai), pedido_(pedido), previa_(&impressora) {
  setWindowTitle(ToQString(platform::NameOf(pedido.Valor("ArquivoRtm")) + "[*] - Modelo de impressão"));
  resize(1200, 760);

  texto_.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  texto_.setPlainText(ToQString(LerModelo(pedido)));
  previa_.fitToWidth();
  erro_.setTextFormat(Qt::PlainText);
  erro_.setStyleSheet("color: #b00020");
  botoes_.addButton("&Salvar", QDialogButtonBox::AcceptRole)->setShortcut(QKeySequence::Save);
  botoes_.addButton("&Fechar", QDialogButtonBox::RejectRole);
  pausa_.setSingleShot(true);
  pausa_.setInterval(300);

  divisor_.addWidget(&texto_);
  divisor_.addWidget(&previa_);
  divisor_.setSizes({1, 1});
  coluna_.addWidget(&divisor_, 1);
  coluna_.addWidget(&erro_);
  coluna_.addWidget(&botoes_);

  // Changes at 0 and 200 ms give one update, at 500 ms. Connected after setPlainText, so that
  // loading the template does not start the timer.
  connect(&texto_, &QPlainTextEdit::textChanged, &pausa_, qOverload<>(&QTimer::start));
  connect(&texto_, &QPlainTextEdit::modificationChanged, this, &QWidget::setWindowModified);
  connect(&pausa_, &QTimer::timeout, this, &Editor::Atualizar);
  connect(&botoes_, &QDialogButtonBox::accepted, this, &Editor::Salvar);
  connect(&botoes_, &QDialogButtonBox::rejected, this, &Editor::reject);
  connect(&previa_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* destino) {
    // There is no report yet when the template was broken from the start.
    if (relatorio_) relatorio_->Imprimir(*destino);
  });
  Atualizar();
}

void Editor::reject() {
  if (texto_.document()->isModified()) {
    QMessageBox pergunta(QMessageBox::Question, "Modelo de impressão", "Salvar as alterações?", {}, this);
    const QPushButton* salvar = pergunta.addButton("&Salvar", QMessageBox::AcceptRole);
    const QPushButton* descartar = pergunta.addButton("&Descartar", QMessageBox::DestructiveRole);
    pergunta.addButton("&Cancelar", QMessageBox::RejectRole);
    pergunta.exec();
    // The window stays open when saving fails, and on any other answer but Descartar.
    if (pergunta.clickedButton() == salvar ? !Salvar() : pergunta.clickedButton() != descartar) return;
  }
  QDialog::reject();
}

void Editor::Atualizar() {
  try {
    relatorio_ = std::make_unique<Relatorio>(pedido_, texto_.toPlainText().toStdString());
    erro_.clear();
    previa_.updatePreview();
  } catch (const std::exception& falha) {
    erro_.setText(falha.what());
  }
}

bool Editor::Salvar() {
  try {
    platform::ReplaceFile(platform::ResolvePath(pedido_.Valor("ArquivoRtm")), texto_.toPlainText().toStdString());
    // Reached only once the file is written, so a failed save leaves the text marked as modified
    // and reject() asks again.
    texto_.document()->setModified(false);
    return true;
  } catch (const platform::FileError& falha) {
    erro_.setText(falha.what());
    return false;
  }
}

}  // namespace trovisk
