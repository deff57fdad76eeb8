// The binding's rules, on small schemas.
#include <gtest/gtest.h>

#include "Base/zunNFSeException.h"
#include "Dados/zunNFSeDataset.h"
#include "Dados/zunNFSeXsdDataset.h"
#include "platform/text/text.h"
#include "tests/support/folders.h"
#include "tests/support/raises.h"

namespace nfse {
namespace {

using test::Raises;
using testing::HasSubstr;

// Wraps declarations in a schema element. The attributes go into its opening tag, for instance a
// targetNamespace with the prefixes that the content uses.
std::string SchemaOf(std::string_view content, std::string_view attributes = "") {
  return fmt::format("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' {}>{}</xs:schema>", attributes, content);
}

// Cpf and Cnpj occur both at the root and under Prestador, and Obs both under Rps and under
// Prestador, so a bare name is not enough to tell fields apart. The limit of 300 for Obs lies
// above the default of 255 on purpose, and Item is a simple element that repeats, which gives it
// records of its own.
const std::string kSchema = SchemaOf(R"(
  <xs:element name="EnviarLoteRpsEnvio"><xs:complexType><xs:sequence>
    <xs:element name="Cpf" type="xs:string"/><xs:element name="Cnpj" type="xs:string"/>
    <xs:element name="Rps" type="Rps" maxOccurs="50"/>
  </xs:sequence></xs:complexType></xs:element>
  <xs:complexType name="Rps"><xs:sequence>
    <xs:element name="Obs"><xs:simpleType><xs:restriction base="xs:string">
      <xs:maxLength value="300"/></xs:restriction></xs:simpleType></xs:element>
    <xs:element name="Itens"><xs:complexType><xs:sequence>
      <xs:element name="Item" type="xs:string" maxOccurs="unbounded"/>
    </xs:sequence></xs:complexType></xs:element>
    <xs:element name="Prestador"><xs:complexType><xs:sequence>
      <xs:element name="Cpf"/><xs:element name="Cnpj"/><xs:element name="Obs"/>
    </xs:sequence></xs:complexType></xs:element>
  </xs:sequence><xs:attribute name="Id" type="xs:ID"/></xs:complexType>)");

// The paths come in three forms: from the root with a leading slash, in full, and by their ending
// after "//". The command for Outro names a dataset that the schema lacks. XSDFile is written with
// a backslash and in capitals although the file on disk is esquema.xsd, so finding it must cope
// with both. The text ends inside [ENVIAR], which lets tests append keys to that section.
const std::string kMapping = R"(
[comandos]
EnviarLoteRpsEnvio.Insert=INCLUIR
EnviarLoteRpsEnvio.Post=SALVAR
Rps.Insert=INCLUIRRPS
Rps.Post=SALVARRPS
Item.Insert=INCLUIRITEM
Item.Post=SALVARITEM
Outro.Insert=INCLUIROUTRO
[EnviarLoteRpsEnvio]
Cpf=/Cpf
Id=/Rps/@Id
Obs=/Rps/Obs
Texto=EnviarLoteRpsEnvio/Rps/Itens/Item
CpfPrestador=//Prestador/Cpf
CnpjPrestador=//Prestador/Cnpj
[ENVIAR]
XSDFile=..\ESQUEMA.xsd
XSDElementName=EnviarLoteRpsEnvio
)";

// Offers two routes to the binding: Convert goes through a mapping and a TX2 file, while Use and
// RoundTrip work on xsd_ directly, without a mapping. The schema is written at the top of the
// folder because the mapping, one folder further down, refers to it with "..".
class Binding : public testing::Test {
 protected:
  Binding() { folder_.Write("esquema.xsd", kSchema); }

  // What the root element holds.
  std::string Convert(std::string_view tx2, const std::string& more_mapping = "", const std::string& provider = "P") {
    TzunNFSeDataSet data;
    // The provider is known by the name of the folder that holds the mapping. Appended text lands
    // in [ENVIAR] unless it opens a section itself.
    data.SetMappingFileName(folder_.Write(provider + "/Mapping.txt", kMapping + more_mapping));
    data.CarregarConfiguracao();
    data.CarregarArquivoTX2(folder_.Write("lote.tx2", tx2));
    // Strips the bare root tags to keep the expected texts short. A root with attributes keeps its
    // opening tag and loses the closing one, and an empty root stays whole.
    return platform::ReplaceAll(platform::ReplaceAll(data.ObterXml(), "<EnviarLoteRpsEnvio>", ""),
                                "</EnviarLoteRpsEnvio>", "");
  }

  // Can be called again within a test: it overwrites the same file. Nothing is read until the
  // datasets are generated, so options may still be set after it.
  void Use(const std::string& schema, const std::string& element) {
    xsd_.SetXsdFile(folder_.Write("outro.xsd", schema));
    xsd_.XSDElementName = element;
  }

  // Generating the datasets anew drops whatever was loaded before, so the result holds this XML
  // alone.
  std::string RoundTrip(std::string_view xml) {
    xsd_.GenerateDatasets();
    xsd_.LoadFromXml(xml);
    return xsd_.GetXml();
  }

  test::TempHostFolder folder_;
  TzunXSDDataset xsd_;
};

TEST_F(Binding, Tx2BecomesXml) {
  struct Case {
    std::string lines, mapping, xml;
  };
  // Only the first "=" separates name from value, and the trailing space is kept. A "]]>" within
  // CDATA must be split over two sections, or it would end the first one early. In the third case
  // a new INCLUIRITEM or INCLUIRRPS saves the record still open. A mandatory field without a value
  // gives an empty element, while the word null suppresses even that.
  for (const Case& c : std::vector<Case>{
           {"obs=Obs= a<b&c \nId=\"1\"", "", R"(<Rps Id="&quot;1&quot;"><Obs>Obs= a&lt;b&amp;c </Obs></Rps>)"},
           {"Obs=<![CDATA[a<b]]>c]]>", "", "<Rps><Obs><![CDATA[a<b]]]]><![CDATA[>c]]></Obs></Rps>"},
           {"CpfPrestador=9\nINCLUIRITEM\nTexto=a\nINCLUIRITEM\nTexto=b\nINCLUIRRPS\nINCLUIRITEM\nTexto=c", "",
            "<Rps><Itens><Item>a</Item><Item>b</Item></Itens><Prestador><Cpf>9</Cpf></Prestador></Rps>"
            "<Rps><Itens><Item>c</Item></Itens></Rps>"},
           {"Id=1\nObs=", "", R"(<Rps Id="1"/>)"},
           {"Id=1", "[OBRIGATORIEDADE]\nobs=1\nCpfPrestador=0", R"(<Rps Id="1"><Obs/></Rps>)"},
           {"Id=1\nObs= null ", "[OBRIGATORIEDADE]\nObs=1", R"(<Rps Id="1"/>)"},
           {"Id=1", "[OBRIGATORIEDADE]\nEnviarLoteRpsEnvio/Rps/Prestador=True", R"(<Rps Id="1"><Prestador/></Rps>)"},
           {"Id=1\nNovo=2\nINCLUIROUTRO\nNovo=3", "IgnoreUnknownElements=1", R"(<Rps Id="1"/>)"},
           {"Id=1", "XMLHeader=x\nRootAttributes=a=\"1\";b=2", R"(<EnviarLoteRpsEnvio a="1" b="2"><Rps Id="1"/>)"},
       }) {
    // The lines stand between a lower-case insert command and the save, after a format line and a
    // blank one that must be passed over. The XMLHeader of the mapping does not appear in the
    // result.
    EXPECT_EQ(Convert("formato=tx2\nincluirRps\n \n" + c.lines + "\nSALVARRPS", c.mapping), c.xml);
  }
}

TEST_F(Binding, AFaultyTx2IsRefused) {
  struct Case {
    std::string tx2, mapping, message;
  };
  for (const Case& c : std::vector<Case>{
           {"", "", "Arquivo Tx2 não atribuído."},
           {" INCLUIRRPS\nObs=a", "", "nenhum comando"},
           {"INCLUIRRPS\n\nObs =a", "", "Campo inválido: Obs \rLinha 3"},
           {"INCLUIRRPS\nObs=" + std::string(256, 'a'), "", "\"Obs\" tem 256 caracteres, e o limite é 255.\rLinha 2"},
           {"INCLUIRRPS\nObs=a\nSALVARRPS\nINCLUIRRPS\nObs=b", "", "sem salvar o último registro do DataSet \"Rps\""},
           {"INCLUIRRPS\nSALVARRPS\nObs=a", "", "não está em inclusão ou edição.\rLinha 3"},
           {"INCLUIRRPS\nTexto=a", "", R"(Campo "Texto" não encontrado no DataSet "Rps".)"},
           {"INCLUIRRPS\nObs=a\x01\nSALVARRPS", "",
            "\"Obs\" contém um caractere de controle, que o XML não admite.\rLinha 2"},
           {"INCLUIROUTRO", "", "DataSet \"Outro\" não encontrado na lista."},
           {"INCLUIROUTRO\nObs=a", "IgnoreUnknownElements=1", "sem atribuir um comando antes"},
           {"INCLUIRRPS\nObs=a", "IgnoredXPaths=x;enviarloterpsenvio/rps", "DataSet \"Rps\" não encontrado"},
           {"INCLUIRRPS\nObs=a", "[OBRIGATORIEDADE]\nEnviarLoteRpsEnvio/Rps/Obs=true", "não deve conter valor"},
           {"INCLUIR", "[OBRIGATORIEDADE]\nObs=sim", "Obrigatoriedade inválida para o campo Obs"},
           {"INCLUIR", "XSDStartNode=Nada", "Nó de início \"Nada\" não encontrado"},
       }) {
    EXPECT_THAT([&] { Convert(c.tx2, c.mapping); }, Raises<EzunException>(c.message));
  }
}

TEST_F(Binding, GinfesTakesACpfInThePlaceOfTheCnpj) {
  // The first RPS is closed by the next INCLUIRRPS and the second by SALVARRPS, so the move into
  // Cnpj is checked on both routes as well as in the header. For another provider the Cpf stays
  // where it is.
  const std::string tx2 = "INCLUIR\nCpf=1\nSALVAR\nINCLUIRRPS\nCpfPrestador=2\nINCLUIRRPS\nCpfPrestador=3\nSALVARRPS";
  EXPECT_EQ(Convert(tx2, "", "Ginfes"),
            "<Cnpj>CPF1</Cnpj><Rps><Prestador><Cnpj>CPF2</Cnpj></Prestador></Rps>"
            "<Rps><Prestador><Cnpj>CPF3</Cnpj></Prestador></Rps>");
  EXPECT_THAT(Convert(tx2), testing::StartsWith("<Cpf>1</Cpf>"));
}

TEST_F(Binding, AMunicipalityFallsBackToItsProvidersMapping) {
  const auto xml_of = [&](const std::string& city) {
    TzunNFSeDataSet data;
    // No folder for Itu is ever written. The mapping is found under Ginfes, and the name in the
    // failure for XYZ is that of the city asked for.
    data.SetMappingFileName(city + "\\Mapping.txt");
    data.CarregarConfiguracao();
    return data.ObterXml();
  };
  folder_.Write("Ginfes/Mapping.txt", kMapping);
  EXPECT_EQ(xml_of("Itu"), "<EnviarLoteRpsEnvio/>");
  // Once MappingCustom.txt exists, its settings take effect, although Mapping.txt is still there.
  folder_.Write("Ginfes/MappingCustom.txt", kMapping + "RootAttributes=custom=1");
  EXPECT_THAT(xml_of("Itu"), HasSubstr("custom"));
  EXPECT_THAT([&] { xml_of("XYZ"); }, Raises<EzunXSDFileNotFound>("XYZ"));
}

TEST_F(Binding, FieldsAreEditedBetweenOpeningAndSavingTheMainDataset) {
  TzunNFSeDataSet data;
  data.SetMappingFileName(folder_.Write("P/Mapping.txt", kMapping));
  data.CarregarConfiguracao();
  data.CarregarArquivoTX2(folder_.Write("lote.tx2", "INCLUIRRPS\nObs=a\nINCLUIRRPS\nObs=b\nSALVARRPS"));
  // Fields with a name in the mapping use it, such as CpfPrestador. The Obs under Prestador has
  // none and would clash with the one under Rps, so it gets a number.
  EXPECT_EQ(data.ObterDataset("rps").FieldNames(),
            "Handle;Handle_EnviarLoteRpsEnvio;Obs;Item;CpfPrestador;CnpjPrestador;Obs1;Id");
  // The field exists in the dataset, as the list above shows, but Campo does not give access to
  // the linking keys.
  EXPECT_THAT([&] { data.Campo("Handle"); }, Raises<EzunNFSeException>("não encontrado"));
  EXPECT_THAT([&] { data.SalvarDatasetPrincipal(); }, Raises<EzunNFSeException>("ainda não foi aberto"));

  for (data.First(); !data.Eof(); data.Next()) {
    data.EditarDatasetPrincipal();
    // Opening twice is refused, so editing and saving must alternate, once per record.
    EXPECT_THAT([&] { data.EditarDatasetPrincipal(); }, Raises<EzunNFSeException>("está aberto"));
    // Copying the record's own text into its Id shows that the loop edits the right one: Id "a"
    // goes with "a", and "b" with "b".
    data.Campo("Id").SetAsString(data.Campo("Obs").AsString());
    // Cnpj belongs to the root, not to Rps, so Campo must also reach the dataset above the main
    // one.
    data.Campo("Cnpj").SetAsString("7");
    data.SalvarDatasetPrincipal();
  }
  EXPECT_THAT(data.ObterXml(), HasSubstr(R"(<Cnpj>7</Cnpj><Rps Id="a"><Obs>a</Obs></Rps><Rps Id="b"><Obs>b</Obs>)"));
}

TEST_F(Binding, XmlIsReadByLocalNames) {
  Use(kSchema, "EnviarLoteRpsEnvio");
  xsd_.XSDStartNode = "Rps";
  xsd_.XMLHeader = "<?xml version=\"1.0\"?>";
  // Loaded first so that the next load has something to replace: "antes" must not appear in its
  // result.
  xsd_.LoadFromXmlFile(folder_.Write("antes.xml", "<Rps Id='antes'/>"));
  // The prefix and its namespace are ignored, and the unknown element, the comment and the empty
  // Item vanish. The line feed in the attribute and the carriage return in the text must be
  // written as character references, since an XML parser would otherwise turn them into a space
  // and a line feed.
  EXPECT_EQ(RoundTrip("<p:Rps xmlns:p='urn:p' Id='a&#10;'> <Novo>1</Novo><!--c--><p:Obs><![CDATA[a<b]]></p:Obs>"
                      "<Itens><Item/><Item>x&#13;</Item></Itens></p:Rps>"),
            xsd_.XMLHeader + R"(<Rps Id="a&#10;"><Obs><![CDATA[a<b]]></Obs><Itens><Item>x&#13;</Item></Itens></Rps>)");
  EXPECT_THAT([&] { RoundTrip("<EnviarLoteRpsEnvio/>"); }, Raises<EzunXSDEmptyParent>("Estrutura do XML"));

  const std::string long_text = "<Rps><Obs>" + std::string(256, 'a') + "</Obs></Rps>";
  EXPECT_THAT([&] { RoundTrip(long_text); }, Raises<EzunXSDException>("o limite é 255"));
  // Now the limit comes from the schema: 256 characters exceed the default of 255 but fit within
  // 300.
  xsd_.UseFieldLength = true;
  EXPECT_EQ(RoundTrip(long_text), xsd_.XMLHeader + long_text);
}

TEST_F(Binding, ElementsTakeTheNamespaceOfTheSchemaThatDeclaresThem) {
  folder_.Write("tipos.xsd",
                SchemaOf("<xs:complexType name='T'><xs:all><xs:element name='C'/></xs:all></xs:complexType>",
                         "targetNamespace='urn:t' elementFormDefault='qualified'"));
  // B is declared locally in a schema that does not qualify local elements, so it has no namespace
  // and must reset the default with xmlns="". C comes from a schema that does qualify them and
  // takes urn:t. The import of no.xsd, which is not written, must do no harm.
  const std::string schema = SchemaOf(R"(<xs:import schemaLocation="tipos.xsd"/><xs:import schemaLocation="no.xsd"/>
      <xs:element name="A"><xs:complexType><xs:all><xs:element name="B" type="t:T"/></xs:all></xs:complexType>
      </xs:element>)",
                                      "targetNamespace='urn:a' xmlns:a='urn:a' xmlns:t='urn:t'");
  Use(schema, "A");
  const std::string xml = "<A><B><C>1</C></B></A>";
  EXPECT_EQ(RoundTrip(xml), R"(<A xmlns="urn:a"><B xmlns=""><C xmlns="urn:t">1</C></B></A>)");
  xsd_.UseNamespacePrefixes = true;
  EXPECT_EQ(RoundTrip(xml), R"(<a:A xmlns:a="urn:a" xmlns:t="urn:t"><B><t:C>1</t:C></B></a:A>)");

  // Here only an imported schema knows the namespace of C.
  folder_.Write("meio.xsd", SchemaOf("<xs:import schemaLocation='tipos.xsd'/><xs:element name='M' type='t:T'/>",
                                     "targetNamespace='urn:m' xmlns:t='urn:t'"));
  Use(SchemaOf("<xs:import schemaLocation='meio.xsd'/><xs:element name='A'><xs:complexType><xs:all>"
               "<xs:element ref='m:M'/></xs:all></xs:complexType></xs:element>",
               "xmlns:m='urn:m'"),
      "A");
  // Prefixes are still switched on from above, and the main schema declares one for urn:m alone,
  // so C cannot be written. With default namespaces, switched on next, no prefix is needed.
  EXPECT_THAT([&] { xsd_.GenerateDatasets(); }, Raises<EzunXSDException>("prefixo para o namespace \"urn:t\""));
  xsd_.UseNamespacePrefixes = false;
  xsd_.LoggingEnabled = true;
  EXPECT_EQ(RoundTrip("<A><M><C>1</C></M></A>"), R"(<A><M xmlns="urn:m"><C xmlns="urn:t">1</C></M></A>)");
  // The main schema, the one it imports and the one imported by that.
  EXPECT_EQ(xsd_.XmlSchemas().Count(), 3U);
  EXPECT_THAT(xsd_.Log(), HasSubstr("RefName: m:M\r\nTypeName: t:T\r\nBidirecional: False\r\nElementName: C\r\n"));

  Use(platform::ReplaceAll(schema, "t:T", "t:X"), "A");
  EXPECT_THAT([&] { xsd_.GenerateDatasets(); }, Raises<EzunXSDException>("Referência \"t:X\" não encontrada"));
  // A failed generation must leave no half-built datasets behind.
  EXPECT_EQ(xsd_.Datasets().Count(), 0U);
}

TEST_F(Binding, ARecursiveSchemaEndsOrFailsClearly) {
  // Makes a type with an optional Nome and a repeating child whose type is named after it, so that
  // types can be chained into a cycle.
  const auto type = [](std::string_view name, std::string_view child) {
    return fmt::format(R"(<xs:complexType name="t{0}"><xs:sequence><xs:element name="Nome" minOccurs="0"/>
        <xs:element name="{1}" type="t{1}" maxOccurs="unbounded"/></xs:sequence></xs:complexType>)",
                       name, child);
  };
  const std::string root = "<xs:element name='Raiz' type='tRaiz'/>" + type("Raiz", "A");
  // A and B contain each other. Generation must end by itself and still cover Raiz/A/B, with each
  // B returning under its own A.
  Use(SchemaOf(root + type("A", "B") + type("B", "A")), "Raiz");
  const std::string xml =
      "<Raiz><A><B><Nome>1</Nome></B><B><Nome>2</Nome></B></A><A><Nome>só</Nome></A><A><B><Nome>3</Nome></B></A></"
      "Raiz>";
  EXPECT_EQ(RoundTrip(xml), xml);

  // A nameless element is refused, wherever it stands.
  Use(SchemaOf("<xs:element name='Raiz'><xs:complexType><xs:sequence><xs:element type='tA'/></xs:sequence>"
               "</xs:complexType></xs:element>" +
               type("A", "") + "<xs:simpleType name='t'><xs:restriction base='xs:string'/></xs:simpleType>"),
      "Raiz");
  // The simple type "t" is there so that the child with the empty name has a type that resolves,
  // which leaves the missing name as the fault to report.
  EXPECT_THAT([&] { xsd_.GenerateDatasets(); },
              Raises<EzunXSDException>("Elemento sem nome no Schema XML, em \"Raiz\""));

  // Here A contains itself directly, which is refused unless an ignored path ends the descent.
  // Ignoring the third level keeps the first two usable.
  Use(SchemaOf(root + type("A", "A")), "Raiz");
  EXPECT_THAT([&] { xsd_.GenerateDatasets(); }, Raises<EzunXSDException>("recursivo em \"Raiz/A/A"));
  xsd_.IgnoredXPaths = {"Raiz/A/A/A"};
  EXPECT_EQ(RoundTrip("<Raiz><A><A><Nome>1</Nome></A></A></Raiz>"), "<Raiz><A><A><Nome>1</Nome></A></A></Raiz>");
}

TEST_F(Binding, RecordsAreCopiedFromAPlainDatasetAndAHandlerPicksAmongPaths) {
  Use(kSchema, "EnviarLoteRpsEnvio");
  xsd_.GenerateDatasets();
  // The names are in capitals, unlike those of the schema, so the copy must match datasets and
  // fields without regard to case.
  TzunDataSet source("RPS");
  platform::Field& text = source.AddField("OBS", platform::FieldType::kString, 0);
  source.Open();
  for (const std::string_view value : {"a", "", "b"}) {
    source.Append();
    if (!value.empty()) text.SetAsString(value);
  }
  TzunConvertDatasetToXSDDataSet(xsd_).CopyDataset(source);
  // Three records were appended, but the second had no value and is not copied.
  EXPECT_EQ(xsd_.DatasetHandler("Rps").RecordCount(), 2U);

  // The second path leaves two places for one value. Without a handler to choose between them,
  // writing the XML must fail.
  xsd_.DatasetByName("Rps")->FieldByXPath("enviarloterpsenvio/rps/obs")->XPath.emplace_back("EnviarLoteRpsEnvio/Rps/X");
  EXPECT_THAT([&] { xsd_.GetXml(); }, Raises<EzunXSDException>("mais de um XPath"));
  // The index refers to the field's list of paths: 0 is the original Obs, 1 the X added above, so
  // "b" moves and "a" stays.
  xsd_.OnBeforeGenerateNode = [](const IzunXSDField& field, int& index) { index = field.AsString() == "b" ? 1 : 0; };
  EXPECT_THAT(xsd_.GetXml(), HasSubstr("<Rps><Obs>a</Obs></Rps><Rps><X>b</X></Rps>"));
}

}  // namespace
}  // namespace nfse
