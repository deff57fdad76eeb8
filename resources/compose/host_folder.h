// Everything that is installed beside the host, made from the resources folder. See resources/README.md.
#pragma once

#include <filesystem>
#include <string>

#include "resources/compose/provider.h"

namespace nfse::compose {

// The files of a host's folder by their relative path. Throws Error, naming the file and what is wrong with it.
ByName<std::string> ComposeHostFolder(const std::filesystem::path& resources);

// Writes the files that differ, and removes the templates, schemas and scripts that are no longer among them.
void WriteHostFolder(const ByName<std::string>& files, const std::filesystem::path& folder);

}  // namespace nfse::compose
