// Throw-away host databases for the embedded engine.
#pragma once

#include <string>

namespace test {

// Puts an empty database of examples/host.sql at `path`, with the default character set UTF8, WIN1252 or NONE. Also
// gives the engine a lock folder of this process's own, which child processes inherit.
void CreateHostDatabase(const std::string& path, const std::string& charset = "UTF8");

}  // namespace test
