/*
 * Checks what the build delivers: the municipality tables compiled into the library and the folder
 * made by the generated install script. The second test runs that script through cmake into a
 * temporary folder, so the project must be configured and its resources built first.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "Base/Municipios.h"
#include "tests/support/folders.h"

namespace nfse {
namespace {

TEST(Municipios, TheListFeedsTheTables) {
  const std::vector<LinhaDeLocais> linhas = LinhasDeLocais();
  // Gives the value of the row with that name, or an empty text when there is none.
  const auto valor = [&](std::string_view nome) {
    const auto linha = std::ranges::find(linhas, nome, &LinhaDeLocais::nome);
    return linha == linhas.end() ? "" : linha->valor;
  };
  EXPECT_EQ(linhas.size(), 567U);
  EXPECT_EQ(valor("MACEIO"), "270430");
  EXPECT_EQ(valor("UNIAODAVITORIAPR"), "UNIAODAVITORIA");
  EXPECT_EQ(valor("ITAMBEPE"), "");
  // ITAMBEPE yields no value above, yet its provider is known: the two lookups do not depend on
  // each other.
  EXPECT_EQ(ProvedorDoMunicipio("ItambePE"), "AGILI");
  EXPECT_EQ(ProvedorDoMunicipio("XYZ"), "");
}

TEST(Install, KeepsAnExistingIniFileAndGuardsTheConfiguration) {
  const test::TempFolder host;
  const std::string servers = host.Write("nfseServidoresProd.ini", "[mine]");
  const std::string command = std::string(CMAKE_COMMAND) + " -DCMAKE_INSTALL_PREFIX='" + host.Path() + "' -P '" +
                              test::BuildPath("resources/cmake_install.cmake") + "' > /dev/null";
  // The checks below mean nothing if the installation failed, hence the assertion.
  ASSERT_EQ(std::system(command.c_str()), 0);  // NOLINT(concurrency-mt-unsafe,cert-env33-c)

  using std::filesystem::perms;
  EXPECT_EQ(platform::ReadBytes(servers), "[mine]");
  // Compares the whole permission set, so a single bit for group or others fails the test.
  EXPECT_EQ(std::filesystem::status(host.Path("nfseConfig.ini")).permissions(), perms::owner_read | perms::owner_write);
  for (const char* file : {"nfseLocais.ini", "nfseServidoresHom.ini", "Templates/ABRASF22/envelope_soap.xml",
                           "Scripts/ABRASF/Retorno.ini", "Certificados/Autoridades"}) {
    EXPECT_TRUE(std::filesystem::exists(host.Path(file))) << file;
  }
}

}  // namespace
}  // namespace nfse
