/*
 * Signs short XML texts and has the xmlsec1 command verify the result, so that the signer is
 * judged by an implementation other than its own. Sign returns the signed text, Places tells where
 * its signatures stand, and ExpectSound verifies the text as it is, then compacted, then with a
 * changed value that must break it. The certificate, the host folder and the shell come from the
 * fixture. Signing through the template settings of brunex_ ends in the same checks.
 */
#include "Base/zunNFSeXmlUtils.h"
#include "brunex/zunBrunexUtils.h"
#include "olmarc/Olmarc.h"
#include "platform/text/charset.h"
#include "platform/text/text.h"
#include "tests/transport/fixture.h"

namespace test {
namespace {

using nfse::Olmarc;
using platform::xml::Document;
using platform::xml::Node;
using testing::ElementsAre;

// Indented, with namespaces and an xml:lang that the signed elements only inherit.
constexpr std::string_view kBatch = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<Envio xmlns="urn:nfse" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:u="urn:unused" xml:lang="pt">
	<LoteRps versao="1" Id="L1">
		<Rps>
			<InfRps Id="1_A_1"><Valor>10.00</Valor><Texto>Ação &amp; "cia"
				linha	dois&#xD;&#xA;três <![CDATA[a <
				b]]></Texto></InfRps>
		</Rps>
		<Rps><InfRps Id="2_A_1"><!-- nota --><Valor>10.00</Valor><Vazio/></InfRps></Rps>
	</LoteRps>
</Envio>)";

// Valor has no prefix and there is no default namespace, so unlike its parent it is in no
// namespace. The id attribute is lower-case here.
constexpr std::string_view kPrefixed =
    R"(<n:Pedido xmlns:n="urn:nfse"><n:InfRps id="C:1"><Valor>10.00</Valor></n:InfRps><n:Fim/></n:Pedido>)";

class Signatures : public TransportTest {
 protected:
  std::string Sign(std::string_view xml, const std::string& element, const std::string& id) {
    Olmarc signer(brunex_.PrepararCertificado());
    signer.NomeElemento = element;
    return signer.Assinar(xml, id);
  }

  // How many of the text's signatures the xmlsec1 command accepts.
  int Accepted(const std::string& xml) {
    host_.Write("signed.xml", platform::EncodeXml(xml));
    int accepted = 0;
    // XPath positions start at 1, so n runs from the count down to 1. The parentheses in the node
    // path number the signatures over the whole document instead of within each parent. A text
    // without signatures runs no command and gives 0.
    for (size_t n = Document::Parse(xml).Select("//Signature").size(); n > 0; --n) {
      accepted += Shell(fmt::format(
          "xmlsec1 --verify --trusted-pem Certificados/Autoridades/teste.pem --id-attr:Id InfRps --id-attr:id InfRps "
          "--id-attr:Id LoteRps --id-attr:Id Body --node-xpath '(//*[local-name()=\"Signature\"])[{}]' signed.xml",
          n));
    }
    return accepted;
  }

  // The text needs a 10.00 under each signature. The last check turns it into 10.01 and expects no
  // signature to verify, which shows that the value is really covered by the digests.
  void ExpectSound(const std::string& xml, int signatures) {
    SCOPED_TRACE(xml);
    EXPECT_EQ(Accepted(xml), signatures) << Output();
    EXPECT_EQ(Accepted(nfse::CompactarXml(xml)), signatures) << Output();
    EXPECT_EQ(Accepted(platform::ReplaceAll(xml, "10.00", "10.01")), 0);
  }

  // "parent/previous element/reference" of each signature.
  static std::vector<std::string> Places(const std::string& xml) {
    const Document document = Document::Parse(xml);
    std::vector<std::string> places;
    for (const Node signature : document.Select("//Signature")) {
      // A reference to the whole document has an empty URI and leaves a bare slash at the end, as
      // in "Envio/LoteRps/". A signature without a reference shows "none".
      places.push_back(fmt::format("{}/{}/{}", signature.Parent().LocalName(), signature.PreviousElement().LocalName(),
                                   signature.Value(".//Reference/@URI").value_or("none")));
    }
    return places;
  }
};

TEST_F(Signatures, EachFormVerifiesAndStandsInItsPlace) {
  // Element names match whatever their case, and an empty name means the root. InfRps inside Rps
  // gets its signature right after it, but nothing can follow a root, so there the signature
  // becomes the last child: after Fim in Pedido, after Valor in a lone InfRps.
  const struct {
    std::string_view xml;
    const char* element;
    const char* id;
    const char* place;
  } cases[] = {
      {kBatch, "InfRps", "1_A_1", "Rps/InfRps/#1_A_1"},
      {kBatch, "LoteRPS", "", "Envio/LoteRps/"},
      {kBatch, "envio", "vazio", "Envio/LoteRps/"},
      {kPrefixed, "InfRps", "C:1", "Pedido/InfRps/#C:1"},
      {kPrefixed, "", "", "Pedido/Fim/"},
      {R"(<InfRps Id="R"><Valor>10.00</Valor></InfRps>)", "InfRps", "R", "InfRps/Valor/#R"},
      {kBatch, "WsSecurity", "", "Security/BinarySecurityToken/#CorpoAssinado"},
  };
  for (const auto& [xml, element, id, place] : cases) {
    const std::string once = Sign(xml, element, id);
    EXPECT_THAT(Places(once), ElementsAre(place));
    ExpectSound(once, 1);
    EXPECT_EQ(Sign(once, element, id), once) << "a second signing replaces the first";
  }
}

TEST_F(Signatures, SignedRpsStayValidInsideASignedBatch) {
  // The inner signatures are made first because the batch digest covers them; adding them later
  // would break it. Three are expected: one for each InfRps and one for the batch, referenced by
  // its Id or, with an empty id, as the whole document.
  for (const std::string batch_id : {"L1", ""}) {
    Document document = Document::Parse(kBatch);
    Olmarc signer(brunex_.PrepararCertificado());
    signer.NomeElemento = "InfRps";
    signer.AssinarTodos(document, {"1_A_1", "2_A_1"});
    ExpectSound(Sign(document.Xml(), "LoteRps", batch_id), 3);
  }
}

TEST_F(Signatures, ASignedValueKeepsItsLinesEvenWhenCompacted) {
  const std::string xml = "<a>\n\t<b>10.00 \r\n\r\n dois\t<![CDATA[<tres>\nquatro]]></b>\n</a>";
  const std::string signed_xml = Sign(xml, "a", "");
  // An XML parser reads each CR LF as one LF, hence "\n\n" for "\r\n\r\n". The spaces, the tab and
  // the line break of the CDATA section must survive compaction, since they are part of the
  // digest.
  EXPECT_EQ(Document::Parse(nfse::CompactarXml(signed_xml)).Value("//b"), "10.00 \n\n dois\t<tres>\nquatro");
  ExpectSound(signed_xml, 1);
}

TEST_F(Signatures, RemovingAccentsAgainAfterSigningBreaksNothing) {
  using Utils = nfse::TzunBrunexUtils;
  const std::string xml = Utils::RemoverAcentos("<a>10.00 servi&#231;o p&#xFA;blico º – é</a>");
  // The first pass came before signing, so this one must find nothing left to change in the signed
  // value; a single altered byte would spoil the digest.
  ExpectSound(Utils::RemoverAcentos(Sign(xml, "a", "")), 1);
}

TEST_F(Signatures, AnElementThatIsMissingOrAmbiguousIsAnError) {
  EXPECT_THAT([&] { Sign(kBatch, "Pedido", ""); }, Raises("\"Pedido\" a assinar não foi encontrado"));
  // L1 does exist, but on LoteRps: an Id counts only on an element of the given name.
  EXPECT_THAT([&] { Sign(kBatch, "InfRps", "L1"); }, Raises("com o Id \"L1\" não foi encontrado"));
  EXPECT_THAT([&] { Sign(platform::ReplaceAll(kBatch, "2_A_1", "1_A_1"), "InfRps", "1_A_1"); },
              Raises("Mais de um elemento tem o Id \"1_A_1\""));
}

TEST_F(Signatures, ATextIsSignedInItsWindows1252Form) {
  host_.Write("client.key", pki_.Client().key);
  // É is the single byte C9 here, while the literal passed to AssinarTexto holds it in UTF-8. The
  // two signatures can be equal only if the signer converts the text first.
  host_.Write("text", "S\xC9RIE 1");
  ASSERT_TRUE(Shell("openssl dgst -sha1 -sign client.key text | openssl base64 -A")) << Output();
  EXPECT_EQ(Olmarc(brunex_.PrepararCertificado()).AssinarTexto("SÉRIE 1"), platform::Trim(Output()));
}

TEST_F(Signatures, TemplateSigningListsTheChosenTransformsAndFindsTheElementsOwnParent) {
  using enum nfse::TzunTransformacoes;
  // The last case asks for canonicalization alone but gets both transforms: without an id the
  // reference is to the whole document, which contains the signature itself, so the enveloped
  // transform is needed for the digest to match.
  const struct {
    nfse::TzunTransformacoes choice;
    const char* id;
    const char* transforms;
  } cases[] = {
      {Nenhuma, "2_A_1", ""}, {Envelopada, "2_A_1", "E"}, {Canonica, "2_A_1", "C"},
      {Ambas, "2_A_1", "EC"}, {Canonica, "", "EC"},
  };
  for (const auto& [choice, id, transforms] : cases) {
    brunex_.Assinatura = {
        .Transformacoes = choice, .NomeElemento = "InfRps", .AtributoId = "Id", .XPathDestino = "//Rps"};
    const std::string xml = brunex_.Assinar(kBatch, id);
    const Document document = Document::Parse(xml);
    std::string listed;
    for (const Node algorithm : document.Select("//Transform/@Algorithm")) {
      listed += algorithm.Text().ends_with("#enveloped-signature") ? "E" : "C";
    }
    EXPECT_EQ(listed, transforms);
    // XPathDestino matches both Rps, so this looks at the InfRps beside the signature: it must be
    // the one signed, or the first when no id was given.
    EXPECT_EQ(document.Value("//Signature/../InfRps/@Id"), *id ? id : "1_A_1");
    ExpectSound(xml, 1);
  }
}

TEST_F(Signatures, TemplateSigningSignsOnlyAllowedElements) {
  brunex_.Assinatura.ArquivoElementosPermitidos = SourcePath("resources/Templates/ElementosPermitidos.bin");
  const Document document = Document::Parse(kPrefixed);
  const Node root = document.Root();
  EXPECT_THAT([&] { brunex_.Assinar(root.Child("Fim"), "", root); }, Raises("\"Fim\" não está entre os que podem"));

  // The last argument is the node that the signature is put in front of, so it lands between
  // InfRps and Fim.
  const Node signature = brunex_.Assinar(root.Child("InfRps"), "C:1", root, "Ass_1", root.Child("Fim"));
  EXPECT_EQ(signature.Attribute("Id"), "Ass_1");
  EXPECT_THAT(Places(document.Xml()), ElementsAre("Pedido/InfRps/#C:1"));

  brunex_.Assinatura.ArquivoElementosPermitidos = "Templates/ElementosPermitidos.bin";
  // Signed last, because without an id this signature covers the whole document, the earlier one
  // included. Fim itself is empty, yet ExpectSound requires a changed 10.00 to break both.
  brunex_.Assinar(root.Child("Fim"), "", root);
  ExpectSound(document.Xml(), 2);
}

}  // namespace
}  // namespace test
