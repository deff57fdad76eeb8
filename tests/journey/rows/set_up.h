// What the journey test and the providers' rig both make of a row.
#pragma once

#include <string>

#include "tests/journey/rows/row.h"

namespace test {

class Host;
struct HostOptions;

HostOptions HostOptionsOf(const Journey& journey);
// Writes the row's settings into the host's INI files.
void ApplySettings(const Journey& journey, const Host& host);
// The path of the row's example batch.
std::string ExampleOf(const Journey& journey);

}  // namespace test
