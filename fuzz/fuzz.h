// What the fuzz targets share. Each defines Fuzz(), for which a refusal by exception is a good outcome; a crash, a
// sanitizer's report, a hang and a failed Require() are findings.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files/files.h"

void Fuzz(std::string_view bytes);

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "Does not hold: %s\n", what);
  std::abort();
}

// The bytes as a file in the current directory, which scripts/fuzz makes for each target.
inline std::string AsFile(const std::string& name, std::string_view bytes) {
  static const std::string folder = platform::JoinPath(std::getenv("PWD"), "");
  platform::ReplaceFile(folder + name, bytes, platform::Access::kDefault, platform::Durability::kCached);
  return folder + name;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    Fuzz({reinterpret_cast<const char*>(data), size});
  } catch (const std::runtime_error&) {
  }
  return 0;
}
