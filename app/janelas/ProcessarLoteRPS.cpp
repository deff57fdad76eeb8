/*
 * Takes one request from opening to result. `Processar` opens the window, or does without it when
 * nobody can look; `Abrir` loads the certificates, the configuration and the parameters, and
 * `Executar` hands the user's choices to the run. In a send that is not interactive, timers click
 * the same buttons that a user would. The enabled state of the widgets is also the window's state:
 * a disabled close button means that a run is in progress. Changed parameters are saved at the
 * end, whatever the run's outcome.
 */
#include "app/janelas/ProcessarLoteRPS.h"

#include <fmt/core.h>

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <chrono>

#include "app/execucao/Instalacao.h"
#include "app/janelas/PainelDeExecucao.h"
#include "app/janelas/Parametros.h"
#include "platform/net/connection.h"

namespace nfse {
namespace {

using platform::gui::ToQString;

constexpr std::chrono::milliseconds kPausaInicial{300};
constexpr std::chrono::milliseconds kPausaFinal{1000};
constexpr char kErroCertificado[] = "Erro certificado!";

// The values serve both as indexes in the combo box and as the numbers stored in ModoEnvio, so
// their order must match the items that `CriarOpcoes` adds.
enum ItemDeEnvio { kSincrono, kAssincrono };

QGroupBox* Agrupar(const char* legenda, QWidget* conteudo) {
  auto* grupo = Criar<QGroupBox>(legenda, conteudo->parentWidget());
  // The layout makes the group the new parent of `conteudo`, which is why the group was created on
  // the old parent first.
  Criar<QHBoxLayout>(grupo)->addWidget(conteudo);
  return grupo;
}

}  // namespace

// Members are initialized in the order of their declaration: the run keeps to the panel and the
// dialogs, so both must be declared before `execucao_`.
TfrmProcessarLoteRPS::TfrmProcessarLoteRPS(const Pedido& pedido, platform::gui::WindowHandle janela_host)
    : janela_host_(janela_host),
      dialogos_({this}),
      frm_parametros_(Criar<TfrmParametros>(this)),
      painel_(Criar<PainelDeExecucao>(pedido.modo, this)),
      execucao_(pedido, *painel_, dialogos_),
      // A cancellation or consultation that does not run has nothing that it could lose.
      resultado_(pedido.modo != Modo::kEnvio) {
  setObjectName("frmProcessarLoteRPS");
  setWindowTitle("Enviar Lote RPS para WebService Prefeitura");
  opcoes_ = CriarOpcoes();

  btn_executar_ = CriarComNome<QPushButton>("btnExecutar", "Enviar", this);
  btn_executar_->setEnabled(false);
  btn_fechar_ = CriarComNome<QPushButton>("btnFechar", "Fechar", this);
  connect(btn_executar_, &QPushButton::clicked, this, &TfrmProcessarLoteRPS::Executar);
  connect(btn_fechar_, &QPushButton::clicked, this, &QDialog::reject);

  auto* grade = Criar<QGridLayout>(this);
  grade->addWidget(opcoes_, 0, 0, 1, 3);
  grade->addWidget(painel_, 1, 0, 1, 3);
  grade->addWidget(btn_executar_, 2, 1);
  grade->addWidget(btn_fechar_, 2, 2);
  grade->setColumnStretch(0, 1);
  grade->setRowStretch(1, 1);
  resize(760, 640);
}

QWidget* TfrmProcessarLoteRPS::CriarOpcoes() {
  auto* opcoes = Criar<QWidget>(this);
  cb_lista_certificados_ = CriarComNome<QComboBox>("cbListaCertificados", opcoes);
  cb_lista_certificados_->setMaxVisibleItems(10);

  edt_ambiente_ = CriarComNome<QLineEdit>("edtAmbiente", opcoes);
  edt_ambiente_->setReadOnly(true);
  edt_ambiente_->setEnabled(false);
  // Whether the invoices are real is too important to be greyed out.
  QPalette legivel = edt_ambiente_->palette();
  legivel.setColor(QPalette::Disabled, QPalette::Text, legivel.color(QPalette::Active, QPalette::Text));
  edt_ambiente_->setPalette(legivel);

  edt_pin_code_ = CriarComNome<QLineEdit>("edtPinCode", opcoes);
  edt_pin_code_->setEchoMode(QLineEdit::Password);
  // The group is hidden but the box still works: it carries the PIN from the stored parameters to
  // the run's choices.
  Agrupar("Pin Code", edt_pin_code_)->hide();

  cb_envio_ = CriarComNome<QComboBox>("cbEnvio", opcoes);
  cb_envio_->addItems({"Síncrono", "Assíncrono"});
  // Enabled only through the context menu below. `EscolhasAtuais` takes the enabled state as the
  // sign that the user may have changed the sending mode, which is then stored.
  cb_envio_->setEnabled(false);
  QGroupBox* envio = Agrupar("Envio ( Síncrono/Assíncrono )", cb_envio_);
  auto* habilitar = CriarComNome<QAction>("miHabilitarEnvio", "Habilitar alteração método de envio", envio);
  connect(habilitar, &QAction::triggered, this, [this] { cb_envio_->setEnabled(true); });
  // Both widgets offer the action, so that the menu can be reached while the combo box is
  // disabled.
  for (QWidget* dono : std::initializer_list<QWidget*>{envio, cb_envio_}) {
    dono->addAction(habilitar);
    dono->setContextMenuPolicy(Qt::ActionsContextMenu);
  }

  btn_parametros_ = CriarComNome<QPushButton>("btnParametros", "Configurar...", opcoes);
  btn_parametros_->setEnabled(false);
  // Otherwise the Enter key could open the parameters, since buttons in a QDialog are automatic
  // defaults.
  btn_parametros_->setAutoDefault(false);
  connect(btn_parametros_, &QPushButton::clicked, frm_parametros_, &QDialog::exec);

  auto* grade = Criar<QGridLayout>(opcoes);
  grade->setContentsMargins({});
  grade->addWidget(Agrupar(" Escolha o certificado ", cb_lista_certificados_), 0, 0, 1, 3);
  grade->addWidget(Agrupar("Ambiente ( Produção/Homologação )", edt_ambiente_), 1, 0);
  grade->addWidget(envio, 1, 1);
  grade->addWidget(Agrupar("Parametros", btn_parametros_), 1, 2);
  return opcoes;
}

bool TfrmProcessarLoteRPS::Processar() {
  const bool interativo = execucao_.pedido.Interativo;
  if (platform::gui::AnybodyCanLook()) {
    move(screen()->availableGeometry().center() - rect().center());
    platform::gui::SetTransientParent(*this, janela_host_);
    // Runs once the event loop of exec() has started, so the window is already open when loading
    // begins and errors have a window to belong to.
    QTimer::singleShot(0, this, [&] {
      // A click on a disabled button does nothing, so closing the window during this pause also
      // prevents the start.
      if (Abrir() && !interativo) QTimer::singleShot(kPausaInicial, btn_executar_, &QPushButton::click);
    });
    exec();
  } else if (interativo) {
    // The run is not started, so a send keeps its initial result, false.
    RecusarChamada(dialogos_, kTituloDeErro,
                   "O envio interativo precisa de uma tela, e não há nenhuma. Nada foi enviado.");
  } else if (Abrir()) {
    Executar();
  }
  // Comes after the window has closed or the run has ended, so that the last edits are included; a
  // failure to save is shown and leaves the result as it is.
  Proteger([&] { SalvarParametros(); });
  return resultado_;
}

bool TfrmProcessarLoteRPS::Abrir() {
  bool pronta = false;
  try {
    execucao_.banco.ConectarBanco(dialogos_);
    // A lack of certificates does not stop the loading: the window still shows the environment,
    // the parameters and the title, but the send button stays disabled.
    const bool ha_certificados = CarregarCertificados();
    // Must precede `CarregarParametros`: both set the sending mode, and a valid stored mode has to
    // win over the one in the request.
    CarregarConfiguracao();
    CarregarParametros();
    ExibirTitulo();
    pronta = ha_certificados;
  } catch (const std::exception& falha) {
    RecusarChamada(dialogos_, kTituloDeErro, falha);
  }
  btn_executar_->setEnabled(pronta);
  btn_executar_->setFocus();
  return pronta;
}

bool TfrmProcessarLoteRPS::CarregarCertificados() {
  std::vector<std::string> nomes;
  std::string motivo;
  try {
    execucao_.nfse.ListarCertificados(&nomes);
  } catch (const std::exception& falha) {
    // A failure to list is treated like an empty list, with its reason added as a last line of the
    // message.
    motivo = fmt::format("\n{}", falha.what());
  }
  if (nomes.empty()) {
    cb_lista_certificados_->setEnabled(false);
    RecusarChamada(dialogos_, kErroCertificado,
                   fmt::format("Erro ao listar as opções de certificados.\n"
                               "Verifique se realmente há um certificado instalado em sua máquina: nenhum foi "
                               "encontrado {}.{}",
                               OndeSeBuscamCertificados(), motivo));
    return false;
  }
  for (const std::string& nome : nomes) cb_lista_certificados_->addItem(ToQString(nome));
  // Adding the first item selects it, so this line is needed even when the remembered certificate
  // is not in the list: findText then gives -1, which clears the selection and makes `Executar`
  // ask for a choice.
  cb_lista_certificados_->setCurrentIndex(cb_lista_certificados_->findText(ToQString(CertificadoLembrado())));
  return true;
}

void TfrmProcessarLoteRPS::CarregarConfiguracao() {
  cb_envio_->setCurrentIndex(execucao_.pedido.Sincrono ? kSincrono : kAssincrono);
  execucao_.CarregarConfiguracao();
  edt_ambiente_->setText(execucao_.EmProducao() ? "Produção" : "Homologação");
}

void TfrmProcessarLoteRPS::CarregarParametros() {
  // Kept unchanged as the base for comparison when saving; its presence also tells
  // `SalvarParametros` that the reading succeeded.
  const Parametros& lidos = parametros_lidos_.emplace(execucao_.CarregarParametros());
  edt_pin_code_->setText(ToQString(lidos.PinCode));
  // A stored "1" selects Assíncrono. Text that is no number becomes -1 and, like "7", leaves the
  // mode from the request.
  const int64_t item = platform::ParseInt(lidos.ModoEnvio).value_or(-1);
  if (item == kSincrono || item == kAssincrono) cb_envio_->setCurrentIndex(static_cast<int>(item));
  frm_parametros_->Preencher(lidos);
  btn_parametros_->setEnabled(true);
}

void TfrmProcessarLoteRPS::ExibirTitulo() {
  const Pedido& pedido = execucao_.pedido;
  // The title is more than decoration: `SalvarParametros` passes it on with the user and the
  // window's name.
  std::string titulo = fmt::format("Enviar Lote Nº {} RPS para WebService Prefeitura", execucao_.numero_lote);
  if (pedido.modo == Modo::kCancelamento) titulo = fmt::format("Cancelar NFSe Nº {} na Prefeitura", pedido.NumeroNfse);
  if (pedido.modo == Modo::kConsulta)
    titulo = fmt::format("Consultar NFSe com a RPS Nº {} na Prefeitura", pedido.NumeroRps);
  setWindowTitle(ToQString(titulo));
}

void TfrmProcessarLoteRPS::Executar() {
  // Read before the options are disabled: a child of a disabled widget counts as disabled too, and
  // `EscolhasAtuais` would then leave out the chosen sending mode.
  const Escolhas escolhas = EscolhasAtuais();
  if (platform::IsBlank(escolhas.certificado)) {
    const std::string lembrado = CertificadoLembrado();
    const std::string motivo =
        platform::IsBlank(lembrado)
            ? fmt::format("A seção [NFSE] de \"{}\" não nomeia nenhum em NomeCertificado.",
                          platform::ResolvePath("nfseConfig.ini"))
            : fmt::format("O certificado \"{}\", de NomeCertificado em nfseConfig.ini, não foi encontrado {}.",
                          lembrado, OndeSeBuscamCertificados());
    RecusarChamada(dialogos_, kErroCertificado,
                   fmt::format("Você não selecionou um certificado digital.\n{}\n"
                               "Escolha um certificado digital e clique no botão \"Enviar\".",
                               motivo));
    // Nothing has been disabled yet, so the user can pick a certificate and click again.
    return;
  }

  btn_executar_->setEnabled(false);
  // This also makes `done` ignore the close box and the Escape key until the run ends.
  btn_fechar_->setEnabled(false);
  opcoes_->setEnabled(false);
  Proteger([&] {
    setCursor(Qt::WaitCursor);
    const auto restaurar_cursor = qScopeGuard([&] { unsetCursor(); });
    // Repaints the window while the run waits on the network; registered only for this block.
    const platform::net::ScopedWaitCallback repintar([&] { painel_->Repintar(); });
    // When this throws, the assignment does not happen and `resultado_` keeps its earlier value.
    resultado_ = execucao_.Executar(escolhas);
  });
  opcoes_->setEnabled(true);
  btn_fechar_->setEnabled(true);
  btn_fechar_->setFocus();

  const Pedido& pedido = execucao_.pedido;
  // An interactive send of 1 stays open for the user to read, while one of 3 closes after a
  // second, as does any send that is not interactive. Cancellations and consultations wait for the
  // user.
  if (pedido.modo == Modo::kEnvio && (!pedido.Interativo || pedido.Quantidade > 1)) {
    QTimer::singleShot(kPausaFinal, btn_fechar_, &QPushButton::click);
  }
}

Escolhas TfrmProcessarLoteRPS::EscolhasAtuais() const {
  // Starts from the parameters as they were read, so that those without a widget go through
  // unchanged.
  Escolhas escolhas{.certificado = cb_lista_certificados_->currentText().toStdString(),
                    .sincrono = cb_envio_->currentIndex() == kSincrono,
                    .parametros = parametros_lidos_.value_or(Parametros())};
  escolhas.parametros.PinCode = edt_pin_code_->text().toStdString();
  if (cb_envio_->isEnabled()) escolhas.parametros.ModoEnvio = std::to_string(cb_envio_->currentIndex());
  frm_parametros_->Recolher(escolhas.parametros);
  return escolhas;
}

void TfrmProcessarLoteRPS::SalvarParametros() {
  // When the reading failed there is nothing to compare with, and empty boxes must not overwrite
  // what is stored.
  if (!parametros_lidos_) return;
  EscolhasAtuais().parametros.GravarAlterados(
      *parametros_lidos_, execucao_.banco,
      {execucao_.pedido.IdUsuario, windowTitle().toStdString(), objectName().toStdString()});
}

void TfrmProcessarLoteRPS::done(int resultado) {
  // The buttons, the close box and Escape all end up here, so this one check covers every way of
  // closing the window.
  if (!btn_fechar_->isEnabled()) return;
  btn_executar_->setEnabled(false);  // The start timer may still be pending.
  QDialog::done(resultado);
}

// A cancellation or a consultation journals no failure of its own, and a host may have no display to show it.
void TfrmProcessarLoteRPS::Proteger(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const std::exception& falha) {
    RecusarChamada(dialogos_, kTituloDeErro, falha);
  }
}

}  // namespace nfse
