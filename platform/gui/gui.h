// Windows inside somebody else's process: the Qt application object, message boxes and the host's window.
//
// Nothing here keeps state of its own, so several shared objects of one process may each link a copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

class QString;
class QWidget;

namespace platform::gui {

// The native id of a window; 0 means none.
using WindowHandle = std::uintptr_t;

// Keeps Qt usable while it lives; every widget, font and painter must die before it does.
//
// It borrows the process's application object when there is one (the host's, or an outer Application's). Otherwise it
// makes one and destroys it again, on the off-screen platform when no display answers. The C locale stays as it was.
class Application {
 public:
  enum class Use {
    kWindows,
    kPainting,  // Files and printers only: opens no display, and works on any thread.
  };

  // Throws std::runtime_error when the host's application object cannot serve that use.
  explicit Application(Use use = Use::kWindows);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

 private:
  struct Owned;
  std::unique_ptr<Owned> owned_;
};

// Whether a window opened now, on this thread, would reach a screen. False outside an Application.
bool AnybodyCanLook();

// Keeps a top-level window above the host's. Call it before showing the window.
void SetTransientParent(QWidget& window, WindowHandle host_window);

enum class Icon { kInformation, kWarning, kError };

// Shows plain text in a modal box above `parent`, else above `host_window`; with nobody to look, writes it to standard
// error and returns at once. Needs no Application around it.
void ShowMessage(Icon icon, std::string_view title, std::string_view text, QWidget* parent = nullptr,
                 WindowHandle host_window = 0);

QString ToQString(std::string_view text);

}  // namespace platform::gui
