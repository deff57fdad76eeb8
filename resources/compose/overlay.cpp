#include "resources/compose/overlay.h"

#include <algorithm>

#include "resources/compose/error.h"
#include "resources/compose/provider.h"

namespace nfse::compose {
namespace {

auto FindNamed(auto& items, std::string_view name) {
  return std::ranges::find_if(items, [&](const auto& item) {
    return item.name.size() == name.size() && platform::EqualsIgnoreCase(item.name, name);
  });
}

void Remove(auto& items, std::string_view pattern) {
  if (std::erase_if(items, [&](const auto& item) { return Matches(pattern, item.name); }) == 0) {
    throw Error("there is no " + std::string(pattern) + " to remove");
  }
}

}  // namespace

void Overlay::Add(std::string_view text) {
  ++layer_;
  Section* section = nullptr;
  std::string comments;
  for (const std::string& raw : platform::SplitLines(text)) {
    const std::string line = platform::Trim(raw);
    if (line.empty()) continue;
    if (line.front() == ';') {
      comments += line + "\n";
      continue;
    }
    if (line.front() == '[') {
      section = &Open(line.substr(1, line.size() - 2), comments);
    } else if (line.starts_with("![")) {
      Remove(sections_, line.substr(2, line.size() - 3));
      section = nullptr;
    } else if (!section) {
      throw Error(line + " stands in no section");
    } else if (line.front() == '!') {
      Remove(section->entries, line.substr(1));
    } else {
      Set(*section, line, comments);
    }
    comments.clear();
  }
}

Overlay::Section& Overlay::Open(const std::string& name, const std::string& comments) {
  const auto found = FindNamed(sections_, name);
  return found != sections_.end() ? *found : sections_.emplace_back(Section{name, comments});
}

void Overlay::Set(Section& section, const std::string& line, const std::string& comments) const {
  const Entry entry{platform::Trim(line.substr(0, line.find('='))), comments, line + "\n", layer_};
  const auto found = FindNamed(section.entries, entry.name);
  if (found == section.entries.end()) {
    section.entries.push_back(entry);
  } else if (found->layer == layer_) {
    found->lines += entry.lines;  // A mapping file may repeat a key on purpose.
  } else {
    *found = entry;
  }
}

std::string Overlay::Text() const {
  std::string text;
  for (const Section& section : sections_) {
    text += (text.empty() ? "" : "\n") + section.comments + "[" + section.name + "]\n";
    for (const Entry& entry : section.entries) text += entry.comments + entry.lines;
  }
  return text;
}

}  // namespace nfse::compose
