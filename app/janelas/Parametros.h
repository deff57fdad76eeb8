// The window in which the user edits the four parameter strings.
#pragma once

#include <QDialog>
#include <utility>
#include <vector>

#include "app/execucao/ParametrosDoHost.h"

class QLineEdit;

namespace nfse {

class TfrmParametros : public QDialog {
 public:
  explicit TfrmParametros(QWidget* dona);

  // Copy the four strings into the boxes, and out of them.
  void Preencher(const Parametros& parametros);
  void Recolher(Parametros& parametros) const;

 private:
  std::vector<std::pair<QLineEdit*, std::string Parametros::*>> caixas_;
};

}  // namespace nfse
