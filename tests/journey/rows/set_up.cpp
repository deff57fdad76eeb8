/*
 * Turns a journey into what a test host needs: its options, its settings and the path of its
 * example batch.
 */
#include "tests/journey/rows/set_up.h"

#include "tests/host/host.h"

namespace test {

HostOptions HostOptionsOf(const Journey& journey) {
  return {.provider = journey.provider, .city = journey.city, .dialect = journey.service};
}

// Names repeated in a list are set again in order.
void ApplySettings(const Journey& journey, const Host& host) {
  for (const auto& [name, value] : journey.config) host.SetConfig(name, value);
  for (const auto& [name, value] : journey.servers) host.SetServer(name, value);
}

// An explicit `tx2` wins. Otherwise a synchronous row such as Saturno gets "Saturno-sincrono.tx2"
// if that file exists, and "Saturno.tx2" if not. The existence of the final choice is not checked.
std::string ExampleOf(const Journey& journey) {
  const std::string folder = SourcePath("examples/tx2/");
  if (!journey.tx2.empty()) return folder + journey.tx2;
  const std::string synchronous = folder + journey.provider + "-sincrono.tx2";
  return journey.synchronous && platform::FileExists(synchronous) ? synchronous : folder + journey.provider + ".tx2";
}

}  // namespace test
