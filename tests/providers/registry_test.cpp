// The registry, the list of municipalities and the installed files must agree.
#include <gmock/gmock.h>

#include <filesystem>

#include "Base/Municipios.h"
#include "Componente/Comandos/zunCollection.h"
#include "platform/files/ini_file.h"
#include "tests/providers/rig/rig.h"

namespace test {
namespace {

// The comparison works both ways: a folder without a registered provider fails, and so does a
// provider without a folder. Names starting with an underscore are not providers. Order is ignored
// because a directory is listed in no fixed order.
TEST(Registry, HoldsExactlyTheProvidersThatHaveFiles) {
  std::vector<std::string> folders;
  for (const auto& folder : std::filesystem::directory_iterator(SourcePath("resources/providers"))) {
    if (const std::string key = folder.path().filename(); !key.starts_with('_')) folders.push_back(key);
  }
  EXPECT_THAT(nfse::CollectionFactory().Chaves(), testing::UnorderedElementsAreArray(folders));
}

TEST(Registry, EveryMunicipalityLoadsItsProviderWithItsFiles) {
  // The starting row hardly matters, as the loop moves this one rig from city to city.
  Rig rig("Salvador");
  const platform::IniFile places(rig.nfse.ArquivoLocais());
  EXPECT_EQ(places.ReadString("LOCAIS", "ITAMBEPE"), "2607653");
  int loaded = 0;
  for (const auto& [city, code] : rig.nfse.Locais()) {
    // A listed municipality may have no provider; it is skipped and not counted.
    if (nfse::ProvedorDoMunicipio(city).empty()) continue;
    SCOPED_TRACE(city);
    EXPECT_NO_THROW({
      rig.nfse.SetCidade(city);
      rig.nfse.ObterComando("CorrigirXml");
      rig.nfse.ObterArquivoMapping();
    });
    const std::string& provider = rig.nfse.ConfiguracoesWebService().CollectionName;
    EXPECT_TRUE(platform::FileExists("Scripts/" + provider + "/Retorno.ini"));
    ++loaded;
  }
  // Without this floor the test would pass even if every city were skipped.
  EXPECT_GT(loaded, 400);
}

}  // namespace
}  // namespace test
