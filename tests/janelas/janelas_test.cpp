// The windows on a real X server, worked by their buttons. NFSE_SCREENSHOTS names a folder for pictures of them.

#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <deque>
#include <thread>

#include "app/nfse.h"
#include "platform/files/ini_file.h"
#include "platform/gui/gui.h"
#include "tests/application/application.h"

namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

// Null while no such widget is in a window on the screen.
template <class Widget = QWidget>
Widget* Find(const char* name) {
  // A hidden window is passed over with all it holds, but a widget found in a visible window may
  // itself be hidden or disabled, so callers test that where it matters. A window of the right
  // name and another type gives null.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    if (window->objectName() == name) return qobject_cast<Widget*>(window);
    if (auto* widget = window->findChild<Widget*>(name)) return widget;
  }
  return nullptr;
}

QWidget* Window() { return Find("frmProcessarLoteRPS"); }
void Click(const char* name) { Find<QPushButton>(name)->click(); }
std::string Text(const char* name) { return Find<QPlainTextEdit>(name)->toPlainText().toStdString(); }

// One entry for each step of the window; a step that has not begun has an empty state.
std::vector<std::string> Steps() {
  std::vector<std::string> states;
  for (const QLabel* image : Window()->findChildren<QLabel*>("imgEtapa")) {
    states.push_back(image->accessibleName().toStdString());
  }
  return states;
}

bool Ready() { return Window() && Find("btnExecutar")->isEnabled(); }
// The first step's state tells a finished run from a window in which nothing has begun. A run that
// fails before its first step never fulfils this, and needs a condition of its own.
bool Ended() { return Window() && Find("btnFechar")->isEnabled() && !Steps().front().empty(); }

void Photograph(QWidget* window, const QString& name) {
  const QString folder = qEnvironmentVariable("NFSE_SCREENSHOTS");
  if (!folder.isEmpty()) window->grab().save(folder + "/" + name + ".png");
}

class Janelas : public testing::Test {
 protected:
  // The server writes its display number and a line end once it is ready, so the loop waits for
  // the line end, for about 30 seconds at most (3000 times 10 ms). An output of "99" gives DISPLAY
  // ":99". Both variables must be settled before qt_ is made, since Qt chooses its platform and
  // display as the application starts; hence the optional.
  Janelas() {
    for (int i = 0; i < 3000 && !x_server_.Output().ends_with('\n'); ++i) std::this_thread::sleep_for(10ms);
    qputenv("DISPLAY", (":" + platform::Trim(x_server_.Output())).c_str());
    qunsetenv("QT_QPA_PLATFORM");
    qt_.emplace();
    office_.AddBatch(57, test::ExampleTx2("ABRASF22"), {{10, 1}, {11, 2}});
  }

  // Here and not in the constructor, because a fatal assertion needs a function that returns void,
  // and its failure in SetUp keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(platform::gui::AnybodyCanLook()) << x_server_.Errors(); }
  // A step left over is one whose condition never held while the calls ran, so its expectations
  // were never checked.
  void TearDown() override { EXPECT_THAT(script_, SizeIs(0)); }

  // Adds to what the user does, in order, while a call runs.
  void When(std::function<bool()> condition, std::function<void()> action) {
    // Only the first step arms the timer; Play() arms it again while steps remain. The timer needs
    // an event loop, so steps queued before a call are played once that call runs one.
    if (script_.empty()) QTimer::singleShot(0, [this] { Play(); });
    script_.emplace_back(std::move(condition), std::move(action));
  }

  // Keeps the next request waiting until the user has done `action`.
  void WhileWaiting(const std::function<void()>& action) {
    // The handler blocks its own thread until the flag turns false, while the GUI thread goes on
    // playing the script. The municipality deals with the request after that, so the action sees
    // the window with the request still open.
    office_.Service().HandleNext([this](const test::Exchange&, const std::function<test::Reply()>& serve) {
      waiting_ = true;
      waiting_.wait(true);
      return serve();
    });
    When([this] { return waiting_.load(); },
         [this, action] {
           action();
           waiting_ = false;
           waiting_.notify_all();
         });
  }

  // Declared first, so destroyed last: Qt's connection and the windows must be gone before their
  // server. The server picks a free display itself and reports it on its standard output, which
  // the constructor reads.
  test::Process x_server_{{"Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"}};
  // Declared before office_, whose service may still run a handler that uses it.
  std::atomic<bool> waiting_;
  test::Application office_{{.provider = "ABRASF22", .dialect = test::Abrasf2()}};
  std::optional<platform::gui::Application> qt_;

 private:
  void Play() {
    std::function<void()> action;
    // Only the front step is tested, so no step overtakes another. It leaves the queue before its
    // action runs: a click that opens a modal window returns after that window closes, and Play()
    // is entered again meanwhile, which would otherwise repeat the step.
    if (script_.front().first()) {
      action = std::move(script_.front().second);
      script_.pop_front();
    }
    // Armed first, since an action may not return before the next has been done.
    if (!script_.empty()) QTimer::singleShot(5ms, [this] { Play(); });
    // Empty when the condition did not hold this time; the timer then tries again in 5 ms.
    if (action) action();
  }

  std::deque<std::pair<std::function<bool()>, std::function<void()>>> script_;
};

TEST_F(Janelas, AnInteractiveSendIsChosenStartedAndClosedByTheUser) {
  // Without a configured certificate the first start meets a warning. The user's later choice must
  // end up in this same setting.
  office_.SetConfig("NomeCertificado", "");
  // A long value that the user leaves alone: the journal checked at the end lists no change to it.
  office_.SetParameter("PAR_CANCELA", std::string(250, 'x'));
  QWidget host;
  // Shown, so that it has a native window that the send's window can be made transient for.
  host.show();

  When(Ready, [&] {
    EXPECT_EQ(Window()->windowTitle(), "Enviar Lote Nº 57 RPS para WebService Prefeitura");
    EXPECT_EQ(Window()->windowHandle()->transientParent(), host.windowHandle());
    EXPECT_EQ(Find<QLineEdit>("edtAmbiente")->text(), "Produção");
    Click("btnExecutar");
  });
  // The click on "btnExecutar" is still under way here, since the box is modal; this step is
  // played from the box's own event loop.
  When([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
       [] {
         auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
         EXPECT_TRUE(box->text().startsWith("Você não selecionou"));
         box->button(QMessageBox::Ok)->click();
       });
  When(Ready, [] { Click("btnParametros"); });
  When([] { return Find("frmParametros")->isVisible(); },
       [] {
         Find<QLineEdit>("edtEnvio")->setText("Senha=segredo");
         Photograph(Find("frmParametros"), "parametros");
         Click("btnOk");
       });
  When(Ready, [] {
    Find<QComboBox>("cbListaCertificados")->setCurrentIndex(0);
    // The choice is locked until the action in its context menu is triggered.
    EXPECT_FALSE(Find("cbEnvio")->isEnabled());
    Find("cbEnvio")->actions().at(0)->trigger();
    Find<QComboBox>("cbEnvio")->setCurrentText("Assíncrono");
    Click("btnExecutar");
  });
  // While a request is open, the window refuses to close and a second operation is turned down.
  WhileWaiting([] {
    EXPECT_THAT(Steps(), ElementsAre("Concluída", "Concluída", "Em andamento", "", ""));
    EXPECT_FALSE(Window()->close());
    EXPECT_FALSE(CancelarNota(10, "7001", 0, test::kUser, 0));
    Photograph(Window(), "enviando");
  });
  When(Ended, [] {
    EXPECT_THAT(Steps(), Each("Concluída"));
    EXPECT_EQ(Window()->findChildren<QLabel*>("lblEtapa").last()->text(),
              "5. Exportar NFSe em PDF ( Total Notas exportadas: 2 )");
    EXPECT_FALSE(Find("btnExecutar")->isEnabled());
    EXPECT_THAT(Text("mmXMLFormatado"), HasSubstr("\n<Numero>7002</Numero>\n"));
    Photograph(Window(), "janela");
    Window()->findChild<QTabWidget*>()->setCurrentIndex(3);
    EXPECT_THAT(Text("mmTipado"), HasSubstr("Número do RPS: 2\nNúmero da NFS-e: 7002\n"));
    Click("btnFechar");
  });
  // The call returns after the script has closed the window, so what follows sees the final state.
  EXPECT_TRUE(ProcessarLote(10, test::kUser, 1, true, true, true, host.winId())) << office_.Report();

  EXPECT_EQ(platform::IniFile("nfseConfig.ini").ReadString("NFSE", "NomeCertificado", ""), test::kCertificateName);
  // The newest entry comes first. The entry for PAR_ENVIO leaves out the values, which here hold a
  // password, while PAR_NFSE_ENVIO shows both.
  EXPECT_THAT(office_.Journal(),
              ElementsAre(HasSubstr("Exportado"), R"(Parametro: "PAR_NFSE_ENVIO" alterado de "" para "1".)",
                          R"(Parametro: "PAR_ENVIO" alterado.)"));
  EXPECT_EQ(office_.Sql("SELECT VALOR FROM PARAMETRO WHERE NOME = 'PAR_ENVIO'").at(0).Text("VALOR"), "Senha=segredo");
}

TEST_F(Janelas, ARejectedSendShowsWhyAndClosesByItself) {
  office_.Service().RejectNext("E160", "Alíquota inválida");
  // The script looks but clicks nothing, so the call returns only if the window closes without the
  // user.
  When(Ended, [] {
    EXPECT_THAT(Steps(), ElementsAre("Concluída", "Concluída", "Falhou", "", ""));
    EXPECT_THAT(Text("mmFalhas"), HasSubstr("Alíquota inválida"));
    EXPECT_THAT(Text("mmXMLFormatado"), AllOf(HasSubstr("Envio de RPS sem sucesso."), HasSubstr("resposta.xml")));
    Photograph(Window(), "recusa");
  });
  EXPECT_FALSE(ProcessarLote(10, test::kUser, 1, true, false, false, 0));
}

TEST_F(Janelas, ALockedRowStopsASendBeforeItIsPosted) {
  When(Ended, [] {
    EXPECT_THAT(Steps(), ElementsAre("Concluída", "Concluída", "Falhou", "", ""));
    EXPECT_THAT(Text("mmFalhas"),
                AllOf(HasSubstr("em uso por outra conexão"),
                      HasSubstr("Consulte a NFSe de cada RPS antes de reenviar o lote: outra conexão"),
                      Not(HasSubstr("pode tê-lo recebido"))));
    Photograph(Window(), "nada-enviado");
  });
  {
    // The second connection keeps its change to row 11 open while the call runs. The send starts
    // from row 10, yet a lock on the batch's other row is enough to stop it.
    platform::db::Connection other({office_.DatabasePath(), "SYSDBA"});
    other.Execute("UPDATE NFSE_RPS SET RET_FASE1_XML_GERADO = 0 WHERE ID = 11");
    EXPECT_FALSE(ProcessarLote(10, test::kUser, 1, true, false, false, 0));
  }
  EXPECT_THAT(office_.Service().Exchanges(), IsEmpty());
  EXPECT_THAT(office_.Journal().at(0), HasSubstr("em uso por outra conexão"));
}

TEST_F(Janelas, ACancellationStartsByItselfAndWaitsToBeClosed) {
  ASSERT_TRUE(office_.Run(test::ProcessarLote(10))) << office_.Report();
  When(Ended, [] {
    EXPECT_EQ(Window()->windowTitle(), "Cancelar NFSe Nº 7001 na Prefeitura");
    EXPECT_THAT(Steps(), ElementsAre("Concluída", "Concluída"));
    Photograph(Window(), "cancelamento");
    Click("btnFechar");
  });
  EXPECT_TRUE(CancelarNota(10, "7001", 4106902, test::kUser, 0));
  EXPECT_FALSE(office_.Rps(10).IsNull("RET_NFSE_DATA_CANCELAMENTO"));
}

// A certificate is no step's: one that does not open stops the send before any.
TEST_F(Janelas, ACertificateThatDoesNotOpenMarksNoStep) {
  office_.SetConfig("SenhaCertificado", "errada");
  // Ended() would never hold, as no step gets a state; the text of the failure marks the end
  // instead.
  When([] { return Window() && Find("btnFechar")->isEnabled() && !Text("mmFalhas").empty(); },
       [] {
         EXPECT_THAT(Steps(), Each(""));
         EXPECT_THAT(Text("mmFalhas"), AllOf(HasSubstr("Nada saiu desta máquina"), Not(HasSubstr("Não foi possível"))));
       });
  EXPECT_FALSE(ProcessarLote(10, test::kUser, 1, true, false, false, 0));
}

TEST_F(Janelas, ACancellationThatTimesOutFailsItsRequestAndSaysToConsult) {
  ASSERT_TRUE(office_.Run(test::ProcessarLote(10))) << office_.Report();
  office_.SetConfig("TimeOut", "700");
  // The request is served before the reply stalls, so the municipality has dealt with the
  // cancellation while the program gets no answer. That is why the user is told to consult before
  // cancelling again.
  office_.Service().HandleNext([](const test::Exchange&, const std::function<test::Reply()>& serve) {
    test::Reply reply = serve();
    reply.stall = 1h;
    return reply;
  });
  When([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
       [] {
         auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
         EXPECT_THAT(box->text().toStdString(), HasSubstr("Tempo esgotado"));
         EXPECT_THAT(Steps(), ElementsAre("Falhou", ""));
         EXPECT_THAT(Text("mmFalhas"), HasSubstr("Consulte o RPS da NFSe Nº 7001 antes de cancelá-la de novo"));
         box->button(QMessageBox::Ok)->click();
       });
  When([] { return Window() && Find("btnFechar")->isEnabled(); }, [] { Click("btnFechar"); });
  // The result is true here too, so the row's empty date is what shows that nothing was recorded.
  EXPECT_TRUE(CancelarNota(10, "7001", 4106902, test::kUser, 0));
  EXPECT_TRUE(office_.Rps(10).IsNull("RET_NFSE_DATA_CANCELAMENTO"));
}

TEST_F(Janelas, ACancelledDownloadLeavesNoFile) {
  // The reply stalls for a minute, which leaves the download running when the user cancels it.
  const test::Server portal(test::Municipality::Authority(),
                            [](const test::HttpRequest&) { return test::Reply{.body = "%PDF", .stall = 60s}; });
  office_.SetConfig("MarcadorSimpliss", portal.Url());
  // There is no WHERE, so both rows of the batch get the number and the link.
  office_.Sql("UPDATE NFSE_RPS SET RET_NFSE_NUMERO = '1', RET_NFSE_XML = :XML",
              {{"XML", "<link>" + portal.Url() + "/1</link>"}});
  When([] { return Find("frmDownloadNFSe"); },
       [] {
         QWidget* window = Find("frmDownloadNFSe");
         const Qt::WindowFlags flags = window->windowFlags();
         EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint) && flags.testFlag(Qt::WindowCloseButtonHint));
         EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
         // Equal limits mean that the window cannot be resized.
         EXPECT_EQ(window->minimumSize(), window->maximumSize());
         // Halving an odd size may shift the centre by a pixel on each axis, and 1 + 1 = 2 still
         // passes.
         const QPoint off_centre = window->geometry().center() - window->screen()->availableGeometry().center();
         EXPECT_LE(off_centre.manhattanLength(), 2);
         Photograph(window, "download");
         Click("btnFinal");
       });
  EXPECT_FALSE(ExportaPDF(10, 0, 0));
  EXPECT_THAT(office_.Pdfs(57), IsEmpty());
  EXPECT_THAT(office_.ErrorLog(), HasSubstr("cancelado"));
}

}  // namespace
