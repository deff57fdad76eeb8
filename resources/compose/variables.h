// The ${Name} and ${Name(argument, ...)} places of the resources.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "resources/compose/provider.h"

namespace nfse::compose {

class Variables {
 public:
  // Answers ${file(path)}.
  using FileReader = std::function<std::string(const std::string& path)>;

  // A later definition of a name replaces an earlier one.
  void Define(const Definitions& definitions);
  void Define(const Variables& others);
  void Define(const std::string& name, const std::string& value) { values_[name] = value; }

  // The text with its places filled. Throws Error for an unknown name.
  std::string Expand(std::string_view text, const FileReader& read_file = {}) const;

 private:
  class Expansion;

  ByName<std::string> values_;
};

}  // namespace nfse::compose
