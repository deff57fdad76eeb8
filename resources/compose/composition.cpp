/*
 * Builds a provider's files in memory by replaying its lineage over one map from path to layers.
 * The constructor does the adding, dropping and editing; Files() then flattens the layers and
 * leaves out names that start with an underscore. Expansion and includes can reach into another
 * provider, which is composed on demand with this one's variables and kept for further use.
 */
#include "resources/compose/composition.h"

#include "platform/files/files.h"
#include "platform/xml/document.h"
#include "resources/compose/edit.h"
#include "resources/compose/error.h"

namespace nfse::compose {
namespace {

constexpr std::string_view kInclude = "@include ";
constexpr int kMaxDepth = 8;
const char kPrintSections[] = "Esquemas/_print.txt";

bool IsSchema(std::string_view path) { return Matches("*.xsd", path); }
bool IsOverlaid(std::string_view path) { return Matches("Esquemas/*.txt", path) || Matches("Scripts/*.ini", path); }
bool HasVariables(std::string_view path) { return Matches("*.xml", path) || IsSchema(path) || IsOverlaid(path); }

bool IsOwnPath(std::string_view path) {
  return path.starts_with("Templates/") || path.starts_with("Esquemas/") || path.starts_with("Scripts/");
}

}  // namespace

Composition::Composition(const Providers& providers, std::string_view key, const Variables& overrides, int depth)
    : providers_(providers), depth_(depth) {
  if (depth > kMaxDepth) throw Error("providers take files from one another in a circle");
  // All variables are defined before the first file is added, so an ancestor's text is filled with
  // the values of its descendants and of the overrides.
  const std::vector<const Provider*> lineage = providers.Lineage(key);
  for (const Provider* provider : lineage) variables_.Define(provider->definitions);
  variables_.Define(overrides);

  // Within a provider the order is drops, files, short files, edits: drops see just what ancestors
  // left, and edits reach both inherited and new files. Expansion during this loop reads files as
  // they stand at that moment, so a file taken from this same provider must have been added
  // earlier.
  for (const Provider* provider : lineage) {
    const std::string folder = provider->key + "/";
    for (const std::string& pattern : provider->drops) {
      At(folder + "provider.ini", [&] { Drop(pattern, *lineage.front()); });
    }
    for (const auto& file : provider->files) At(folder + file.first, [&] { Add(file.first, file.second); });
    for (const Assignment& file : provider->short_files) {
      At(folder + "provider.ini: " + file.name, [&] { Add(file.name, file.value + "\n"); });
    }
    for (const Edit& edit : provider->edits) At(folder + "provider.ini: " + edit.command, [&] { Apply(edit); });
  }
}

void Composition::Drop(const std::string& pattern, const Provider& base) {
  if (!platform::Contains(pattern, "*")) {
    if (files_.erase(pattern) == 0) throw Error("there is no " + pattern + " to drop");
    return;
  }
  // Unlike an exact path, a wildcard may match nothing. Files the base lacks are removed, and the
  // other matches go back to their first layer.
  std::erase_if(files_,
                [&](const auto& file) { return Matches(pattern, file.first) && !base.files.contains(file.first); });
  for (auto& [path, layers] : files_) {
    if (Matches(pattern, path)) layers.resize(1);
  }
}

void Composition::Add(const std::string& path, const std::string& source) {
  if (!IsOwnPath(path)) throw Error("a file belongs in Templates/, Esquemas/ or Scripts/");
  std::string text = HasVariables(path) ? Expand(source) : source;
  Layers& layers = files_[path];
  if (!IsOverlaid(path)) layers.clear();
  layers.push_back(std::move(text));
}

void Composition::Apply(const Edit& edit) {
  const std::string command = Expand(edit.command);
  bool applied = false;
  for (auto& [path, layers] : files_) {
    if (!Matches(edit.files, path)) continue;
    // The |= still calls ApplyEdit after a first success, so the edit reaches all matching texts.
    // One hit among them is enough to count as applied.
    for (std::string& text : layers) applied |= ApplyEdit(command, IsSchema(path), text);
  }
  if (!applied) throw Error("not found in " + edit.files);
}

std::string Composition::Expand(std::string_view text) {
  return variables_.Expand(text, [this](const std::string& path) { return platform::Trim(Read(path)); });
}

std::string Composition::Read(const std::string& path) {
  if (!IsOwnPath(path)) {
    const size_t slash = path.find('/');
    return Other(path.substr(0, slash)).Read(path.substr(slash + 1));
  }
  if (!IsOverlaid(path)) return Find(path).front();
  Overlay overlay;
  LayOver(overlay, path);
  return overlay.Text();
}

void Composition::LayOver(Overlay& overlay, const std::string& path, int depth) {
  if (depth > kMaxDepth) throw Error(path + " includes itself");
  for (std::string_view text : Find(path)) {
    // The text is cut at each include: with "@include Foo/Bar.txt" in Esquemas/A.txt, what
    // precedes it goes to the overlay, then the layers of Esquemas/Bar.txt from provider Foo, then
    // what follows that line. The folder is that of the including file; a name without a slash
    // stays with this provider.
    for (size_t at = text.find(kInclude); at != text.npos; at = text.find(kInclude)) {
      overlay.Add(text.substr(0, at));
      text.remove_prefix(at + kInclude.size());
      const std::string_view line = text.substr(0, text.find('\n'));
      text.remove_prefix(line.size());
      const std::string name = platform::Trim(line);
      const size_t slash = name.find('/');
      Composition& owner = slash == name.npos ? *this : Other(name.substr(0, slash));
      owner.LayOver(overlay, platform::FolderOf(path) + platform::NameOf(name), depth + 1);
    }
    overlay.Add(text);
  }
}

const Composition::Layers& Composition::Find(const std::string& path) const {
  const auto found = files_.find(path);
  if (found == files_.end()) throw Error("there is no " + path);
  return found->second;
}

Composition& Composition::Other(const std::string& key) {
  std::unique_ptr<Composition>& other = others_[key];
  if (!other) other = std::make_unique<Composition>(providers_, key, variables_, depth_ + 1);
  return *other;
}

ByName<std::string> Composition::Files() {
  ByName<std::string> files;
  for (const auto& file : files_) {
    const std::string& path = file.first;
    if (platform::NameOf(path).starts_with('_')) continue;
    files[path] = At(path, [&] {
      std::string text = Read(path);
      // The parsed document is discarded: this is a check that an expanded and edited schema is
      // still XML, so that a fault is reported here under the file's path.
      if (IsSchema(path)) platform::xml::Document::Parse(text);
      if (Matches("Esquemas/Mapping*.txt", path) && files_.contains(kPrintSections))
        text += "\n" + Read(kPrintSections);
      return text;
    });
  }
  return files;
}

}  // namespace nfse::compose
