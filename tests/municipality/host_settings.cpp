#include "tests/municipality/host_settings.h"

#include "platform/files/ini_file.h"
#include "tests/municipality/municipality.h"

namespace test {
namespace {

using platform::IniFile;
using platform::JoinPath;

bool Serves(const IniFile& places, const std::string& provider, const std::string& city) {
  return platform::EqualsIgnoreCase(places.ReadString(city, "CollectionName", city), provider);
}

void GiveToProvider(const std::string& host_folder, const std::string& city, const std::string& provider) {
  const IniFile places(JoinPath(host_folder, "nfseLocais.ini"));
  if (Serves(places, provider, city)) return;
  const std::string model = MunicipalityOf(host_folder, provider);
  IniFile only_city = IniFile::FromText("");
  for (const auto& [name, value] : places.Entries("LOCAIS")) only_city.WriteString("LOCAIS", name, value);
  if (!model.empty()) {
    for (const auto& [name, value] : places.Entries(model)) only_city.WriteString(city, name, value);
  }
  only_city.WriteString(city, "CollectionName", provider);
  platform::ReplaceFile(places.Path(), only_city.Text(), platform::Access::kDefault, platform::Durability::kCached);
}

}  // namespace

std::string MunicipalityOf(const std::string& host_folder, const std::string& provider) {
  const IniFile places(JoinPath(host_folder, "nfseLocais.ini"));
  for (const std::string& city : places.Sections()) {
    if (Serves(places, provider, city)) return city;
  }
  return {};
}

void PointHostAt(const std::string& url, const std::string& host_folder, const std::string& city, const std::string& provider) {
  Municipality::Authority().Install(host_folder);
  GiveToProvider(host_folder, city, provider);

  IniFile config(JoinPath(host_folder, "nfseConfig.ini"));
  config.WriteString("NFSE", "CIDADE", city);
  config.WriteString("NFSE", "CNPJ", kCnpj);
  config.WriteString("NFSE", "InscricaoMunicipal", kInscricaoMunicipal);
  config.WriteInt("NFSE", "Ambiente", 1);
  config.WriteString("NFSE", "NomeCertificado", kCertificateName);
  config.WriteString("NFSE", "SenhaCertificado", kCertificatePassword);
  config.Save(platform::Access::kOwnerOnly);

  for (const char* name : {"nfseServidoresProd.ini", "nfseServidoresHom.ini"}) {
    IniFile servers(JoinPath(host_folder, name));
    servers.WriteString(city, "NFSe", url + "/nfse");
    servers.Save();
  }
}

}  // namespace test
