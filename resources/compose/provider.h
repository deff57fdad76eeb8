// A folder of resources/providers as it was written: its provider.ini and its own files.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text.h"

namespace nfse::compose {

template <class Value>
using ByName = std::map<std::string, Value, platform::LessIgnoreCase>;

// The folder that every family ends in.
inline constexpr std::string_view kBase = "_base";

struct Assignment {
  std::string name;
  std::string value;
};

struct Definitions {
  std::vector<Assignment> settings;
  std::vector<Assignment> variables;
};

struct Edit {
  std::string files;  // A pattern.
  std::string command;
};

struct Provider {
  std::string key;
  std::string family;  // Empty for the base alone.
  std::vector<std::string> drops;
  ByName<std::string> defaults;
  Definitions definitions;
  ByName<Definitions> municipalities;
  ByName<std::string> files;
  std::vector<Assignment> short_files;
  std::vector<Edit> edits;
};

class Providers {
 public:
  explicit Providers(const std::filesystem::path& folder);

  const ByName<Provider>& All() const { return providers_; }
  // The provider and its ancestors, the base first.
  std::vector<const Provider*> Lineage(std::string_view key) const;

 private:
  ByName<Provider> providers_;
};

// Every file in and below the folder, by its relative path.
ByName<std::string> ReadTree(const std::filesystem::path& folder);

// Whether the name fits the pattern, in which "*" stands for any text. Case is ignored.
bool Matches(std::string_view pattern, std::string_view name);

}  // namespace nfse::compose
