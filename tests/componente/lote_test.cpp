// Signing a batch in both ways, and reading its fields.

#include <fmt/core.h>
#include <gmock/gmock.h>

#include "Collections/zunAbrasfCollection.h"
#include "tests/pki/signatures.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace nfse {
namespace {

using platform::ReplaceAll;
using platform::ReplaceFirst;
using test::Raises;
using test::Rig;
using testing::ElementsAre;
using testing::HasSubstr;

// Checks the signatures in the XML against the test authority and returns the names of the
// elements they cover. Faults are reported without stopping the test, so the caller still compares
// the list.
std::vector<std::string> Assinados(const std::string& xml) {
  const test::SignatureCheck resultado = test::CheckSignatures(xml, test::Municipality::Authority().Authority());
  EXPECT_THAT(resultado.faults, testing::IsEmpty());
  return resultado.covered;
}

TEST(AssinarComModelo, SignsWhatTheTemplateNamesOrSaysWhyNot) {
  Rig rig("ABRASF");
  // Builds a Pedido holding the content, one signature template per URI and a closing Fim element,
  // then signs it in place. Fim shows that a signature stays where its template stood. The
  // optional id selects the signature node, not the signed one.
  const auto assinar = [&](const std::string& conteudo, std::initializer_list<const char*> uris, const char* id = "") {
    std::string xml = "<Pedido>" + conteudo;
    for (const char* uri : uris) xml += rig.nfse.MontarModeloAssinatura("S", uri).Xml();
    xml += "<Fim/></Pedido>";
    rig.nfse.AssinarComModelo(xml, id);
    return xml;
  };
  const std::string a = "<InfRps Id='a'/>";
  EXPECT_THAT(Assinados(assinar(a + "<b/>", {"#a"})), ElementsAre("InfRps"));
  // A bare "#" is completed with the Id of the node to sign, here giving "#a".
  EXPECT_THAT(assinar(a, {"#"}, "S"), testing::AllOf(HasSubstr("URI=\"#a\""), HasSubstr("</Signature><Fim/>")));
  // An empty URI refers to the whole document, so the covered element is the root.
  EXPECT_THAT(Assinados(assinar("<InfRps/>", {""})), ElementsAre("Pedido"));

  const auto Falha = Raises<EzunNFSeSignatureException>;
  EXPECT_THAT([&] { assinar(a, {"#a", "#a"}); }, Falha("mais de um nó de assinatura"));
  EXPECT_THAT([&] { assinar(a, {"#a"}, "T"); }, Falha("com o Id \"T\""));
  EXPECT_THAT([&] { assinar(a, {"a"}); }, Falha("deve iniciar com"));
  // The quotes belong to the Id being looked for. If they could end a string inside the search
  // expression, the "or" would match some node and the call would not fail.
  EXPECT_THAT([&] { assinar(a, {"#x\" or \"1"}); }, Falha("nenhum nó com o atributo Id"));
  EXPECT_THAT([&] { assinar(a + a, {"#a"}); }, Falha("mais de um nó com o atributo Id igual a a"));
  EXPECT_THAT([&] { assinar("", {""}); }, Falha("o nó XML a ser assinado"));
  EXPECT_THAT([&] { assinar("<", {""}); }, Falha("Houve um erro durante a assinatura: "));
}

TEST(PrepararListaRps, SignsEachRpsUnderItsIdentification) {
  Rig rig("ABRASF");
  const std::string lista = rig.nfse.GerarXMLPorTX2(test::SourcePath("examples/tx2/ABRASF.tx2"));
  const std::string preparada = rig.nfse.PrepararListaRps(lista);
  EXPECT_THAT(Assinados(preparada), ElementsAre("InfRps", "InfRps"));
  // The Id joins the RPS number 2, the series NF and a final 1 without separators; under ABRASF22
  // the test below expects 2_NF_1.
  EXPECT_THAT(preparada, HasSubstr("Id=\"2NF1\""));
  EXPECT_EQ(rig.nfse.QuantidadeRPS(), 2);
  // A whole batch, an empty list and an RPS with no content are refused alike, with the same
  // message.
  for (const std::string& invalida :
       {rig.Generate(), std::string("<ListaRps/>"), std::string("<ListaRps><Rps/></ListaRps>")}) {
    EXPECT_THAT(
        [&] { rig.nfse.PrepararListaRps(invalida); },
        Raises<EzunNFSeException>("Parâmetro aListaRps contém XML inválido (XML deve estar de acordo com o campo "
                                  "ListaRps do tipo complexo tcLoteRps)"));
  }
}

TEST(Assinador, NeverLeavesUnsignedWhatItWasAskedToSign) {
  Rig rig("ABRASF22");
  const std::string lote = rig.Generate();
  const auto Falha = Raises<EzunNFSeSignatureException>;
  // The batch has lost its Id, yet the signature must still refer to #L1, while the RPS are
  // referred to by Ids built from their identification.
  EXPECT_THAT(rig.Sign(ReplaceFirst(lote, " Id=\"L1\"", "")), testing::AllOf(HasSubstr("#L1"), HasSubstr("#2_NF_1")));
  EXPECT_THAT([&] { rig.Sign(ReplaceAll(lote, "IdentificacaoRps", "Outro")); }, Falha("não possui identificação"));
  EXPECT_THAT([&] { rig.Sign(ReplaceAll(lote, "InfDeclaracaoPrestacaoServico", "InfRps")); }, Falha("nenhum RPS"));
  EXPECT_THAT([&] { rig.Sign(ReplaceAll(lote, "LoteRps ", "Lote ") + "<"); }, Falha("could not load xml"));
  EXPECT_THAT([&] { rig.Sign(" "); }, Raises<EzunNFSeCheckParams>("\"XML\" não possui valor"));

  // With automatic Ids switched off, an RPS that lacks one can no longer be given it, and signing
  // must fail instead of skipping it.
  rig.SetPlace("IdRpsAutomatico", "0");
  const std::string sem_id = ReplaceFirst(lote, " Id=\"R2\"", "");
  EXPECT_THAT([&] { rig.Sign(sem_id); }, Falha("RPS sem o atributo Id"));

  rig.SetPlace("CollectionName", "ABRASF");
  // Three signatures: one for each of the two RPS and one for the batch.
  EXPECT_THAT(Assinados(rig.Sign(lote)), testing::SizeIs(3));
  EXPECT_THAT([&] { rig.Sign(sem_id); }, Falha("não possui o atributo Id"));

  // This command signs just the element named by tag and Id, so the RPS inside the batch stay
  // unsigned.
  TzunXMLNodeSigner um_so;
  const std::string assinado =
      um_so.Executar(rig.nfse, {{"XML", lote}, {"ElementoXML", "LoteRps"}, {"IdElementoXML", "L1"}});
  EXPECT_THAT(Assinados(assinado), ElementsAre("LoteRps"));
}

TEST(ValidarEsquemas, UsesTheProvidersOwnAmongTheSchemasOfANamespace) {
  Rig rig("RioDeJaneiro");
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  const std::string lote = rig.Generate();
  // The letter goes into the first ValorServicos alone, which is why exactly one error is
  // expected. Invalid XML fills the error list and raises nothing.
  rig.nfse.ValidarEsquemas(ReplaceFirst(lote, "<ValorServicos>", "<ValorServicos>x"));
  EXPECT_THAT(rig.nfse.ErrosValidador(), ElementsAre(HasSubstr("ValorServicos")));
  // Validating again must clear the errors of the previous run.
  rig.nfse.ValidarEsquemas(lote);
  EXPECT_THAT(rig.nfse.ErrosValidador(), testing::IsEmpty());
}

TEST(Gerar, PutsInLineBreaksAndDelimiters) {
  Rig rig("ABRASF");
  rig.SetPlace("LineBreak", "#BR#");
  // The bar in the description marks a line break and becomes #BR#. The entity already present in
  // the TX2 text must not be escaped a second time.
  const std::string tx2 = ReplaceFirst(platform::ReadText(test::SourcePath("examples/tx2/ABRASF.tx2")),
                                       "Discriminacao=", "Discriminacao=A &amp; B|");
  const std::string lote = rig.proxy.GerarXMLPorTX2(rig.Write("a.tx2", tx2), "Delimitador=@@");
  // The delimiter follows the last RPS too, not just the gaps between them.
  EXPECT_THAT(lote,
              testing::AllOf(HasSubstr(">A &amp; B#BR#"), HasSubstr("</Rps>@@<Rps>"), HasSubstr("@@</ListaRps>")));
  EXPECT_THAT([&] { rig.proxy.GerarXMLPorTX2("b.tx2", ""); }, Raises<EzunNFSeException>("no caminho \"b.tx2\""));
}

TEST(RetornaCampoComum, ReadsTheNthRecordOfEitherModel) {
  for (const char* provedor : {"ABRASF", "ABRASF22"}) {
    SCOPED_TRACE(provedor);
    Rig rig(provedor);
    // Indices count from 1, and the default asks for the second record, so a reader that stops at
    // the first match fails.
    const auto campo = [&](const std::string& xml, int numero, const char* indice = "2") {
      return rig.Run("RetornaCampoComum", {{"XML", xml}, {"CampoComum", std::to_string(numero)}, {"Indice", indice}});
    };
    const std::string lote = rig.Generate();
    const std::string notas = rig.Run("ConsultarLoteRPS", {{"Protocolo", rig.Send()}});
    for (const std::string& xml : {lote, notas}) {
      EXPECT_EQ(campo(xml, cacNumeroRps), "2");
      EXPECT_EQ(campo(xml, cacCpfCnpjPrestador), "11222333000181");
      EXPECT_EQ(campo(xml, cacCpfCnpjTomador), "12345678909");
      EXPECT_THAT(campo(xml, cacNomeTomador, "1"), HasSubstr("Padaria"));
      // The batch has two records; an index past the end yields the text <NULL> and no exception.
      EXPECT_EQ(campo(xml, cacSerieRps, "3"), "<NULL>");
    }
    // The number of RPS belongs to the batch, so index 9 makes no difference.
    EXPECT_EQ(campo(lote, cacQuantidadeRps, "9"), "2");
    EXPECT_EQ(campo(notas, cacNumeroNFSe), "7002");
    // The example batch carries dates of March 2024, so such a value would mean that the date was
    // taken from the RPS and not from the note.
    EXPECT_THAT(campo(notas, cacDataAutorizacao), testing::Not(testing::StartsWith("2024-03")));
    EXPECT_THAT([&] { campo(lote, 9); }, Raises<EzunNFSeException>("entre 0 e 8"));
    // Two copies of the batch under one root make the single-valued field ambiguous.
    EXPECT_THAT([&] { campo(fmt::format("<a>{0}{0}</a>", lote), cacQuantidadeRps); },
                Raises<EzunNFSeException>("mais de um campo"));
  }
}

}  // namespace
}  // namespace nfse
