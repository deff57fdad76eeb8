// The installed ABRASF schemas and mapping files, with the example batches.
#include <gtest/gtest.h>

#include "Base/zunNFSeException.h"
#include "Dados/zunNFSeDataset.h"
#include "Dados/zunNFSeXsdDataset.h"
#include "platform/text/charset.h"
#include "platform/text/text.h"
#include "platform/xml/schema.h"
#include "tests/support/folders.h"
#include "tests/support/raises.h"

namespace nfse {
namespace {

using platform::ReplaceAll;
using platform::ReplaceFirst;
using platform::xml::Document;
using platform::xml::Schema;
using test::Raises;
using testing::HasSubstr;
using testing::IsEmpty;

// Ties an example TX2 to what judges it: the installed mapping, the published schema, looked up
// among the reference files, and the root element the XML must have.
struct Model {
  std::string example;
  std::string mapping;
  std::string published;
  std::string element;
};

const Model kAbrasf{"ABRASF", "ABRASF/Mapping.txt", "ABRASF/nfse.xsd", "EnviarLoteRpsEnvio"};
const Model kAbrasf22{"ABRASF22", "ABRASF22/Mapping.txt", "ABRASF22/nfse_v2_02.xsd", "EnviarLoteRpsEnvio"};
// Reads kAbrasf22, so it has to stay below it: objects of one source file are initialised in the
// order of their definitions.
const Model kSynchronous{"ABRASF22-sincrono", "ABRASF22/MappingEnvioSincrono.txt", kAbrasf22.published,
                         "GerarNfseEnvio"};

std::string Installed(const std::string& file) { return test::BuildPath("host/Esquemas/" + file); }

std::string Example(const Model& model) {
  return platform::ReadText(test::SourcePath("examples/tx2/" + model.example + ".tx2"));
}

// Runs one TX2 text through a fresh dataset. The section and the mapping must be set before the
// configuration is loaded, and the configuration before the TX2. "ENVIAR" gives the complete
// request, "XMLENVIO" the list of RPS alone. The temporary folder disappears on return, so the TX2
// file lives just long enough to be read.
std::string Convert(const Model& model, std::string_view tx2, std::string_view section = "ENVIAR") {
  const test::TempFolder folder;
  TzunNFSeDataSet data;
  data.SetConfigSection(section);
  data.SetMappingFileName(Installed(model.mapping));
  data.CarregarConfiguracao();
  data.CarregarArquivoTX2(folder.Write("lote.tx2", tx2));
  return data.ObterXml();
}

// The schema lies beside the mapping: "ABRASF/Mapping.txt" leads to "ABRASF/nfse.xsd". Both
// ABRASF22 mappings therefore share one schema.
Schema OwnSchema(const Model& model) { return Schema(Installed(platform::FolderOf(model.mapping) + "nfse.xsd")); }

// Lists the paths of the fields that can hold a value, in dataset order, leaving out those under a
// signature. The order counts, because the lists are compared as vectors.
std::vector<std::string> ValuePaths(const TzunXSDDataset& xsd) {
  std::vector<std::string> paths;
  for (const auto& dataset : xsd.Datasets()) {
    for (const IzunXSDField* field : dataset->XsdFields()) {
      if (field->HoldsValue() && !platform::Contains(field->FirstXPath(), "Signature")) {
        paths.push_back(field->FirstXPath());
      }
    }
  }
  return paths;
}

TEST(Batch, ExamplesBecomeValidXmlWithTheirValuesUnchanged) {
  for (const Model& model : {kAbrasf, kAbrasf22, kSynchronous}) {
    SCOPED_TRACE(model.example);
    const Document xml = Document::Parse(Convert(model, Example(model)));
    EXPECT_EQ(xml.Root().LocalName(), model.element);
    EXPECT_THAT(OwnSchema(model).Validate(xml), IsEmpty());
    // The search goes by Id and not by element name, since the models name the element that
    // carries it differently.
    EXPECT_EQ(xml.Value("//*[@Id='R1']//ValorServicos"), "1500.00");
    EXPECT_EQ(xml.Value("//*[@Id='R1']/Tomador/RazaoSocial"), "Padaria Pão & Açaí Ltda");
    // The synchronous request holds a single RPS, so there is no R2 to look at.
    if (model.element == kSynchronous.element) continue;
    EXPECT_EQ(xml.Value("//*[@Id='R2']/Tomador//Cpf"), "12345678909");
    // What the second RPS leaves without a value must produce no element, not an empty one.
    EXPECT_THAT(xml.Select("//*[@Id='R2']//ValorPis | //*[@Id='R2']/Tomador/Contato"), IsEmpty());
  }
}

TEST(Batch, OwnSchemasRefuseWhatAMunicipalityWould) {
  // Each pair spoils one value: a decimal comma, a date starting with the day, a punctuated CNPJ
  // and an empty series. The conversion lets them through, and the schema is what catches them.
  for (const auto& [good, bad] : {std::pair{"=1500.00", "=1500,00"},
                                  {"=2024-03-11", "=11/03/2024"},
                                  {"Prestador=11222333000181", "Prestador=11.222.333/0001-81"},
                                  {"SerieRps=NF", "SerieRps="}}) {
    for (const Model& model : {kAbrasf, kAbrasf22}) {
      const std::string xml = Convert(model, ReplaceFirst(Example(model), good, bad));
      EXPECT_FALSE(OwnSchema(model).Validate(Document::Parse(xml)).empty()) << bad;
    }
  }
}

TEST(Batch, MatchesThePublishedSchemasAndNamesEveryElement) {
  // Without the reference files there is nothing to compare with, so the test is skipped and does
  // not fail.
  if (!test::ReferencePath("")) GTEST_SKIP();
  for (const Model& model : {kAbrasf, kAbrasf22, kSynchronous}) {
    SCOPED_TRACE(model.example);
    const std::string published_file = test::ReferencePath(model.published).value_or("");
    EXPECT_THAT(Schema(published_file).Validate(Document::Parse(Convert(model, Example(model)))), IsEmpty());

    // One set of datasets comes from the installed mapping, the other straight from the published
    // schema. Equal lists mean that the installed schema neither drops, adds nor reorders a value.
    TzunXSDDataset own;
    own.SetConfigSection("ENVIAR");
    own.SetMappingFileName(Installed(model.mapping));
    own.GenerateDatasets();
    TzunXSDDataset published;
    published.SetXsdFile(published_file);
    published.XSDElementName = model.element;
    published.GenerateDatasets();
    EXPECT_EQ(ValuePaths(own), ValuePaths(published));

    for (const auto& dataset : own.Datasets()) {
      for (const IzunXSDField* field : dataset->XsdFields()) {
        const std::string path = own.Mapping().Ini().ReadString("EnviarLoteRpsEnvio", field->Name());
        // The first character of the mapped path, its slash, is cut off and the rest must end the
        // field's XPath: "/Rps/Obs" would be compared as "Rps/Obs". The emptiness test must come
        // first, because substr(1) throws on an empty string.
        const bool named = !path.empty() && field->FirstXPath().ends_with(path.substr(1));
        // Works in both directions: a field with a value needs a name in the mapping, and one
        // without a value must not have one.
        EXPECT_EQ(named, field->HoldsValue()) << field->FirstXPath();
      }
    }
  }
}

TEST(Batch, EncodingAndLineEndsMakeNoDifference) {
  const std::string tx2 = Example(kAbrasf);
  const std::string expected = Convert(kAbrasf, tx2);
  // Two kinds of line end times three encodings (UTF-8 without and with a byte order mark, and
  // Windows-1252) give six inputs with one expected result.
  for (const std::string& text : {tx2, ReplaceAll(tx2, "\n", "\r\n")}) {
    for (const std::string& bytes : {text, "\xEF\xBB\xBF" + text, platform::ToWindows1252(text)}) {
      EXPECT_EQ(Convert(kAbrasf, bytes), expected);
    }
  }
}

TEST(Batch, OneTx2FileServesTheListAloneAndTheSynchronousRequest) {
  const Document batch = Document::Parse(Convert(kAbrasf, Example(kAbrasf)));
  EXPECT_EQ(Convert(kAbrasf, Example(kAbrasf), "XMLENVIO"), batch.SelectFirst("//ListaRps").Xml());
  // Leaving the header out does not relax the check of field names: the misspelt ValorIs is still
  // refused.
  EXPECT_THAT([] { Convert(kAbrasf, ReplaceFirst(Example(kAbrasf), "ValorIss=", "ValorIs="), "XMLENVIO"); },
              Raises<EzunXSDException>("Campo inválido: ValorIs"));
  // Passing over the header must not take an RPS with it.
  EXPECT_THAT([] { Convert(kAbrasf, ReplaceFirst(Example(kAbrasf), "INCLUIRRPS", ""), "XMLENVIO"); },
              Raises<EzunXSDException>("sem atribuir um comando antes"));

  const std::string two = Example(kAbrasf22);
  // Cutting before the last INCLUIRRPS leaves one RPS, and the result equals that of the
  // synchronous example. The uncut text is refused below, so no RPS is dropped silently.
  EXPECT_EQ(Convert(kSynchronous, two.substr(0, two.rfind("INCLUIRRPS"))),
            Convert(kSynchronous, Example(kSynchronous)));
  EXPECT_THAT([&] { Convert(kSynchronous, two); }, Raises<EzunXSDException>("tem 2 registros"));
}

TEST(Batch, ADescriptionTakesTwoThousandCharacters) {
  // The letter ç takes two bytes in UTF-8, so 2000 of them fill 4000 bytes; the limit must count
  // characters. It is put in by replacement because it does not fit in one char.
  const auto with = [](size_t count) {
    const std::string text = ReplaceAll(std::string(count, 'c'), "c", "ç");
    return Convert(kAbrasf, "INCLUIRRPS\nDiscriminacao=" + text + "\nSALVARRPS");
  };
  EXPECT_THAT(with(2000), HasSubstr("ç</Discriminacao>"));
  EXPECT_THAT([&] { with(2001); }, Raises<EzunXSDException>("\"Discriminacao\" tem 2001 caracteres"));
}

}  // namespace
}  // namespace nfse
