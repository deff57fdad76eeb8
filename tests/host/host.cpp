/*
 * Sets up a host folder for a test, with a local municipality to answer its requests. The
 * constructor settles the city, starts the municipality, lays out the folder and then points its
 * settings at the municipality's address. After that the setters change single entries in the ini
 * files, and the log methods read what was left in the folder.
 */
#include "tests/host/host.h"

#include <filesystem>
#include <regex>
#include <set>

#include "platform/files/ini_file.h"

namespace test {
namespace {

namespace fs = std::filesystem;

// Year, month, day, hour, minute, second and millisecond, each after a dash but the first.
std::string_view AfterTimeStamp(std::string_view name) {
  // Takes 2024-3-11-9-30-5-120-envio.xml to -envio.xml; a name without a stamp stays whole. Logs
  // searches only this remainder, so the digits of a time cannot match by chance. The result is a
  // view into the argument and must not outlive it.
  static const std::regex kTimeStamp("^[0-9]{4}(-[0-9]{1,3}){6}");
  std::match_results<std::string_view::const_iterator> stamp;
  if (!std::regex_search(name.begin(), name.end(), stamp, kTimeStamp)) return name;
  return name.substr(stamp.length());
}

// Rebuilds two levels of the built host. Folders at the second level are linked to save copying,
// so a write inside one would reach the build folder that other tests share; those a test changes
// must be named in copied, in any case.
void LayOut(const fs::path& host, const std::set<std::string, platform::LessIgnoreCase>& copied) {
  for (const fs::directory_entry& entry : fs::directory_iterator(BuildPath("host"))) {
    const fs::path target = host / entry.path().filename();
    if (!entry.is_directory()) {
      // Other files at the top level are left out.
      if (target.extension() == ".ini") fs::copy(entry, target);
      continue;
    }
    fs::create_directory(target);
    for (const fs::directory_entry& inner : fs::directory_iterator(entry)) {
      const fs::path name = inner.path().filename();
      if (inner.is_directory() && !copied.contains(name.string())) {
        fs::create_directory_symlink(inner, target / name);
      } else {
        fs::copy(inner, target / name, fs::copy_options::recursive);
      }
    }
  }
}

std::string CityOf(const HostOptions& options) {
  // A city given in the options wins, then the one found for the provider, then CURITIBA.
  const std::string city = options.city.empty() ? MunicipalityOf(BuildPath("host"), options.provider) : options.city;
  return city.empty() ? "CURITIBA" : city;
}

}  // namespace

Host::Host(const HostOptions& options)
    : city_(CityOf(options)),
      municipality_({.dialect = options.dialect,
                     .schema_folder = ReferencePath("").value_or(""),
                     .answer_folder = SourcePath("tests/answers"),
                     .plain_http = options.plain_http}) {
  // Must come before PointHostAt, which works on the folder laid out here.
  LayOut(Path(), {options.provider, city_, "Impressao", "Autoridades"});
  PointHostAt(municipality_.Url(), Path(), city_, options.provider);
}

void Host::SetConfig(const std::string& name, const std::string& value) const {
  Set("nfseConfig.ini", "NFSE", name, value);
}

void Host::SetPlace(const std::string& name, const std::string& value) const {
  Set("nfseLocais.ini", city_, name, value);
}

void Host::SetServer(const std::string& name, const std::string& value) const {
  // Written to both files, so the value holds whichever of the two servers is used.
  Set("nfseServidoresProd.ini", city_, name, value);
  Set("nfseServidoresHom.ini", city_, name, value);
}

std::vector<std::string> Host::Logs(const std::string& part) const {
  std::vector<std::string> paths;
  for (const std::string& name : platform::ListFiles(Path("Log"))) {
    if (platform::Contains(AfterTimeStamp(name), part)) paths.push_back(Path("Log/" + name));
  }
  return paths;
}

std::string Host::ErrorLog() const {
  const std::string path = Path("nfse_exception.log");
  // No log gives an empty text, so a caller can compare without checking for the file.
  return platform::FileExists(path) ? platform::ReadText(path) : "";
}

void Host::Set(const std::string& file, const std::string& section, const std::string& name,
               const std::string& value) const {
  platform::IniFile ini(Path(file));
  ini.WriteString(section, name, value);
  ini.Save(platform::Access::kOwnerOnly);
}

}  // namespace test
