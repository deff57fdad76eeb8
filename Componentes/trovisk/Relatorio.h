// The A4 pages of a request, laid out once and painted on a PDF, a printer or a preview. Needs a gui::Application.
#pragma once

#include <QTextDocument>
#include <deque>
#include <string>
#include <string_view>

#include "trovisk/Pedido.h"

class QPagedPaintDevice;
class QPrinter;

namespace trovisk {

// The text of the request's template. Throws std::runtime_error when the file is missing.
std::string LerModelo(const Pedido& pedido);

class Relatorio {
 public:
  // Throws ECodeError.
  Relatorio(const Pedido& pedido, std::string_view texto_do_modelo);

  std::string Pdf();
  // Paints the printer's range of pages. False when the printer cannot be used.
  bool Imprimir(QPrinter& impressora);

 private:
  // `ultima` 0 means all pages.
  bool Pintar(QPagedPaintDevice& destino, int primeira, int ultima);

  std::deque<QTextDocument> documentos_;  // One for each record.
};

}  // namespace trovisk
