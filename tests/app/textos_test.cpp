/*
 * Tests the readers of parameter strings, print links and print fields directly, then sends whole
 * batches through an Office and looks at what reached the service, the rows, the messages and the
 * journal. The batch tests alter single pieces of the ABRASF22 example by text replacement, so
 * they depend on its wording. Each loop pass builds an Office of its own, so no case sees what
 * another left.
 */
#include "app/execucao/Textos.h"

#include <gmock/gmock.h>

#include "app/execucao/CamposDeImpressao.h"
#include "platform/text/charset.h"
#include "tests/app/office.h"

namespace nfse {
namespace {

// Names match in any letter case and values lose their outer spaces. An entry without "=" has an
// empty value.
TEST(Textos, ParameterStringsAreReadAsIniLines) {
  EXPECT_EQ(LerValorParametro("EnvioSincrono=true;Login=abc", "envioSINCRONO"), "true");
  EXPECT_EQ(LerValorParametro("a=1;b= 2 ;c", "B"), "2");
  EXPECT_EQ(LerValorParametro("a=1;b= 2 ;c", "c"), "");
  // A section header ends the part that is read, so the b that follows it is not found.
  EXPECT_EQ(LerValorParametro("a=1;[Outra];b=2", "b"), "");
}

TEST(Textos, PrintLinksBeginAtHttps) {
  // Text before https is dropped and &amp; decoded. An https address in the tag's own attribute is
  // not the link, and neither an http address nor an unclosed tag yields one.
  const std::pair<const char*, const char*> cases[] = {
      {"<a><link>veja https://p/n?a=1&amp;b=2</link></a>", "https://p/n?a=1&b=2"},
      {R"(<link xmlns="https://ns"><![CDATA[https://p/n]]></link>)", "https://p/n"},
      {"<link>http://p/n</link>", ""},
      {"</link><link>https://p/n", ""},
  };
  for (const auto& [xml, link] : cases) EXPECT_EQ(LocalizarLink(xml, "link"), link) << xml;
}

TEST(CamposDeImpressao, AValueCannotBreakOutOfItsBlock) {
  // The first value holds both a separator and an end mark. They come back as "," and "#->", so
  // Numero stays 1 and does not become 9.
  const std::string xml = "<a/>" + BlocosDeCampos({{"Nome", "A;Numero=9 #--> B"}, {"Numero", "1"}});
  EXPECT_EQ(LerCamposDeImpressao(xml), (CamposDeImpressao{{"Nome", "A,Numero=9 #-> B"}, {"Numero", "1"}}));
  EXPECT_EQ(TextoAntesDosCampos(xml), "<a/>\r");
}

}  // namespace
}  // namespace nfse

namespace test {
namespace {

using platform::ReplaceAll;
using testing::AllOf;
using testing::HasSubstr;
using testing::IsEmpty;

// A batch written in UTF-8 in which a program that knows only Windows-1252 wrote one line, with or without the mark
// that the file began with.
TEST(ProcessarLote, EachLineOfTheBatchIsReadInItsOwnCharset) {
  for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
    SCOPED_TRACE(mark.empty() ? "without a mark" : "after a mark");
    Office office;
    office.SetConfig("RemoverAcentos", "0");
    // The emoji does not exist in Windows-1252, so this line comes out right only when read as
    // UTF-8.
    std::string tx2 = ReplaceAll(ExampleTx2("ABRASF22"), "ComplementoTomador=Sala 3", "ComplementoTomador=Sala 3 😀");
    // Here ç, ã and the dash become single bytes that are not valid UTF-8. This replacement comes
    // last because its search text is UTF-8.
    tx2 = ReplaceAll(tx2, "EnderecoTomador=Avenida da Conceição",
                     platform::ToWindows1252("EnderecoTomador=Avenida da Conceição – fundos"));
    office.AddBatch(57, mark + tx2, {});
    ASSERT_TRUE(office.SendBatch()) << office.Report();

    const Exchange send = office.Service().Exchanges().at(0);
    EXPECT_EQ(send.Value("Discriminacao"), "Instalação e configuração de software de gestão");
    EXPECT_EQ(send.Value("Endereco/Endereco"), "Avenida da Conceição – fundos");
    EXPECT_EQ(send.Value("Endereco/Complemento"), "Sala 3 😀");
    EXPECT_THAT(office.Rps(10).Text("RET_NFSE_XML"),
                AllOf(HasSubstr("Padaria Pão &amp; Açaí Ltda"), HasSubstr("Avenida da Conceição – fundos")));
    EXPECT_THAT(office.Rps(11).Text("RET_NFSE_XML"), HasSubstr("Manutenção de impressora"));
  }
}

TEST(ProcessarLote, ACharacterThatXmlForbidsIsRefusedWithItsFieldAndLine) {
  // U+FFFE and U+FFFF are well-formed UTF-8, so decoding alone does not stop them; XML 1.0 does
  // not allow them.
  const std::pair<std::string, std::string> cases[] = {
      {"\x01", "caractere de controle"}, {"\xEF\xBF\xBE", "U+FFFE"}, {"\xEF\xBF\xBF", "U+FFFF"}};
  for (const auto& [character, named] : cases) {
    SCOPED_TRACE(named);
    Office office;
    office.AddBatch(57, ReplaceAll(ExampleTx2("ABRASF22"), "Sala 3", "Sala" + character + "3"), {});
    EXPECT_FALSE(office.SendBatch());
    // The line number belongs to the example as it stands: a line added above the field moves it.
    const auto refusal = AllOf(HasSubstr("\"ComplementoTomador\""), HasSubstr(named), HasSubstr("Linha 39"));
    EXPECT_THAT(office.Messages(), refusal);
    EXPECT_THAT(office.Journal(), testing::Contains(refusal));
    // The refusal comes before any request leaves.
    EXPECT_THAT(office.Service().Exchanges(), IsEmpty());
  }
}

}  // namespace
}  // namespace test
