// The processing window: the certificate and the other choices, the run's progress, and the two buttons.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "app/execucao/Execucao.h"
#include "app/janelas/DialogosQt.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace nfse {

class PainelDeExecucao;
class TfrmParametros;

class TfrmProcessarLoteRPS : public QDialog {
 public:
  TfrmProcessarLoteRPS(const Pedido& pedido, platform::gui::WindowHandle janela_host);

  // Shows the window modally; with nobody to look, only makes its run. Returns whether a send produced all its PDFs.
  bool Processar();

 private:
  QWidget* CriarOpcoes();

  // Whether the run can start.
  bool Abrir();
  bool CarregarCertificados();
  void CarregarConfiguracao();
  void CarregarParametros();
  void ExibirTitulo();

  void Executar();
  Escolhas EscolhasAtuais() const;
  void SalvarParametros();

  // Ignored while the run lasts.
  void done(int resultado) override;
  // Shows what `acao` throws, which must not pass through Qt's event loop.
  void Proteger(const std::function<void()>& acao);

  const platform::gui::WindowHandle janela_host_;
  DialogosQt dialogos_;
  TfrmParametros* frm_parametros_;
  PainelDeExecucao* painel_;
  Execucao execucao_;

  QWidget* opcoes_ = nullptr;
  QComboBox* cb_lista_certificados_ = nullptr;
  QLineEdit* edt_ambiente_ = nullptr;
  QLineEdit* edt_pin_code_ = nullptr;
  QComboBox* cb_envio_ = nullptr;
  QPushButton* btn_parametros_ = nullptr;
  QPushButton* btn_executar_ = nullptr;
  QPushButton* btn_fechar_ = nullptr;

  std::optional<Parametros> parametros_lidos_;
  bool resultado_;
};

}  // namespace nfse
