#include "platform/gui/gui.h"

#include <fmt/core.h>

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QWindow>
#include <array>
#include <clocale>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform::gui {
namespace {

// Qt takes the first platform of the list that starts, and aborts the process when none does.
std::string Platforms(Application::Use use) {
  std::string list;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
  if (use == Application::Use::kWindows) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
      list = qgetenv("QT_QPA_PLATFORM").toStdString() + ";";
    } else {
      if (!qEnvironmentVariableIsEmpty("DISPLAY")) list += "xcb;";
      if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) list += "wayland;";
    }
  }
  list += "offscreen";
#endif
  return list;
}

// A host that runs as a service has no desktop session, which Qt would remark on at every start.
void WriteStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains("XDG_RUNTIME_DIR")) return;
  std::fputs(qPrintable(qFormatLogMessage(type, context, message) + '\n'), stderr);
}

bool CanHaveWidgets() {
  const QCoreApplication* application = QCoreApplication::instance();
  return qobject_cast<const QApplication*>(application) && application->thread() == QThread::currentThread();
}

QMessageBox::Icon ToQtIcon(Icon icon) {
  if (icon == Icon::kError) return QMessageBox::Critical;
  return icon == Icon::kWarning ? QMessageBox::Warning : QMessageBox::Information;
}

}  // namespace

struct Application::Owned {
  explicit Owned(Use use) : platforms(Platforms(use)) {
    if (platforms.empty()) argc = 1;
    const std::string host_locale = std::setlocale(LC_ALL, nullptr);
    const QtMessageHandler host_handler = qInstallMessageHandler(WriteStartMessage);
    application.emplace(argc, argv.data());
    qInstallMessageHandler(host_handler);
    std::setlocale(LC_ALL, host_locale.c_str());
    QApplication::setQuitOnLastWindowClosed(false);
  }

  // Qt refers to the arguments for as long as the application lives.
  std::string name = "nfse";
  std::string option = "-platform";
  std::string platforms;
  int argc = 3;
  std::array<char*, 4> argv{name.data(), option.data(), platforms.data(), nullptr};
  std::optional<QApplication> application;
};

Application::Application(Use use) {
  const QCoreApplication* existing = QCoreApplication::instance();
  if (!existing) {
    owned_ = std::make_unique<Owned>(use);
  } else if (!qobject_cast<const QGuiApplication*>(existing)) {
    throw std::runtime_error("A aplicação usa o Qt sem suporte gráfico: crie uma QApplication.");
  } else if (use == Use::kWindows && !CanHaveWidgets()) {
    throw std::runtime_error("Uma janela só pode ser aberta na thread da QApplication da aplicação.");
  }
}

Application::~Application() = default;

bool AnybodyCanLook() {
  if (!CanHaveWidgets()) return false;
  const QString platform = QGuiApplication::platformName();
  return !platform.startsWith("offscreen") && !platform.startsWith("minimal");
}

void SetTransientParent(QWidget& window, WindowHandle host_window) {
  if (host_window == 0 || !AnybodyCanLook()) return;
  QWindow* parent = nullptr;
  if (const QWidget* own = QWidget::find(host_window)) {
    parent = own->window()->windowHandle();
  } else if ((parent = QWindow::fromWinId(host_window))) {
    parent->QObject::setParent(&window);  // Owns the wrapper only, never the host's window.
  }
  window.winId();  // Creates the native window.
  window.windowHandle()->setTransientParent(parent);
}

void ShowMessage(Icon icon, std::string_view title, std::string_view text, QWidget* parent, WindowHandle host_window) {
  std::optional<Application> application;
  if (!QCoreApplication::instance()) application.emplace();
  if (!AnybodyCanLook()) {
    std::fputs(fmt::format("{}: {}\n", title, text).c_str(), stderr);
    return;
  }
  QMessageBox box(ToQtIcon(icon), ToQString(title), ToQString(text), QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  if (!parent) SetTransientParent(box, host_window);
  box.exec();
}

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace platform::gui
