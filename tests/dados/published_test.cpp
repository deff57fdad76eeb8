// A user may put a service's published schema in the place of ours.
#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "Dados/zunNFSeXsdDataset.h"
#include "platform/text/text.h"
#include "platform/xml/schema.h"
#include "tests/support/folders.h"

namespace nfse {
namespace {

using platform::ReplaceAll;
using platform::xml::Document;
using platform::xml::Node;

// One line for each element and attribute, with its namespace, in document order.
void Flatten(Node element, const std::string& parent, std::vector<std::string>& lines) {
  // The path is built from local names, so two documents that differ only in the prefixes of their
  // elements compare equal.
  const std::string path = parent + "/" + std::string(element.LocalName());
  const std::vector<Node> children = element.Elements();
  // Text is kept for leaves alone; the white space that indents the children of other elements
  // does not count as a difference.
  lines.push_back(path + " " + std::string(element.NamespaceUri()) + " " + (children.empty() ? element.Text() : ""));
  // Attributes, unlike elements, are compared with their prefix.
  for (const Node attribute : element.Attributes()) lines.push_back(attribute.QualifiedName() + "=" + attribute.Text());
  for (const Node child : children) Flatten(child, path, lines);
}

std::vector<std::string> Content(std::string_view xml) {
  std::vector<std::string> lines;
  Flatten(Document::Parse(xml).Root(), "", lines);
  return lines;
}

// "A=1 B=2" as <A>1</A><B>2</B>.
std::string Values(std::string_view pairs) {
  // Neither names nor values may hold a space or an equals sign, as both are separators, and
  // nothing is escaped. Each pair needs both parts.
  std::string xml;
  for (const std::string& pair : platform::Split(pairs, ' ')) {
    const std::vector<std::string> parts = platform::Split(pair, '=');
    xml += "<" + parts[0] + ">" + parts[1] + "</" + parts[0] + ">";
  }
  return xml;
}

// Runs a model's example tx2 through its mapping file and returns the XML. The section, the
// mapping and the schema are set before the load, which works with them; an empty other_schema
// skips SetXsdFile.
std::string ExampleBatch(const std::string& model, const std::string& other_schema = "") {
  TzunXSDDataset xsd;
  xsd.SetConfigSection("ENVIAR");
  xsd.SetMappingFileName(test::BuildPath("host/Esquemas/" + model + "/Mapping.txt"));
  if (!other_schema.empty()) xsd.SetXsdFile(other_schema);
  xsd.LoadFromTx2File(test::SourcePath("examples/tx2/" + model + ".tx2"));
  return xsd.GetXml();
}

// The ABRASF 1.0 example with other namespaces for its root, for LoteRps and for all that lies inside it.
std::string Variant(const std::string& root, const std::string& batch, const std::string& types) {
  std::string xml = ReplaceAll(ExampleBatch("ABRASF"), "14.01", "1401");
  // Replaces all that stands before the first NumeroLote, which is the start of the document with
  // the opening tags of the root and of LoteRps. The root takes a prefix, so its namespace is not
  // inherited by the elements inside it.
  xml.replace(0, xml.find("<NumeroLote>"),
              "<r:EnviarLoteRpsEnvio xmlns:r='" + root + "'><LoteRps xmlns='" + batch + "' Id='L1'>");
  // Only the first of each tag is changed: the child of LoteRps, which comes before any namesake
  // deeper in the list. What lies inside ListaRps inherits the namespace declared there. An empty
  // types gives xmlns='', which puts these elements in no namespace.
  for (const std::string tag : {"<NumeroLote", "<Cnpj", "<InscricaoMunicipal", "<QuantidadeRps", "<ListaRps"}) {
    xml = platform::ReplaceFirst(xml, tag, fmt::format("{} xmlns='{}'", tag, types));
  }
  // The closing tag must carry the same prefix as the new opening tag, or the document is not well
  // formed.
  return ReplaceAll(xml, "</EnviarLoteRpsEnvio>", "</r:EnviarLoteRpsEnvio>");
}

std::string SaoPauloBatch() {
  const std::string rps = "<RPS>" + Values("Assinatura=AAAA") + "<ChaveRPS>" +
                          Values("InscricaoPrestador=12345678 SerieRPS=NF NumeroRPS=#") + "</ChaveRPS>" +
                          Values(
                              "TipoRPS=RPS DataEmissao=2024-03-11 StatusRPS=N TributacaoRPS=T ValorServicos=#0.50 "
                              "ValorDeducoes=0 CodigoServico=2800 AliquotaServicos=0.05 ISSRetido=false "
                              "Discriminacao=Revisão") +
                          "</RPS>";
  return "<p:PedidoEnvioLoteRPS xmlns:p='http://www.prefeitura.sp.gov.br/nfe'><Cabecalho Versao='1'>"
         "<CPFCNPJRemetente><CNPJ>11222333000181</CNPJ></CPFCNPJRemetente>" +
         Values("dtInicio=2024-03-11 dtFim=2024-03-11 QtdRPS=2 ValorTotalServicos=31.00") + "</Cabecalho>" +
         ReplaceAll(rps, "#", "1") + ReplaceAll(rps, "#", "2") + "</p:PedidoEnvioLoteRPS>";
}

// Builds two RPS from one text, with # as the number, and gives the first two items and the second
// one, so that lists of different lengths are carried. Three items of 5 make the 15 in the header.
std::string DsfBatch() {
  const auto item = [](const std::string& text) {
    // The text goes through Values, so it has to be a single word.
    return "<Item>" + Values("DiscriminacaoServico=" + text + " Quantidade=1 ValorUnitario=5 ValorTotal=5") + "</Item>";
  };
  const std::string rps = Values(
      "Assinatura=0000000000000000000000000000000000000000 InscricaoMunicipalPrestador=123456 "
      "RazaoSocialPrestador=Oficina TipoRPS=RPS SerieRPS=NF NumeroRPS=# DataEmissaoRPS=2024-03-11T09:30:00 "
      "SituacaoRPS=N SeriePrestacao=99 InscricaoMunicipalTomador=654321 CPFCNPJTomador=12345678909 "
      "RazaoSocialTomador=José TipoLogradouroTomador=Rua LogradouroTomador=Acácias NumeroEnderecoTomador=45 "
      "TipoBairroTomador=Bairro BairroTomador=Centro CidadeTomador=6291 CidadeTomadorDescricao=Campinas "
      "CEPTomador=13010000 EmailTomador=a@example.com CodigoAtividade=620910000 AliquotaAtividade=5 TipoRecolhimento=A "
      "MunicipioPrestacao=6291 MunicipioPrestacaoDescricao=Campinas Operacao=A Tributacao=T ValorPIS=0 ValorCOFINS=0 "
      "ValorINSS=0 ValorIR=0 ValorCSLL=0 AliquotaPIS=0 AliquotaCOFINS=0 AliquotaINSS=0 AliquotaIR=0 AliquotaCSLL=0 "
      "DescricaoRPS=Revisão DDDPrestador=19 TelefonePrestador=30000000 DDDTomador=19 TelefoneTomador=30000001");
  return "<p:ReqEnvioLoteRPS xmlns:p='http://localhost:8080/WsNFe2/lote'><Cabecalho>" +
         Values(
             "CodCidade=6291 CPFCNPJRemetente=11222333000181 RazaoSocialRemetente=Oficina transacao=true "
             "dtInicio=2024-03-11 dtFim=2024-03-11 QtdRPS=2 ValorTotalServicos=15 ValorTotalDeducoes=0 Versao=1 "
             "MetodoEnvio=WS") +
         "</Cabecalho><Lote Id='L1'><RPS Id='R1'>" + ReplaceAll(rps, "#", "1") + "<Itens>" + item("a") + item("b") +
         "</Itens></RPS><RPS Id='R2'>" + ReplaceAll(rps, "#", "2") + "<Itens>" + item("c") +
         "</Itens></RPS></Lote></p:ReqEnvioLoteRPS>";
}

// Takes each provider's schema through the whole cycle: datasets are generated from the schema
// alone, a mapping template is written from them, and a second object that knows only this
// template must read the batch and write it again with the same content. It is skipped where the
// reference schemas are not at hand.
TEST(PublishedSchema, GivesAMappingTemplateThatCarriesABatchThereAndBack) {
  if (!test::ReferencePath("")) GTEST_SKIP();
  const std::string ginfes = "http://www.ginfes.com.br/servico_enviar_lote_rps_envio_v03.xsd";
  const std::string salvador = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";
  // The variants differ in how namespaces are spread: GINFES has one for the root and LoteRps and
  // another for the rest, BETHA has one on the root alone, and Salvador has a single one
  // throughout but spells the attribute id in lower case.
  for (const auto& [provider, file, batch] : std::vector<std::array<std::string, 3>>{
           {"ABRASF", "nfse.xsd", ExampleBatch("ABRASF")},
           {"ABRASF22", "nfse_v2_02.xsd", ExampleBatch("ABRASF22")},
           {"GINFES", "servico_enviar_lote_rps_envio_v03.xsd",
            Variant(ginfes, ginfes, "http://www.ginfes.com.br/tipos_v03.xsd")},
           {"BETHA", "servico_enviar_lote_rps_envio_v01.xsd",
            Variant("http://www.betha.com.br/e-nota-contribuinte-ws", "", "")},
           {"Salvador", "nfse_salvador.xsd", ReplaceAll(Variant(salvador, salvador, salvador), " Id=", " id=")},
           {"SaoPaulo", "PedidoEnvioLoteRPS_v01.xsd", SaoPauloBatch()},
           {"DSF", "ReqEnvioLoteRPS.xsd", DsfBatch()},
       }) {
    SCOPED_TRACE(provider);
    const test::TempFolder folder;
    const std::string published = test::ReferencePath(provider + "/").value_or("");
    // All of the provider's files are copied, not just the one named, because a schema may import
    // or include others by relative path.
    for (const std::string& name : platform::ListFiles(published)) {
      folder.Write(name, platform::ReadBytes(published + name));
    }
    TzunXSDDataset bare;
    bare.SetXsdFile(folder.Path(file));
    // The schema can declare several global elements, so the root is chosen by the batch's own
    // root name. It must be set before GenerateDatasets, whose result the template is written
    // from.
    bare.XSDElementName = Document::Parse(batch).Root().LocalName();
    bare.GenerateDatasets();

    TzunXSDDataset mapped;
    mapped.SetConfigSection("XML");
    // SetXsdFile is not called on this object: the template has to supply what it needs to know of
    // the schema.
    mapped.SetMappingFileName(folder.Write("Mapping.txt", platform::Join(bare.WriteMappingTemplate(), "\n")));
    mapped.LoadFromXml(batch);
    EXPECT_EQ(Content(mapped.GetXml()), Content(batch));
    // Some schemas require the root's signature.
    EXPECT_THAT(platform::xml::Schema(folder.Path(file)).Validate(Document::Parse(mapped.GetXml())),
                testing::Each(testing::HasSubstr(bare.XSDElementName + "': Missing child")));

    mapped.GenerateDatasets();
    // The same template must serve tx2 input as well, here with one RPS that sets a single value.
    mapped.LoadFromTx2File(folder.Write("lote.tx2", "INCLUIRRPS\nValorPis=1.10\nSALVARRPS"));
    // The match stops at Valor because the case of the rest varies: the tx2 says ValorPis where
    // the DSF batch has ValorPIS.
    EXPECT_THAT(mapped.GetXml(), testing::HasSubstr(">1.10</Valor"));
  }
}

TEST(PublishedSchema, WorksWithOurMappingFile) {
  if (!test::ReferencePath("")) GTEST_SKIP();
  for (const auto& [model, file] : {std::pair{"ABRASF", "ABRASF/nfse.xsd"}, {"ABRASF22", "ABRASF22/nfse_v2_02.xsd"}}) {
    // Compares the raw text, not Content, so prefixes and layout must be the same too when the
    // published schema takes the place of the default one.
    EXPECT_EQ(ExampleBatch(model, test::ReferencePath(file).value_or("")), ExampleBatch(model));
  }
}

}  // namespace
}  // namespace nfse
