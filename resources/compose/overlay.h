// INI texts laid over one another, section by section and key by key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nfse::compose {

class Overlay {
 public:
  // A key replaces the earlier texts' key of its name, in its place; a new key or section goes to the end. The line
  // "!pattern" removes keys of its section, and "![pattern]" whole sections.
  void Add(std::string_view text);

  std::string Text() const;

 private:
  struct Entry {
    std::string name;
    std::string comments;
    std::string lines;
    int layer = 0;
  };
  struct Section {
    std::string name;
    std::string comments;
    std::vector<Entry> entries;
  };

  Section& Open(const std::string& name, const std::string& comments);
  void Set(Section& section, const std::string& line, const std::string& comments) const;

  std::vector<Section> sections_;
  int layer_ = 0;
};

}  // namespace nfse::compose
