/*
 * Tests the XML layer over libxml2: parsing, XPath, editing and schema validation. Most tests
 * parse a literal and compare what a query or the serialised document gives back. The rest feed it
 * input that must be refused, or that must not leak into an error message.
 */
#include <gmock/gmock.h>

#include "platform/xml/document.h"
#include "platform/xml/schema.h"
#include "tests/support/folders.h"

namespace platform::xml {
namespace {

TEST(Xml, ATextInMemoryIsUtf8WhateverItDeclares) {
  // The string holds UTF-8 although it declares ISO-8859-1. Followed literally, the declaration
  // would turn "ç" into two characters. Written back, the text keeps its declaration and its CDATA
  // section.
  const std::string text = R"(<?xml version="1.0" encoding="ISO-8859-1"?><a b="ç"> é <![CDATA[<]]></a>)";
  const Document document = Document::Parse(text);
  EXPECT_EQ(document.Root().Text(), " é <");
  EXPECT_EQ(document.Xml(), text);
}

TEST(Xml, NamesInAnXPathMatchInAnyNamespace) {
  // The elements are named after the operators "and" and "div", and one has a hyphen, so the
  // position of each word must decide whether it is a name. In "//div div //and" the middle word
  // divides: 4 / 2 = 2.
  const Document document = Document::Parse(
      R"(<s:r xmlns:s="urn:s" xmlns="urn:d"><and id="1">2</and><s:div id="a b">4</s:div><a-b>it's "x"</a-b></s:r>)");
  for (const auto& [xpath, value] : std::vector<std::pair<std::string, std::string>>{
           {"/r/and/@id", "1"},
           {"//div div //and", "2"},
           {"count(//*[self::and or self::div]) * 2", "4"},
           {"//*[@id and . = 4]/attribute::id", "a b"},
           {"(//and | //div)[last()]/text()", "4"},
           {"local-name(//a-b[. = " + XPathLiteral("it's \"x\"") + "])", "a-b"},
       }) {
    EXPECT_EQ(document.Value(xpath), value) << xpath;
  }
  // A prefix given by the caller does bind the namespace: "div" is in urn:s, while "and" is in
  // urn:d.
  EXPECT_TRUE(document.SelectFirst("//p:div", {{"p", "urn:s"}}));
  EXPECT_FALSE(document.SelectFirst("//p:and", {{"p", "urn:s"}}));
  EXPECT_THROW(document.Select("//a["), Error);
}

TEST(Xml, ANumberIsWrittenWithoutAnExponent) {
  // XPath in libxml2 turns to an exponent for numbers this large or for very small ones, which
  // would spoil an amount of money. Fractions keep 15 significant digits, as in 6666666666.66667.
  const Document document = Document::Parse("<a>1999999999.99</a>");
  for (const auto& [xpath, value] : std::vector<std::pair<std::string, std::string>>{
           {"round(100 * /a) div 100", "1999999999.99"},
           {"-1000000 * 1000000", "-1000000000000"},
           {"2 div 3 * 10000000000", "6666666666.66667"},
           {"1 div 1000000", "0.000001"},
           {"1500.5 - 0.25", "1500.25"},
           {"0 div 0", "NaN"},
           {"-1 div 0", "-Infinity"},
       }) {
    EXPECT_EQ(document.Value(xpath), value) << xpath;
  }
}

TEST(Xml, ANodeKeepsItsNamespacesWhenItMoves) {
  const Document document = Document::Parse(R"(<r xmlns="urn:d" xmlns:u="urn:u"><a/>t</r>)");
  const Node a = document.Root().Child("a");
  // Xml() declares the namespace that the element uses. CopyOf() also takes along the unused "u",
  // which later content may need.
  EXPECT_EQ(a.Xml(), R"(<a xmlns="urn:d"/>)");
  EXPECT_EQ(Document::CopyOf(a).Xml(), R"(<a xmlns="urn:d" xmlns:u="urn:u"/>)");
  // The fragment declares no prefix itself: "u" comes from the place of insertion. The first of
  // the new nodes is returned.
  EXPECT_EQ(a.InsertXmlAfter("<u:b/><c/>").NamespaceUri(), "urn:u");
  // Takes plain text, not markup, so the "&" of "&amp;" is escaped once more.
  a.SetText("&amp; <");
  EXPECT_EQ(document.Xml(), R"(<r xmlns="urn:d" xmlns:u="urn:u"><a>&amp;amp; &lt;</a><u:b/><c/>t</r>)");
}

TEST(Xml, AParseErrorShowsNoValue) {
  try {
    Document::Parse("<a><Senha>segredo</Senha><b></a>");
    FAIL();
  } catch (const ParseError& error) {
    // The error must still show where the fault is, by the tag <b>, but not the text of an
    // element.
    EXPECT_THAT(error.Source(), testing::AllOf(testing::HasSubstr("<b>"), testing::Not(testing::HasSubstr("segredo"))));
  }
}

TEST(Xml, EntitiesCannotExhaustMemory) {
  // Each level repeats the one before ten times, so e12 would grow to 5 * 10^12 characters.
  std::string nested = "<!DOCTYPE a [<!ENTITY e0 'laugh'>";
  for (int i = 1; i <= 12; ++i) {
    nested += "<!ENTITY e" + std::to_string(i) + " '";
    for (int j = 0; j < 10; ++j) nested += "&e" + std::to_string(i - 1) + ";";
    nested += "'>";
  }
  // One level deep, so a limit on nesting would not stop it: 50,000 uses of 50,000 characters make
  // 2.5 * 10^9.
  std::string wide = "<!DOCTYPE a [<!ENTITY e '" + std::string(50'000, 'x') + "'>]><a>";
  for (int i = 0; i < 50'000; ++i) wide += "<b>&e;</b>";
  for (const std::string& bomb : {nested + "]><a>&e12;</a>", nested + "]><a b='&e12;'/>", wide + "</a>"}) {
    EXPECT_FALSE(Document::TryParse(bomb));
  }
}

// What a document type declares would be read as text, and a reference that nothing declares as nothing.
TEST(Xml, RefusesADocumentTypeAndAnUndefinedEntity) {
  for (const char* text :
       {"<!DOCTYPE a [<!ENTITY e 'P9'>]><a>&e;</a>", "<!DOCTYPE html><a/>", "<a>P&x;</a>", "<a b='&nbsp;'/>"}) {
    EXPECT_FALSE(Document::TryParse(text)) << text;
  }
  // The same characters, escaped or in CDATA, are ordinary text and must pass, so a plain search
  // of the input for "<!DOCTYPE" would not do.
  EXPECT_EQ(Document::Parse("<a>&lt;!DOCTYPE html&gt;&amp;nbsp;<![CDATA[&x;]]></a>").Root().Text(),
            "<!DOCTYPE html>&nbsp;&x;");
}

TEST(Schema, IncludesLocalFilesAndListsEveryFault) {
  const test::TempFolder folder;
  const std::string open = R"(<schema xmlns="http://www.w3.org/2001/XMLSchema">)";
  // The folder has a space in its name, and the include below spells the file "tipos.xsd", so
  // finding it takes care with both escaping and case.
  folder.Write("a b/Tipos.xsd", open + R"(<element name="n" type="int"/></schema>)");
  const Schema schema(folder.Write("a b/a.xsd", R"(<x:schema xmlns:x="http://www.w3.org/2001/XMLSchema">
      <x:include schemaLocation="tipos.xsd"/><x:element name="a"><x:complexType><x:sequence>
      <x:element ref="n" maxOccurs="9"/></x:sequence></x:complexType></x:element></x:schema>)"));
  EXPECT_THAT(schema.Validate(Document::Parse("<a><n>1</n></a>")), testing::IsEmpty());
  // Two values are not integers, and validation must go on after the first.
  EXPECT_THAT(schema.Validate(Document::Parse("<a><n>x</n><n>y</n></a>")), testing::SizeIs(2));
}

}  // namespace
}  // namespace platform::xml
