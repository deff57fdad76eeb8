// A read-only text view that lays its text out only when it is looked at: a large batch is megabytes on one line, and
// most runs end without anybody opening its tab.
#pragma once

#include <QPlainTextEdit>
#include <optional>
#include <string>

namespace nfse {

class VisorDeTexto : public QPlainTextEdit {
 public:
  explicit VisorDeTexto(QWidget* pai);

  void Exibir(std::string texto, const QColor& cor = Qt::blue);

 private:
  void showEvent(QShowEvent* evento) override;
  void Atualizar();

  std::optional<std::string> pendente_;
};

}  // namespace nfse
