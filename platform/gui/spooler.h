// What the system's print spooler made of a job. Qt hands a job to CUPS without looking at the answer, so a QPrinter
// reports success for a queue that refuses it.
#pragma once

#include <optional>
#include <string>

namespace platform::gui {

// Right after this thread has ended a job: the spooler's reason for refusing it. Nothing when it was accepted, and on a
// system without CUPS.
std::optional<std::string> SpoolerRefusal();

}  // namespace platform::gui
