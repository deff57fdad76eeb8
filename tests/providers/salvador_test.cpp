// What Salvador offers by alias only: the complementary send and the consultations around it.
#include <gmock/gmock.h>

#include "Componente/Impressao/NfsePrint.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using platform::ReplaceAll;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr char kComplement[] =
    "<NfseComplementar><InfNfseComplementar><Numero>7003</Numero><ConstrucaoCivil><NomeObra>Registrada</NomeObra>"
    "</ConstrucaoCivil></InfNfseComplementar></NfseComplementar>";

class Salvador : public testing::Test {
 protected:
  Salvador() {
    Dialect& dialect = rig_.row.service;
    dialect.send.action.reset();
    dialect.send.signatures.reset();
    const auto add = [&](const std::string& root, const std::string& action, const std::string& answer) {
      dialect.others.push_back({.root = root,
                                .when = "=/Envelope/Body/" + action.substr(action.find('/') + 1),
                                .action = "http://tempuri.org/" + action,
                                .answer_schema = "",
                                .answer = "<Resposta>" + answer + "</Resposta>"});
    };
    const std::string list = std::string("<ListaNfseComplementar>") + kComplement + "</ListaNfseComplementar>";
    add("ConsultarLoteRpsEnvio", "IConsultaLoteRPS/ConsultarLoteRPSComplementar", list);
    add("ConsultarNfseEnvio", "IConsultaNfse/ConsultarNfseComplementar", list);
    add("ConsultarNfseRpsEnvio", "IConsultaNfseRPS/ConsultarNfseRPSComplementar", kComplement);
    add("ConsultarSituacaoNfseEnvio", "IConsultaSituacaoNfse/ConsultarSituacaoNfse", "<situacao>1</situacao>");
    dialect.others.back().schema = "Salvador/ServicosComplementares.xsd";
    rig_.Service().SetDialect(dialect);
  }

  void TearDown() override { EXPECT_THAT(rig_.Service().Faults(), IsEmpty()); }

  // RPS 1 and 2 have no complementary data, and RPS 3 has. Returns the protocol.
  std::string SendMixedBatch() {
    const std::string answer = rig_.Run("EnviarLoteRpsComplementarTX2", {{"ArquivoTX2", tx2_}, {"NumeroLote", "8"}});
    return ValueAt(nfse::ObterConteudoEscapado(answer), "Protocolo");
  }

  Rig rig_{"Salvador"};
  std::string tx2_ =
      rig_.Write("lote.tx2", platform::ReadText(SourcePath("examples/tx2/Salvador.tx2")) +
                                 platform::ReadText(SourcePath("examples/tx2/Salvador-complementar.tx2")));
};

TEST_F(Salvador, OneTx2GivesTwoSignedDocumentsInOneCall) {
  EXPECT_EQ(SendMixedBatch(), "900001");
  const Exchange send = rig_.Service().Last();
  EXPECT_EQ(send.action, "http://tempuri.org/IEnvioLoteRPS/EnviarLoteRPSComplementar");
  EXPECT_THAT(send.signatures, ElementsAre("InfRps", "InfRps", "InfRps", "LoteRps"));

  // A second municipality, which looks at the other document.
  Rig other({.provider = "Salvador",
             .service = {.others = {{.root = "EnvioDadosComplementares",
                                     .schema = "Salvador/DadosComplementares.xsd",
                                     .answer = "<Ok/>"}}}});
  other.Run("EnviarLoteRpsComplementar",
            {{"LoteXML", "<Lote/>"}, {"DadosComplementares", send.OuterValue("pxmlDadosComplementares")}});
  const Exchange complement = other.Service().Last();
  EXPECT_THAT(complement.faults, IsEmpty());
  EXPECT_THAT(complement.signatures, ElementsAre("InfRPSComplementar", "DadosComplementares"));
  EXPECT_EQ(complement.Value("NumeroLote"), "8");
  EXPECT_EQ(complement.Value("ConstrucaoCivil/Endereco/Numero"), "80");
}

TEST_F(Salvador, GenerationKeepsLongTextsAndRemovesAccentsOnRequest) {
  const std::string text = std::string(1500, 'x') + "ção";
  const std::string tx2 = rig_.Write("longo.tx2", ReplaceAll(platform::ReadText(tx2_), "de contenção", text));
  const auto generate = [&](const char* remove) {
    return rig_.Run("GerarXMLPorTX2", {{"ArquivoTX2", tx2}, {"RemoverCaracteresEspeciais", remove}});
  };
  EXPECT_THAT(generate(""), HasSubstr(text));
  EXPECT_THAT(generate("s"), HasSubstr("xcao"));
  // The proxy cannot send complementary data, and must not issue the notes without it.
  EXPECT_THAT([&] { rig_.proxy.GerarXMLPorTX2(tx2, ""); }, Raises("RPSComplementar"));
}

TEST_F(Salvador, MergedConsultationsJoinBothAnswers) {
  const std::string protocol = SendMixedBatch();
  const auto halves = [](const std::string& xml) {
    return ValueAt(xml, "=concat(local-name(/*), ' ', local-name(/*/*[1]), ' ', local-name(/*/*[2]))");
  };
  const std::string batch = rig_.Run("ConsultarLoteRpsComDadosComplementares", {{"Protocolo", protocol}});
  EXPECT_EQ(halves(batch), "ConsultarLoteRpsComDadosComplementares ListaNfse ListaNfseComplementar");
  EXPECT_EQ(ValueAt(batch, "=namespace-uri(/*)"), "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
  EXPECT_EQ(halves(rig_.Run("ConsultarNFSePorRPSComDadosComplementares",
                            {{"NumeroRPS", "3"}, {"SerieRPS", "NF"}, {"TipoRPS", "1"}})),
            "ConsultarNFSePorRPSComDadosComplementares CompNfse NfseComplementar");

  // An emptied parameter changes its place in the list, and must not shift the others.
  EXPECT_EQ(halves(rig_.Run("ConsultarNFSeComDadosComplementares",
                            {{"DataInicial", ""}, {"NumeroNFSe", "7003"}, {"TomadorCNPJ", "11444777000161"}})),
            "ConsultarNFSeComDadosComplementares ListaNfse ListaNfseComplementar");
  EXPECT_EQ(rig_.Service().Last().Value("Tomador/Cnpj"), "11444777000161");

  EXPECT_EQ(rig_.Run("ConsultarLoteRpsComDadosComplementares", {{"Protocolo", "5"}}), "");
  EXPECT_THAT(rig_.Run("ConsultarSituacaoNfse", {{"Numero", "7003"}, {"CodigoMunicipio", "2927408"}}),
              HasSubstr("situacao"));
}

TEST_F(Salvador, EachPrintRecordGetsItsOwnRpsAndComplement) {
  const std::string answer = rig_.Run("ConsultarLoteRpsComDadosComplementares", {{"Protocolo", SendMixedBatch()}});
  const std::string records = rig_.RegisterXml(answer);
  EXPECT_EQ(ValueAt(records, "=/*/*[2]/Rps//ValorServicos"), "320.40");
  EXPECT_EQ(ValueAt(records, "=count(/*/*[2]/RpsComplementar/* | /*/*[2]/NfseComplementar)"), "0");
  EXPECT_EQ(ValueAt(records, "=/*/*[3]/RpsComplementar//NomeObra"), "Edificio Itapua");
  EXPECT_EQ(ValueAt(records, "=/*/*[3]/NfseComplementar//NomeObra"), "Registrada");
  nfse::TzunNfsePrint& print = rig_.nfse.Impressao();
  print.CarregarXml(answer);
  EXPECT_EQ(print.Campo("NomeObra").AsString(), "");
  EXPECT_EQ(ValueAt(print.UltimoXmlDeDados(), "=concat((//NomeObra)[3], ' ', (//DeducaoMaterial)[3])"),
            "Registrada 2000.00");

  EXPECT_THAT(rig_.RegisterXml(ReplaceAll(answer, kComplement, "")), Not(HasSubstr("Complementar")));
  const std::string never_sent =
      ReplaceAll(answer, "<InfNfseComplementar><Numero>7003", "<InfNfseComplementar><Numero>7001");
  EXPECT_THAT([&] { rig_.RegisterXml(never_sent); }, Raises<nfse::EzunNFSeImpressaoException>("o RPS Complementar"));
}

}  // namespace
}  // namespace test
