/*
 * Checks where messages go and which thread may do what: to standard error without a display, to a
 * modal box above a window known by its id with one, and painting alone away from the main thread.
 */
#include "platform/gui/gui.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <thread>

#include "tests/support/programs.h"
#include "tests/support/raises.h"

namespace platform::gui {
namespace {

TEST(Gui, WritesMessagesToStandardErrorWithoutADisplay) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
  testing::internal::CaptureStderr();
  ShowMessage(Icon::kError, "Erro", "sem conexão");
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::EndsWith("Erro: sem conexão\n"));
}

TEST(Gui, ShowsMessagesAboveTheHostsWindow) {
  const test::VirtualDisplay display;
  const Application application;
  QWindow host;  // No widget, so it is known by its native id alone.
  host.show();

  WId parent = 0;
  // Queued before ShowMessage, which blocks until the box closes; the timer fires in the box's own
  // event loop and accepts it. Without a transient parent the id stays 0 and the comparison fails.
  QTimer::singleShot(0, [&] {
    auto& box = dynamic_cast<QMessageBox&>(*QApplication::activeModalWidget());
    if (const QWindow* above = box.windowHandle()->transientParent()) parent = above->winId();
    box.accept();
  });
  ShowMessage(Icon::kWarning, "Aviso", "texto", nullptr, host.winId());
  EXPECT_EQ(parent, host.winId());
}

TEST(Gui, OnlyPaintsOnAnotherThread) {
  const Application application(Application::Use::kPainting);
  std::thread([] {
    // Painting is allowed here even while the outer Application exists.
    EXPECT_NO_THROW(Application{Application::Use::kPainting});
    EXPECT_THAT([] { const Application windows; }, test::Raises("thread"));
  }).join();
}

}  // namespace
}  // namespace platform::gui
