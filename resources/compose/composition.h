// A provider's complete set of files: its ancestors' and its own, with variables filled and edits applied.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "resources/compose/overlay.h"
#include "resources/compose/provider.h"
#include "resources/compose/variables.h"

namespace nfse::compose {

class Composition {
 public:
  // `overrides` hold over the lineage's own variables. `depth` counts the providers that asked for this one's files.
  // Throws Error.
  Composition(const Providers& providers, std::string_view key, const Variables& overrides, int depth = 0);

  // The files to install, by their path in a provider's folder.
  ByName<std::string> Files();

 private:
  // The texts that make up a file: one, or for an overlaid file one from each ancestor that has it.
  using Layers = std::vector<std::string>;

  void Drop(const std::string& pattern, const Provider& base);
  void Add(const std::string& path, const std::string& source);
  void Apply(const Edit& edit);
  std::string Expand(std::string_view text);

  // A path is this provider's, or another's when that provider's key leads it.
  std::string Read(const std::string& path);
  void LayOver(Overlay& overlay, const std::string& path, int depth = 0);
  const Layers& Find(const std::string& path) const;
  Composition& Other(const std::string& key);

  const Providers& providers_;
  int depth_;
  Variables variables_;
  ByName<Layers> files_;
  ByName<std::unique_ptr<Composition>> others_;
};

}  // namespace nfse::compose
