/*
 * Edits four of the strings in Parametros, each in its own box. The constructor pairs every box
 * with a pointer to the member it edits, and both copying methods walk these pairs. Call
 * `Preencher` before the window is shown; closing it copies nothing, and the boxes keep their text
 * until `Recolher` reads them.
 */
#include "app/janelas/Parametros.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/janelas/Widgets.h"

namespace nfse {

TfrmParametros::TfrmParametros(QWidget* dona) : QDialog(dona) {
  setObjectName("frmParametros");
  setWindowTitle("Parametros");
  auto* coluna = Criar<QVBoxLayout>(this);
  coluna->setSizeConstraint(QLayout::SetFixedSize);

  // Adding a parameter takes one more call of this lambda; the copying methods then include it by
  // themselves.
  const auto caixa = [&](const char* nome, const char* legenda, std::string Parametros::*valor) {
    auto* edicao = CriarComNome<QLineEdit>(nome, this);
    edicao->setMinimumWidth(520);
    coluna->addWidget(Criar<QLabel>(legenda, this));
    coluna->addWidget(edicao);
    caixas_.emplace_back(edicao, valor);
  };
  caixa("edtParTx2ToXML", "Parametro Conversao ( Tx2 para XML )", &Parametros::Tx2ParaXml);
  caixa("edtEnvio", "Parametro Envio", &Parametros::Envio);
  caixa("edtConsultarLote", "Parametro Consultar Lote", &Parametros::ConsultarLote);
  caixa("edtCancelamento", "Parametro Cancelamento", &Parametros::Cancelamento);

  auto* ok = CriarComNome<QPushButton>("btnOk", "&OK", this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  coluna->addWidget(ok, 0, Qt::AlignRight);
}

void TfrmParametros::Preencher(const Parametros& parametros) {
  constexpr int kMaximoDigitado = 200;
  for (const auto& [caixa, valor] : caixas_) {
    // A longer string that the host stored must not be cut.
    const QString texto = platform::gui::ToQString(parametros.*valor);
    // The limit must be set before the text, since QLineEdit cuts what exceeds it. A text of 40
    // characters gives a limit of 200, one of 250 gives 250.
    caixa->setMaxLength(std::max(kMaximoDigitado, static_cast<int>(texto.size())));
    caixa->setText(texto);
  }
}

void TfrmParametros::Recolher(Parametros& parametros) const {
  // Overwrites only the members that have a box; the others, such as PinCode, keep the caller's
  // values.
  for (const auto& [caixa, valor] : caixas_) parametros.*valor = caixa->text().toStdString();
}

}  // namespace nfse
