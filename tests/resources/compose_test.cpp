/*
 * Composes a host folder from a small set of provider descriptions and checks the resulting files
 * by path and text. The fixture lays out the sources in a temporary folder, and With adds the
 * variant's description and composes everything in memory. The last test alone writes the result
 * to disk. Expected texts are exact in many places, so a change in how variables, overlays or
 * edits expand shows up here.
 */
#include <gmock/gmock.h>

#include "platform/files/ini_file.h"
#include "resources/compose/host_folder.h"
#include "tests/support/folders.h"
#include "tests/support/raises.h"

namespace nfse::compose {
namespace {

using testing::HasSubstr;
using testing::Not;

// The real base, a small family "F", and its variant "P" for the municipalities A and B.
class Compose : public testing::Test {
 protected:
  // The base files are copied from the source tree, so a change to the real base can alter these
  // results. Everything else is written here and kept minimal.
  Compose() {
    for (const std::string file :
         {"providers/_base/provider.ini", "ini/nfseConfig.ini", "ini/nfseLocais.ini", "ini/nfseServidores.ini"}) {
      folder_.Write(file, platform::ReadBytes(test::SourcePath("resources/" + file)));
    }
    // Id.1 and Id.0 are picked by the argument of Id: with UsarIdCancelamento at 1 the attribute
    // is written, with 0 it expands to nothing. The inner variable is therefore expanded before
    // the outer one.
    folder_.Write("providers/F/provider.ini", R"([Variables]
Service=http://f
Id.1=Id="%s"
Id.0=
[Files]
Templates/RecepcionarLoteRps.xml=${Send(RecepcionarLoteRps)}
Templates/CancelarNfse.xml=${Request(CancelarNfse, ${Message(CancelarNfseEnvio, %s)})}
Templates/PedidoCancelamento.xml=<Pedido de="${Service}" ${Id(${UsarIdCancelamento})}/>
Templates/Rps.xml=${Message(Rps, %s%s)}
Templates/Tomador.xml=<Tomador/>
)");
    // A names its provider in lower case and B in upper case, yet both mean the folder P. They
    // also differ in the table column, code against ini.
    folder_.Write("municipalities.csv", "key,ibge,alias,provider,siafi,table\nA,1,,p,,code\nB,2,,P,,ini\n");
    folder_.Write("providers/_base/Esquemas/_print.txt", "[PrintXml_Config]\nLogo=/Logo\n");
    // The key Dois stands twice on purpose: both lines must survive composition, in order.
    folder_.Write("providers/F/Esquemas/Mapping.txt", "[Campos]\nUm=Rps/Um\nDois=Rps/Dois\nDois=Rps/2\n[Velha]\nX=1");
    folder_.Write("providers/F/Esquemas/MappingSinc.txt", "@include Mapping.txt\n[Campos]\nSinc=1\n");
    folder_.Write("providers/F/Esquemas/nfse.xsd",
                  R"(<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema" targetNamespace="${Namespace}">)"
                  R"(<xsd:complexType name="tcRps"><xsd:sequence>${Element(Um)}${Element(Dois)}</xsd:sequence>)"
                  R"(</xsd:complexType></xsd:schema>)");
  }

  // Composes at once, so a test must write its other source files before calling this. The text
  // continues the [Provider] section until it opens one of its own, which is why Drop and Family
  // can come first. Each call replaces the description left by the one before.
  ByName<std::string> With(const std::string& description) {
    folder_.Write("providers/P/provider.ini", "[Provider]\nFamily=F\n" + description);
    return ComposeHostFolder(folder_.Path());
  }

  test::TempFolder folder_;
};

TEST_F(Compose, AVariantIsItsFamilyWithItsOwnValues) {
  // In a wrapper $1 is the operation's name and $2 its content. Operation.CancelarNfse picks
  // Wrapper.Anular, so cancelling is wrapped in x while the batch gets the general wrapper, whose
  // line break and indent vanish. A doubled dollar sign gives a single one.
  auto files = With(R"(Drop=Templates/Tomador.xml
[Settings]
EscapeXml=1
UsarIdCancelamento=0
[Variables]
Namespace=urn:p
Wrapper=<$1>
  $2</$1>
Wrapper.Anular=<x>$2</x>
Operation.CancelarNfse=Anular
[Files]
Templates/Outro.xml=$$${upper(a)}${file(F/Templates/Rps.xml)}
)");
  EXPECT_EQ(files["Templates/P/RecepcionarLoteRps.xml"], "<RecepcionarLoteRps>%s</RecepcionarLoteRps>\n");
  // EscapeXml=1 puts the message into a CDATA section; the bare %s of the batch above stays as it
  // is.
  EXPECT_EQ(files["Templates/P/CancelarNfse.xml"],
            "<x><![CDATA[<CancelarNfseEnvio xmlns=\"urn:p\">%s</CancelarNfseEnvio>]]></x>\n");
  EXPECT_THAT(files["Templates/P/PedidoCancelamento.xml"], Not(HasSubstr("Id=")));
  // The variant's setting must not leak into its family, which still writes the Id.
  EXPECT_THAT(files["Templates/F/PedidoCancelamento.xml"], HasSubstr("Id=\"%s\""));
  EXPECT_EQ(files["Templates/P/Outro.xml"], "$A<Rps xmlns=\"urn:p\">%s%s</Rps>\n");
  EXPECT_FALSE(files.contains("Templates/P/Tomador.xml"));
  // The base's _print.txt is not a file of the result; its section is added to the mappings
  // instead.
  EXPECT_FALSE(files.contains("Esquemas/P/_print.txt"));
}

TEST_F(Compose, OverlaysAndEditsReachEveryDerivedFile) {
  // An overlay changes the family's file rather than replacing it: !Um removes a key, ![Velha] a
  // whole section, and Tres is added. The section name matches despite its lower case.
  folder_.Write("providers/P/Esquemas/Mapping.txt", "[campos]\n!Um\nTres=Rps/Tres\n![Velha]\n");
  // The order of the edits matters: Tres is placed after Um while Um still exists, and only then
  // is Um dropped. The text edit renames Dois in the schema and in the mappings alike.
  auto files = With(R"([Edit Esquemas/*]
after tcRps/Um => ${Optional(Tres, xsd:int)}
drop tcRps/Um
append tcRps => ${Element(Fim)}
set tcRps/Dois => minOccurs=0
text Dois => Duas
)");
  // MappingSinc.txt only includes Mapping.txt, so this proves that the overlay and the edits reach
  // a file through its include. Sinc joins the existing [Campos] instead of opening a second one.
  EXPECT_EQ(files["Esquemas/P/MappingSinc.txt"],
            "[Campos]\nDuas=Rps/Duas\nDuas=Rps/2\nTres=Rps/Tres\nSinc=1\n\n[PrintXml_Config]\nLogo=/Logo\n");
  EXPECT_THAT(files["Esquemas/P/nfse.xsd"],
              HasSubstr(R"(<xsd:sequence><xsd:element name="Tres" type="xsd:int" minOccurs="0"/>)"
                        R"(<xsd:element name="Duas" type="xsd:string" minOccurs="0"/>)"
                        R"(<xsd:element name="Fim" type="xsd:string"/></xsd:sequence>)"));
}

TEST_F(Compose, AMunicipalityGetsItsSettingsActionsAndDifferingFiles) {
  // Only B has values of its own, so A shows what comes from the provider P and B what a
  // municipality overrides.
  auto files = With("[Variables]\nAction=urn:$1\n[Variables B]\nService=http://b/\nAction=http://b/x$1\n");
  const auto locais = platform::IniFile::FromText(files["nfseLocais.ini"]);
  const auto servers = platform::IniFile::FromText(files["nfseServidoresHom.ini"]);
  EXPECT_EQ(locais.Find("LOCAIS", "B"), "2");
  EXPECT_EQ(locais.Find("A", "CollectionName"), "P");
  EXPECT_EQ(locais.Find("A", "SoapActionCancelarNfse"), "urn:CancelarNfse");
  EXPECT_TRUE(locais.Find("A", "TargetNamespace"));
  // B's action begins with its service address, and only the rest is kept as the action. A's
  // action does not, so it stays whole.
  EXPECT_EQ(locais.Find("B", "SoapActionCancelarNfse"), "xCancelarNfse");
  EXPECT_FALSE(locais.Find("B", "TargetNamespace"));
  EXPECT_EQ(servers.Find("B", "SoapURI"), "http://b");
  // PedidoCancelamento contains the service address, so B needs its own copy. Rps does not depend
  // on it and equals the provider's, so none is written for B.
  EXPECT_THAT(files["Templates/B/PedidoCancelamento.xml"], HasSubstr("\"http://b/\""));
  EXPECT_FALSE(files.contains("Templates/B/Rps.xml"));
}

TEST_F(Compose, MistakesStopTheBuildAndSayWhere) {
  // Each pair holds a description and a part of the message it must cause. Family=P makes the
  // variant its own family, a second Family line overriding the one With writes. Cutting the
  // closing sequence tag out of the schema must be reported with the file's name, and C fails
  // because the list of municipalities has no such key.
  const std::pair<const char*, const char*> cases[] = {
      {"Family=Nenhum", "there is no provider Nenhum"},
      {"Family=P", "circle"},
      {"Drop=Templates/X.xml", "P/provider.ini: there is no Templates/X.xml"},
      {"[Setings]\nIdTag=id", "not understood in section [Setings]"},
      {"[Files]\nTemplates/X.xml=${Nada}", "Templates/X.xml: no variable Nada"},
      {"[Files]\nTemplates/X.xml=${Send(a)", "is not closed"},
      {"[Files]\nTemplates/X.xml=${file(P/Templates/Rps.xml)}", "in a circle"},
      {"[Variables]\nNamespace=${Namespace}", "refers to itself"},
      {"[Variables]\nNamespce=urn:p", "nothing uses the variable Namespce"},
      {"[Edit Esquemas/*]\ndrop tcRps/Nada", "drop tcRps/Nada: not found"},
      {"[Edit Esquemas/*]\ntext </xsd:sequence> =>", "Esquemas/nfse.xsd"},
      {"[Settings C]\nIdTag=id", "C: municipalities.csv"},
  };
  for (const auto& mistake : cases) EXPECT_THAT([&] { With(mistake.first); }, test::Raises(mistake.second));
}

// Velho.xml lies in a folder that composing fills but is not in the new set, so it goes. The
// library lies outside those folders and must survive.
TEST_F(Compose, WritingRemovesStaleFilesOnly) {
  const test::TempFolder host;
  const std::string stale = host.Write("Templates/P/Velho.xml", "");
  const std::string library = host.Write("libnfse.so", "");
  WriteHostFolder(With(""), host.Path());
  EXPECT_FALSE(platform::FileExists(stale));
  EXPECT_TRUE(platform::FileExists(library));
  EXPECT_TRUE(platform::FileExists(host.Path("Templates/P/Rps.xml")));
}

}  // namespace
}  // namespace nfse::compose
