/*
 * Checks the text, file, PIN and schema helpers against fixed results, with temporary host folders
 * standing in for installations. Relative paths such as "log.xml" land in the TempHostFolder alive
 * at the time, so it has to be created before the helpers are called.
 */
#include <filesystem>

#include "Base/hashes.h"
#include "Base/zunHashUtils.h"
#include "Base/zunMD5.h"
#include "brunex/zunBrunexUtils.h"
#include "tests/support/folders.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using Utils = nfse::TzunBrunexUtils;
using testing::HasSubstr;

// Compares for equality, so one more bit, for group, others or execution, makes it false.
bool OwnerOnly(const std::string& path) {
  using std::filesystem::perms;
  return std::filesystem::status(path).permissions() == (perms::owner_read | perms::owner_write);
}

TEST(Digests, AreOfTheWindows1252Bytes) {
  EXPECT_EQ(nfse::Sha1Base64(""), "2jmj7l5rSw0yVb/vlWAYkK/YBwk=");
  EXPECT_EQ(nfse::Sha1Base64("ação"), "tWsXxDuccCOMYHyhL3gdeoqGeWo=");
  // The flag picks the algorithm: true gives the SHA-1 of the line above in hexadecimal ("tWsX" is
  // b5 6b 17), false gives MD5. In Windows-1252 "ação" is 4 bytes, in UTF-8 it would be 6, so an
  // unconverted text would give other digests.
  EXPECT_EQ(nfse::DigestHexOfString("ação", true), "b56b17c43b9c70238c607ca12f781d7a8a86796a");
  EXPECT_EQ(nfse::DigestHexOfString("ação", false), "ae4a7803202641a834921dad2d15bb2c");
  EXPECT_EQ(nfse::MD5Hexadecimal(nfse::MD5DeTexto("ação")), "ae4a7803202641a834921dad2d15bb2c");
}

TEST(BrunexUtils, ALogIsPrivateAndReadsBackAsWritten) {
  const TempHostFolder host;
  const std::string xml = R"(<?xml version="1.0" encoding="ISO-8859-1"?><a>ação</a>)";
  Utils::GravarArquivo(xml, "log.xml");
  // A second write to the same name appends, as a log needs.
  Utils::GravarArquivo("<!-- fim -->", "log.xml");
  EXPECT_EQ(Utils::LerArquivo("log.xml"), xml + "<!-- fim -->");
  EXPECT_TRUE(OwnerOnly(host.Path("log.xml")));
  // The slash of "../7" must not reach the file name, or the log would land in another folder.
  EXPECT_THAT(Utils::NomeArquivoLog("envio", "../7"), testing::MatchesRegex("[-0-9]+_[^/]*7_envio\\.xml"));
}

TEST(BrunexUtils, AStoredPinReadsBackOnlyInItsOwnInstallation) {
  const TempHostFolder host;
  const std::string stored = Utils::CodificarPin("123456");
  // The same PIN is encoded differently each time, so stored values cannot be compared to see
  // whether two PINs are equal.
  EXPECT_NE(Utils::CodificarPin("123456"), stored);
  EXPECT_EQ(Utils::DecodificarPin(stored), "123456");
  EXPECT_TRUE(OwnerOnly(host.Path("nfsePin.key")));
  EXPECT_EQ(Utils::DecodificarPin("123456"), "");

  const TempHostFolder other;
  // Tried twice: before this folder has encoded a PIN, and after it has encoded one of its own.
  // Both give an empty text instead of an exception.
  EXPECT_EQ(Utils::DecodificarPin(stored), "");
  Utils::CodificarPin("1");
  EXPECT_EQ(Utils::DecodificarPin(stored), "");
}

TEST(BrunexUtils, TextIsCleanedWithoutTouchingMarkup) {
  // Characters that XML forbids go, whether raw or as references. &#231; becomes c only when
  // accents are removed, &#60; stays because a bare < would be markup, and &amp;#231; is no
  // reference to ç but the text of one. Unfinished references are left alone.
  const std::string text = "<a b='é'>ç\x01&#2;&#xFFFF;\uFFFE &#231;&#xC3;&#60;&amp;#231;&#13;\n&#;&#x €</a>&#9";
  EXPECT_EQ(Utils::NormalizarTexto(text), "<a b='é'>ç &#231;&#xC3;&#60;&amp;#231;&#13;\n&#;&#x €</a>&#9");
  EXPECT_EQ(Utils::RemoverAcentos(text), "<a b='e'>c cA&#60;&amp;#231;&#13;\n&#;&#x €</a>&#9");
  EXPECT_EQ(Utils::ConverterDescricao("a\r\nb&#xD;&#xA;c<BR />d < e"), "a\nb\nc\nd < e");
}

TEST(BrunexUtils, AnElementIsReadInsideItsEnclosingOne) {
  const std::string xml =
      "<r xmlns:n='urn:n'><Retorno>fora</Retorno><n:Pai><x><n:Retorno>true</n:Retorno></x></n:Pai></r>";
  // The enclosing name matches without regard to prefix or case, and the element may lie deeper
  // than a direct child.
  EXPECT_EQ(Utils::LerElemento("Retorno", xml, "pai"), "true");
  EXPECT_EQ(Utils::LerElemento("Retorno", xml), "fora");
  EXPECT_EQ(Utils::LerElemento("Retorno", xml, "Outro"), "");
}

TEST(BrunexUtils, ValidationFindsTheSchemaAndKeepsItsErrors) {
  const TempHostFolder host;
  // The two schemas differ only in their namespace, so the right one can be found only by reading
  // it.
  for (const std::string name : {"a", "b"}) {
    host.Write("Esquemas/" + name + "/nfse.xsd",
               "<schema xmlns='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:" + name +
                   "'><element name='Numero' type='int'/></schema>");
  }
  Utils utils;
  EXPECT_THAT(utils.ValidarXmlPorDiretorio("<Numero xmlns='urn:b'>sete</Numero>", "Esquemas\\"), HasSubstr("sete"));
  EXPECT_THAT(utils.UltimosErros(), HasSubstr("sete"));
  const std::string valid = "<Numero xmlns='urn:b'>7</Numero>";
  EXPECT_EQ(utils.ValidarXmlPorArquivo(valid, "urn:b", "Esquemas/b/nfse.xsd"), "");
  EXPECT_THAT(utils.ValidarXmlPorArquivo(valid, "urn:b", "Esquemas/a/nfse.xsd"), HasSubstr("é do namespace \"urn:a\""));
  // A failure reported by exception must also replace the errors kept from the call before.
  EXPECT_THAT([&] { utils.ValidarXmlPorDiretorio("<Outro/>", "Esquemas"); }, Raises("Nenhum esquema"));
  EXPECT_THAT(utils.UltimosErros(), HasSubstr("Nenhum esquema"));
}

}  // namespace
}  // namespace test
