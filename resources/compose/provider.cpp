#include "resources/compose/provider.h"

#include <algorithm>
#include <set>

#include "platform/files/files.h"
#include "resources/compose/error.h"

namespace nfse::compose {
namespace {

using platform::Trim;
using Names = std::set<std::string, platform::LessIgnoreCase>;

// The lines without comments, each joined with the indented lines that continue it.
std::vector<std::string> LogicalLines(std::string_view text) {
  std::vector<std::string> lines;
  for (const std::string& raw : platform::SplitLines(text)) {
    const std::string line = Trim(raw);
    if (line.empty() || line.front() == ';') continue;
    if (raw.front() == line.front() || lines.empty()) {
      lines.push_back(line);
    } else {
      lines.back() += platform::Contains("<$%", line.substr(0, 1)) ? line : " " + line;
    }
  }
  return lines;
}

std::vector<std::string> List(std::string_view text) {
  std::vector<std::string> items = platform::Split(text, ',');
  for (std::string& item : items) item = Trim(item);
  return items;
}

Assignment ParseAssignment(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == line.npos) throw Error("expected name=value");
  return {Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

void ReadLine(Provider& provider, std::string_view section, const std::string& line) {
  const std::string_view kind = section.substr(0, section.find(' '));
  const std::string subject = Trim(section.substr(kind.size()));
  if (kind == "Edit") {
    provider.edits.push_back({subject, line});
    return;
  }
  const Assignment assignment = ParseAssignment(line);
  if (kind == "Settings" || kind == "Variables") {
    const auto list = kind == "Settings" ? &Definitions::settings : &Definitions::variables;
    if (subject.empty()) (provider.definitions.*list).push_back(assignment);
    for (const std::string& name : List(subject)) (provider.municipalities[name].*list).push_back(assignment);
  } else if (section == "Defaults") {
    provider.defaults[assignment.name] = assignment.value;
  } else if (section == "Files") {
    provider.short_files.push_back(assignment);
  } else if (section == "Provider" && assignment.name == "Family") {
    provider.family = assignment.value;
  } else if (section == "Provider" && assignment.name == "Drop") {
    std::ranges::copy(List(assignment.value), std::back_inserter(provider.drops));
  } else {
    throw Error("not understood in section [" + std::string(section) + "]");
  }
}

Provider ReadProvider(const std::filesystem::path& folder) {
  Provider provider{.key = folder.filename().string(), .files = ReadTree(folder)};
  if (provider.key != kBase) provider.family = kBase;
  const auto description = provider.files.extract("provider.ini");
  if (!description) throw Error("provider.ini is missing");
  std::string section;
  for (const std::string& line : LogicalLines(description.mapped())) {
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
    } else {
      At("provider.ini: " + line, [&] { ReadLine(provider, section, line); });
    }
  }
  return provider;
}

// The names of all the places in the folder's texts.
Names UsedNames(const std::filesystem::path& folder) {
  Names names;
  for (const auto& [path, text] : ReadTree(folder)) {
    for (size_t at = text.find("${"); at != text.npos; at = text.find("${", at)) {
      at += 2;
      names.insert(text.substr(at, text.find_first_of("(}", at) - at));
    }
  }
  return names;
}

// A misspelt variable would silently leave the inherited value in force.
void CheckUsed(const Definitions& definitions, const Names& used) {
  for (const auto& [name, value] : definitions.variables) {
    if (!used.contains(name.substr(0, name.find('.')))) throw Error("nothing uses the variable " + name);
  }
}

}  // namespace

Providers::Providers(const std::filesystem::path& folder) {
  const Names used = UsedNames(folder);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string key = entry.path().filename().string();
    At(key, [&] {
      const auto [added, is_new] = providers_.emplace(key, ReadProvider(entry.path()));
      if (!is_new) throw Error("two folders have this name");
      if (key != kBase) CheckUsed(added->second.definitions, used);
      for (const auto& local : added->second.municipalities) CheckUsed(local.second, used);
    });
  }
}

std::vector<const Provider*> Providers::Lineage(std::string_view key) const {
  std::vector<const Provider*> lineage;
  for (; !key.empty(); key = lineage.front()->family) {
    const auto found = providers_.find(key);
    if (found == providers_.end()) throw Error("there is no provider " + std::string(key));
    if (lineage.size() == providers_.size()) throw Error("the families form a circle");
    lineage.insert(lineage.begin(), &found->second);
  }
  return lineage;
}

ByName<std::string> ReadTree(const std::filesystem::path& folder) {
  ByName<std::string> files;
  if (!is_directory(folder)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    files[entry.path().lexically_relative(folder).generic_string()] = platform::ReadBytes(entry.path().string());
  }
  return files;
}

bool Matches(std::string_view pattern, std::string_view name) {
  const size_t star = pattern.find('*');
  if (star == pattern.npos) return platform::EqualsIgnoreCase(pattern, name);
  if (!platform::EqualsIgnoreCase(pattern.substr(0, star), name.substr(0, star))) return false;
  for (size_t rest = star; rest <= name.size(); ++rest) {
    if (Matches(pattern.substr(star + 1), name.substr(rest))) return true;
  }
  return false;
}

}  // namespace nfse::compose
