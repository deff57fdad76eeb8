#include "app/execucao/Textos.h"

#include <gmock/gmock.h>

#include "app/execucao/CamposDeImpressao.h"

namespace nfse {
namespace {

TEST(Textos, ParameterStringsAreReadAsIniLines) {
  EXPECT_EQ(LerValorParametro("EnvioSincrono=true;Login=abc", "envioSINCRONO"), "true");
  EXPECT_EQ(LerValorParametro("a=1;b= 2 ;c", "B"), "2");
  EXPECT_EQ(LerValorParametro("a=1;b= 2 ;c", "c"), "");
  EXPECT_EQ(LerValorParametro("a=1;[Outra];b=2", "b"), "");
}

TEST(Textos, PrintLinksBeginAtHttps) {
  const std::pair<const char*, const char*> cases[] = {
      {"<a><link>veja https://p/n?a=1&amp;b=2</link></a>", "https://p/n?a=1&b=2"},
      {R"(<link xmlns="https://ns"><![CDATA[https://p/n]]></link>)", "https://p/n"},
      {"<link>http://p/n</link>", ""},
      {"</link><link>https://p/n", ""},
  };
  for (const auto& [xml, link] : cases) EXPECT_EQ(LocalizarLink(xml, "link"), link) << xml;
}

TEST(CamposDeImpressao, AValueCannotBreakOutOfItsBlock) {
  const std::string xml = "<a/>" + BlocosDeCampos({{"Nome", "A;Numero=9 #--> B"}, {"Numero", "1"}});
  EXPECT_EQ(LerCamposDeImpressao(xml), (CamposDeImpressao{{"Nome", "A,Numero=9 #-> B"}, {"Numero", "1"}}));
  EXPECT_EQ(TextoAntesDosCampos(xml), "<a/>\r");
}

}  // namespace
}  // namespace nfse
