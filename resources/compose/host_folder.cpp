/*
 * Composes the folder the host reads as a map from path to content, and brings a folder on disk in
 * line with it. HostFolder's constructor gathers the shared files, then those of providers and
 * their municipalities, and last the INI files, which need the sections recorded on the way. A
 * municipality is composed as its provider with some definitions on top, and gets files of its own
 * just where the result calls for them.
 */
#include "resources/compose/host_folder.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/files/files.h"
#include "resources/compose/composition.h"
#include "resources/compose/error.h"

namespace nfse::compose {
namespace {

constexpr const char* kComposedFolders[] = {"Templates/", "Esquemas/", "Scripts/"};

struct Municipality {
  std::string key;
  std::string ibge;
  std::string provider;
  std::string siafi;
  bool listed_in_ini;
};

std::vector<Municipality> ReadMunicipalities(const std::filesystem::path& file) {
  const std::vector<std::string> lines = platform::SplitLines(platform::ReadBytes(file.string()));
  std::vector<Municipality> municipalities;
  // Starts after the header line, so i + 1 is the line number in the file. The third column must
  // be present but is not kept.
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> fields = platform::Split(lines[i], ',');
    if (fields.size() != 6) throw Error(fmt::format("municipalities.csv:{}: expected six fields", i + 1));
    municipalities.push_back({fields[0], fields[1], fields[3], fields[4], fields[5] == "ini"});
  }
  return municipalities;
}

std::string SiafiTable(const std::vector<Municipality>& municipalities) {
  std::string table = "CodIBGE;CodSIAFI\n";
  for (const Municipality& municipality : municipalities) {
    if (!municipality.siafi.empty()) table += municipality.ibge + ";" + municipality.siafi + "\n";
  }
  return table;
}

// What a municipality's section holds in nfseLocais.ini and in the servers files.
struct Sections {
  std::string locais;
  std::string servers;
};

// The component sends SoapURI + "/" + action, or the action alone when there is a TargetNamespace. Only the first form
// reaches the actions that commands name themselves, so it is used wherever the provider's actions fit it.
Sections MakeSections(const std::string& key, ByName<std::string> settings, const ByName<std::string>& defaults) {
  Sections sections{.locais = "CollectionName=" + key + "\n"};
  const std::string uri = settings["SoapURI"];
  settings.erase("SoapURI");
  const auto is_action = [](const auto& setting) { return setting.first.starts_with("SoapAction"); };
  const auto fits = [&](const auto& setting) { return !is_action(setting) || setting.second.starts_with(uri + "/"); };
  // With SoapURI "urn:a" and an action "urn:a/Send", servers gets "urn:a" and the action becomes
  // "Send": uri.size() + 1 removes the six characters "urn:a/". If one action does not start that
  // way, all actions stay whole, TargetNamespace is kept and SoapURI is written to neither
  // section.
  if (!uri.empty() && std::ranges::all_of(settings, fits)) {
    sections.servers = "SoapURI=" + uri + "\n";
    settings.erase("TargetNamespace");
    for (auto& setting : settings) {
      if (is_action(setting)) setting.second.erase(0, uri.size() + 1);
    }
  }
  // The comparison with the defaults comes after the shortening above, so a shortened action is
  // compared in its short form.
  for (const auto& [name, value] : settings) {
    const auto standard = defaults.find(name);
    if (standard == defaults.end() || standard->second != value) {
      sections.locais += fmt::format("{}={}\n", name, value);
    }
  }
  return sections;
}

class HostFolder {
 public:
  explicit HostFolder(const std::filesystem::path& resources)
      : providers_(resources / "providers"), municipalities_(ReadMunicipalities(resources / "municipalities.csv")) {
    for (const std::string folder : kComposedFolders) {
      for (const auto& [path, content] : ReadTree(resources / folder)) files_[folder + path] = content;
    }
    for (const auto& provider : providers_.All()) {
      // A provider whose key starts with an underscore gets no files or section of its own, but
      // stays in providers_, where lineages are looked up.
      if (!provider.first.starts_with('_')) At("provider " + provider.first, [&] { AddProvider(provider.second); });
    }
    files_["Esquemas/Quarbel/Cidades.db"] = SiafiTable(municipalities_);
    AddIniFiles(ReadTree(resources / "ini"));
  }

  const ByName<std::string>& Files() const { return files_; }

 private:
  struct Variant {
    ByName<std::string> files;
    Sections sections;
  };

  // The provider as it is, with `local` definitions of one municipality on top.
  Variant Compose(const Provider& provider, const Definitions& local) const {
    const std::vector<const Provider*> lineage = providers_.Lineage(provider.key);
    const ByName<std::string>& defaults = lineage.front()->defaults;
    Variables variables;
    ByName<std::string> settings = defaults;
    for (const auto& [name, value] : defaults) variables.Define(name, value);
    const auto define = [&](const Definitions& definitions) {
      variables.Define(definitions);
      // This collects names alone. Values are expanded below once every definition is in, so an
      // ancestor's setting can use a variable that a descendant or the municipality defines.
      for (const Assignment& setting : definitions.settings) settings.try_emplace(setting.name);
    };
    for (const Provider* ancestor : lineage) define(ancestor->definitions);
    define(local);
    for (auto& [name, value] : settings) value = variables.Expand("${" + name + "}");
    return {Composition(providers_, provider.key, variables).Files(), MakeSections(provider.key, settings, defaults)};
  }

  void AddProvider(const Provider& provider) {
    const Variant common = Compose(provider, {});
    for (const auto& [path, content] : common.files) Install(path, provider.key, content);
    by_provider_[provider.key] = common.sections;
    for (const auto& local : provider.municipalities) {
      At(local.first, [&] { AddMunicipality(provider, local.first, Compose(provider, local.second), common); });
    }
  }

  void AddMunicipality(const Provider& provider, const std::string& key, const Variant& own, const Variant& common) {
    const bool served = std::ranges::any_of(municipalities_, [&](const Municipality& municipality) {
      return municipality.key == key && platform::EqualsIgnoreCase(municipality.provider, provider.key);
    });
    if (!served) throw Error("municipalities.csv does not give this key to this provider");
    // Recorded before the files are compared, since a municipality may differ in its settings
    // alone; it then installs no files.
    by_municipality_[key] = own.sections;
    if (own.files == common.files) return;
    // Folders are named by key, so a municipality that shares its key with a provider would
    // overwrite files of that provider.
    if (providers_.All().contains(key)) {
      throw Error(
          "its files would take the provider's folder: make its values the provider's, and override the others");
    }
    // at() finds each path because both variants come from the same provider: definitions change
    // the content of files, not which files there are.
    const auto differs = [&](const auto& file) { return common.files.at(file.first) != file.second; };
    const auto is_schema = [](const auto& file) { return file.first.starts_with("Esquemas/"); };
    // Schemas and mapping files find each other in their own folder, so they go together.
    const bool own_schemas =
        std::ranges::any_of(own.files, [&](const auto& file) { return is_schema(file) && differs(file); });
    // One differing schema installs the whole Esquemas set under the municipality's key; files of
    // the other folders are installed singly, where they differ.
    for (const auto& file : own.files) {
      if (is_schema(file) ? own_schemas : differs(file)) Install(file.first, key, file.second);
    }
  }

  void Install(std::string path, const std::string& key, const std::string& content) {
    constexpr std::string_view kPrintFolder = "Templates/Impressao/";
    // The key becomes a folder below the first one, or below the print folder: with key K,
    // Esquemas/a.xsd becomes Esquemas/K/a.xsd, and Templates/Impressao/a.txt becomes
    // Templates/Impressao/K/a.txt.
    path.insert(path.starts_with(kPrintFolder) ? kPrintFolder.size() : path.find('/') + 1, key + "/");
    files_[path] = content;
  }

  void AddIniFiles(const ByName<std::string>& heads) {
    std::string places = "\n[LOCAIS]\n";
    Sections all;
    const auto add = [&](const std::string& name, const Sections& sections) {
      all.locais += "\n[" + name + "]\n" + sections.locais;
      all.servers += "\n[" + name + "]\n" + sections.servers + "NFSe=\n";
    };
    // Starts with all installed providers and loses those that a municipality names. The rest get
    // a section called "Modelo " plus their key, so their settings are written too.
    ByName<Sections> unused = by_provider_;
    for (const Municipality& municipality : municipalities_) {
      if (municipality.listed_in_ini) places += municipality.key + "=" + municipality.ibge + "\n";
      // A municipality without a provider can still be listed under [LOCAIS], but gets no section.
      if (municipality.provider.empty()) continue;
      unused.erase(municipality.provider);
      add(municipality.key, SectionsOf(municipality));
    }
    for (const auto& [key, sections] : unused) add("Modelo " + key, sections);

    files_["nfseConfig.ini"] = heads.at("nfseConfig.ini");
    files_["nfseLocais.ini"] = heads.at("nfseLocais.ini") + places + all.locais;
    files_["nfseServidoresProd.ini"] = files_["nfseServidoresHom.ini"] = heads.at("nfseServidores.ini") + all.servers;
  }

  // The municipality's own sections come first, then its provider's. A provider that was not
  // composed yields just its CollectionName line and an empty servers part.
  Sections SectionsOf(const Municipality& municipality) const {
    if (by_municipality_.contains(municipality.key)) return by_municipality_.at(municipality.key);
    if (by_provider_.contains(municipality.provider)) return by_provider_.at(municipality.provider);
    return MakeSections(municipality.provider, {}, {});
  }

  Providers providers_;
  std::vector<Municipality> municipalities_;
  ByName<Sections> by_provider_;
  ByName<Sections> by_municipality_;
  ByName<std::string> files_;
};

}  // namespace

ByName<std::string> ComposeHostFolder(const std::filesystem::path& resources) { return HostFolder(resources).Files(); }

// Removes files that are no longer composed, then writes the rest. Removal is confined to the
// composed folders, so unlisted files elsewhere in the host's folder stay. A file whose bytes
// already match is not rewritten.
void WriteHostFolder(const ByName<std::string>& files, const std::filesystem::path& folder) {
  for (const std::string composed : kComposedFolders) {
    create_directories(folder / composed);
    for (const auto& old : ReadTree(folder / composed)) {
      if (!files.contains(composed + old.first)) std::filesystem::remove(folder / composed / old.first);
    }
  }
  create_directories(folder / "Certificados" / "Autoridades");
  for (const auto& [name, content] : files) {
    const std::filesystem::path path = folder / name;
    if (exists(path) && platform::ReadBytes(path.string()) == content) continue;
    create_directories(path.parent_path());
    platform::ReplaceFile(path.string(), content,
                          name == "nfseConfig.ini" ? platform::Access::kOwnerOnly : platform::Access::kDefault,
                          platform::Durability::kCached);
  }
}

}  // namespace nfse::compose
