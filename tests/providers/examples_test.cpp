// What must hold for the example batch of every provider, besides its journey.
#include <gmock/gmock.h>

#include <algorithm>
#include <set>

#include "Componente/Comandos/zunCollection.h"
#include "Componente/Comandos/zunSOAPItem.h"
#include "Componente/Impressao/NfsePrint.h"
#include "tests/journey/rows/set_up.h"
#include "tests/providers/rig/rig.h"

namespace test {
namespace {

std::vector<std::string> Providers() {
  std::set<std::string> keys;
  for (const Journey& row : Journeys()) keys.insert(row.provider);
  return {keys.begin(), keys.end()};
}

class Example : public testing::TestWithParam<std::string> {};

// A TX2 field takes 255 characters unless the field rules know its name.
TEST_P(Example, TakesALongDescriptionAndPrintsAsRps) {
  Rig rig(*std::ranges::find(Journeys(), GetParam(), &Journey::provider));
  const std::string filler(GetParam() == "INFISC" ? 80 : 400, 'x');  // That service takes no long one.
  const std::string tx2 = platform::JoinPath(rig.Path(), "long.tx2");
  platform::ReplaceFile(tx2, platform::ReplaceFirst(platform::ReadText(ExampleOf(rig.row)), "software", filler));
  const std::string batch = rig.Generate(tx2);
  EXPECT_THAT(batch, testing::HasSubstr(filler));

  rig.nfse.ConfiguracoesImpressao().ModoImpressao = nfse::printRPS;
  nfse::TzunNfsePrint& print = rig.nfse.Impressao();
  try {
    print.CarregarXml(batch);
  } catch (const nfse::EzunNFSeOperacaoIndisponivelException& refusal) {
    EXPECT_NE(rig.row.refuses_printing, "") << refusal.what();
    return;
  }
  EXPECT_THAT(print.UltimoXmlDeDados(), testing::HasSubstr(filler));
  EXPECT_EQ(platform::RemoveAccents(print.Campo("RazaoSocialTomador").AsString()), "Padaria Pao & Acai Ltda");
  EXPECT_EQ(print.Campo("CpfCnpjPrestador").AsString(), kCnpj);
}

// A template is read only when its command runs, and the journey runs few of a provider's commands.
TEST_P(Example, NoCallFailsForWantOfAFittingTemplate) {
  Rig rig(*std::ranges::find(Journeys(), GetParam(), &Journey::provider));
  const std::string batch = rig.Sign();
  for (const std::string& alias : nfse::CollectionFactory().CriarColecao(GetParam())->Itens().Apelidos()) {
    nfse::TzunCollectionItem& command = rig.nfse.ObterComando(alias);
    if (!dynamic_cast<nfse::TzunSOAPItem*>(&command)) continue;
    nfse::TzunParams& parameters = command.Parametros();
    for (size_t i = 0; i < parameters.Quantidade(); ++i) {
      const std::string line = parameters.Item(i);
      const std::string value = line == "XML=" ? batch : line == "Extras=" ? rig.row.extras : "2";
      if (line.ends_with('=') && !value.empty()) parameters.DefinirItem(i, line + value);
    }
    try {
      rig.Run(alias);
    } catch (const nfse::EzunException& error) {
      EXPECT_FALSE(platform::ContainsIgnoreCase(error.what(), "template")) << alias << ": " << error.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Providers, Example, testing::ValuesIn(Providers()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace test
