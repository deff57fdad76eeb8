/*
 * Rewrites the host folder's INI files so that requests for one municipality go to the given URL.
 * PointHostAt first makes sure that the municipality has the wanted provider, borrowing another
 * section's settings through GiveToProvider if need be, and then writes the issuer's configuration
 * and the server addresses. The order matters, because GiveToProvider replaces whole files and
 * would discard addresses written earlier.
 */
#include "tests/municipality/host_settings.h"

#include <filesystem>

#include "platform/files/ini_file.h"
#include "tests/municipality/municipality.h"

namespace test {
namespace {

using platform::IniFile;
using platform::JoinPath;

constexpr char kPlaces[] = "nfseLocais.ini";
constexpr char kProduction[] = "nfseServidoresProd.ini";
constexpr char kHomologation[] = "nfseServidoresHom.ini";
// Opens the name of the section of a provider that serves no listed municipality.
constexpr char kModel[] = "Modelo ";

// A section without "CollectionName" is taken to be named after its provider, since the key's
// default is the section name.
bool Serves(const IniFile& places, const std::string& provider, const std::string& city) {
  return platform::EqualsIgnoreCase(places.ReadString(city, "CollectionName", city), provider);
}

// Leaves in each file only the section of `model`, under the municipality's name.
void GiveToProvider(const std::string& host_folder, const std::string& city, const std::string& model) {
  for (const char* file : {kPlaces, kProduction, kHomologation}) {
    const IniFile all(JoinPath(host_folder, file));
    // Starts empty, so besides the "LOCAIS" entries and the copied section nothing of the old file
    // survives.
    IniFile only_city = IniFile::FromText("");
    for (const auto& [name, value] : all.Entries("LOCAIS")) only_city.WriteString("LOCAIS", name, value);
    for (const auto& [name, value] : all.Entries(model)) only_city.WriteString(city, name, value);
    platform::ReplaceFile(all.Path(), only_city.Text(), platform::Access::kDefault, platform::Durability::kCached);
  }
}

}  // namespace

std::string MunicipalityOf(const std::string& host_folder, const std::string& provider) {
  const IniFile places(JoinPath(host_folder, kPlaces));
  for (const std::string& city : places.Sections()) {
    // Model sections are skipped, as they stand for a provider and not for a municipality.
    if (!city.starts_with(kModel) && Serves(places, provider, city)) return city;
  }
  return {};
}

void PointHostAt(const std::string& url, const std::string& host_folder, const std::string& city,
                 const std::string& provider) {
  Municipality::Authority().Install(host_folder);
  if (!Serves(IniFile(JoinPath(host_folder, kPlaces)), provider, city)) {
    const std::string served = MunicipalityOf(host_folder, provider);
    GiveToProvider(host_folder, city, served.empty() ? kModel + provider : served);
    // Opened only now, after GiveToProvider has replaced the file; an earlier copy would bring
    // back the old sections when saved.
    IniFile places(JoinPath(host_folder, kPlaces));
    // Needed even after copying: a section that named its provider only by its own title loses
    // that when it is put under `city`.
    places.WriteString(city, "CollectionName", provider);
    places.Save();
    // The municipality's own files were made for its own provider.
    for (const char* folder : {"Templates/", "Esquemas/"}) {
      std::filesystem::remove_all(platform::ResolvePath(JoinPath(host_folder, folder + city)));
    }
  }

  IniFile config(JoinPath(host_folder, "nfseConfig.ini"));
  config.WriteString("NFSE", "CIDADE", city);
  config.WriteString("NFSE", "CNPJ", kCnpj);
  config.WriteString("NFSE", "InscricaoMunicipal", kInscricaoMunicipal);
  config.WriteInt("NFSE", "Ambiente", 1);
  config.WriteString("NFSE", "NomeCertificado", kCertificateName);
  config.WriteString("NFSE", "SenhaCertificado", kCertificatePassword);
  // Readable by the owner only, as it holds the certificate's password.
  config.Save(platform::Access::kOwnerOnly);

  for (const char* name : {kProduction, kHomologation}) {
    IniFile servers(JoinPath(host_folder, name));
    servers.WriteString(city, "NFSe", url + "/nfse");
    servers.Save();
  }
}

}  // namespace test
