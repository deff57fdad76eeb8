/*
 * Holds the mapping and the generated dataset tree, and replaces each as a whole so that a failure
 * leaves no half-built state. Generation fills one structure with schemas, datasets, namespaces
 * and prefixes, which the lookups then read. A node's prefix takes two steps: path to namespace,
 * then namespace to prefix.
 */
#include "Dados/zunNFSeXsdCustomDataset.h"

#include <fmt/core.h>

#include "Dados/zunXsdGenerator.h"
#include "platform/text/text.h"

namespace nfse {
namespace {

std::string ValueOf(const std::map<std::string, std::string>& table, const std::string& key) {
  const auto found = table.find(key);
  return found == table.end() ? "" : found->second;
}

}  // namespace

void TzunCustomXsdDataset::SetMappingFileName(std::string_view file) {
  std::string path = ResolverArquivoExistente(file);
  if (path == mapping_file_name_) return;
  // Parsed into a local first: if loading throws, the previous mapping and its file name stay in
  // force together.
  TzunMappingFile mapping;
  if (!path.empty()) mapping.CarregarArquivo(path);
  mapping_ = std::move(mapping);
  mapping_file_name_ = std::move(path);
}

std::string TzunCustomXsdDataset::NamespaceOfNode(const std::string& path) const {
  return ValueOf(generated_.namespaces, path);
}

std::string TzunCustomXsdDataset::PrefixOfNode(const std::string& path) const {
  return ValueOf(generated_.prefixes, NamespaceOfNode(path));
}

std::string TzunCustomXsdDataset::RootAttributesText() const {
  return platform::ReplaceAll(platform::Join(RootAttributes, ";"), "\"", "");
}

void TzunCustomXsdDataset::DebugLog(std::string_view text) const {
  if (LoggingEnabled) fmt::print(stderr, "{}\n", text);
}

void TzunCustomXsdDataset::CreateDatasets(const std::string& element_name, const std::string& start_node) {
  // Assigning a fresh structure destroys the earlier datasets, so references to them end here.
  generated_ = {element_name};
  if (FieldNamesSection.empty()) FieldNamesSection = element_name;
  try {
    Generator(*this, start_node.empty() ? element_name : start_node).Run();
  } catch (...) {
    generated_ = {};
    throw;
  }
  // Set last, since callers take this flag as leave to use the datasets.
  generated_.complete = true;
}

}  // namespace nfse
