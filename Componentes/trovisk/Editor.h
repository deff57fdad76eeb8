// The window in which a template is edited: its text on the left, the request's pages on the right.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "trovisk/Pedido.h"
#include "trovisk/Relatorio.h"

namespace trovisk {

class Editor : public QDialog {
 public:
  // A broken template opens too, with its fault shown below the text.
  Editor(const Pedido& pedido, QPrinter& impressora, QWidget* pai);

  // Asks before losing changes.
  void reject() override;

 private:
  void Atualizar();
  bool Salvar();

  const Pedido& pedido_;
  std::unique_ptr<Relatorio> relatorio_;  // Of the last text that was sound.
  QVBoxLayout coluna_{this};
  QSplitter divisor_;
  QPlainTextEdit texto_;
  QPrintPreviewWidget previa_;
  QLabel erro_;
  QDialogButtonBox botoes_;
  QTimer pausa_;
};

}  // namespace trovisk
