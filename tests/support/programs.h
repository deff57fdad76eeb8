// Outside programs that tests look through: a PDF reader and an X server.
#pragma once

#include <sys/types.h>

#include <string>

namespace test {

// The PDF's text with each run of white space as one blank, and a form feed after every page.
std::string PdfText(const std::string& path);

// An X server of its own, which DISPLAY names while this lives.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

 private:
  pid_t server_ = 0;
};

}  // namespace test
