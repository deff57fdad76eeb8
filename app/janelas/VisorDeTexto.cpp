#include "app/janelas/VisorDeTexto.h"

#include "platform/gui/gui.h"

namespace nfse {

VisorDeTexto::VisorDeTexto(QWidget* pai) : QPlainTextEdit(pai) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setLineWrapMode(NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void VisorDeTexto::Exibir(std::string texto, const QColor& cor) {
  // The background is set too, since the colour would not be legible on a dark theme's.
  QPalette cores = palette();
  cores.setColor(QPalette::Text, cor);
  cores.setColor(QPalette::Base, Qt::white);
  setPalette(cores);
  pendente_ = std::move(texto);
  if (isVisible()) Atualizar();
}

void VisorDeTexto::showEvent(QShowEvent* evento) {
  Atualizar();
  QPlainTextEdit::showEvent(evento);
}

void VisorDeTexto::Atualizar() {
  if (pendente_) setPlainText(platform::gui::ToQString(*pendente_));
  pendente_.reset();
}

}  // namespace nfse
