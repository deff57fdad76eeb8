#include "platform/gui/spooler.h"

#include <QLibrary>

namespace platform::gui {

std::optional<std::string> SpoolerRefusal() {
  constexpr int kLastSuccessStatus = 0xFF;  // In IPP.
  QLibrary cups("cups", 2);                 // The copy that Qt's print plug-in has loaded.
  const auto status = reinterpret_cast<int (*)()>(cups.resolve("cupsLastError"));
  const auto reason = reinterpret_cast<const char* (*)()>(cups.resolve("cupsLastErrorString"));
  if (!status || !reason || status() <= kLastSuccessStatus) return std::nullopt;
  const char* text = reason();
  return text ? text : "";
}

}  // namespace platform::gui
