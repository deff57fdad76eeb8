// The component's direct operations against the simulated municipality.
#include "Base/zunNFSeUtils.h"
#include "tests/abrasf/common.h"
#include "tests/journey/rows/set_up.h"

namespace test {
namespace {

std::string ValueIn(const std::string& answer, std::string_view path) {
  return ValueAt(nfse::ObterConteudoEscapado(answer), path);
}

// The direct way signs every RPS as well as the batch.
Journey Direct() {
  Journey row = JourneyNamed("ABRASF");
  row.service.send.signatures.reset();
  return row;
}

std::string SendExample(Rig& rig) {
  return rig.nfse.EnviarLoteRPS(rig.nfse.AssinarXML(rig.nfse.GerarXMLPorTX2(ExampleOf(rig.row)), "42"));
}

TEST(Direct, SendsConsultsAndCancels) {
  for (const bool escaped : {false, true}) {
    SCOPED_TRACE(escaped ? "escaped" : "CDATA");
    Rig rig(Direct());
    if (escaped) EscapeTheBatch(rig);
    Municipality& service = rig.Service();

    const std::string protocol = ValueIn(SendExample(rig), "Protocolo");
    ASSERT_EQ(protocol, "900001");
    EXPECT_THAT(service.Last().signatures, ElementsAre("InfRps", "InfRps", "LoteRps"));
    EXPECT_EQ(service.Last().Value("NumeroLote"), "42");

    service.SetInProcessing(true);
    EXPECT_EQ(ValueIn(rig.nfse.ConsultarSituacaoLoteRPS(protocol), "Situacao"), "2");
    EXPECT_EQ(ValueIn(rig.nfse.ConsultarLoteRPS(protocol), "Codigo"), "E4");
    service.SetInProcessing(false);
    EXPECT_EQ(ValueIn(rig.nfse.ConsultarSituacaoLoteRPS(protocol), "Situacao"), "4");
    EXPECT_EQ(ValueIn(rig.nfse.ConsultarLoteRPS(protocol), "InfNfse/Numero"), "7001");

    const Note second = service.Notes().at(1);
    EXPECT_EQ(ValueIn(rig.nfse.ConsultarNFSePorRPS(second.rps_number, second.rps_series, "1"), "InfNfse/Numero"),
              "7002");
    EXPECT_EQ(ValueIn(rig.nfse.ConsultarNFSe("7002"), "InfNfse/Numero"), "7002");
    EXPECT_EQ(ValueIn(rig.nfse.CancelarNFSe("7002", "4106902", "2"), "Confirmacao/CodigoMunicipio"), "4106902");
    EXPECT_NE(service.Notes().at(1).cancelled_at, "");
    EXPECT_THAT(service.Faults(), IsEmpty());
  }
}

TEST(Direct, TheSigningSwitchesDecideWhatIsSigned) {
  const struct {
    const char* off;
    std::vector<std::string> signatures;
  } kCases[] = {{"GerarAssinaturaRps", {"LoteRps"}}, {"GerarAssinaturaXml", {"InfRps", "InfRps"}}};
  for (const auto& [off, signatures] : kCases) {
    Rig rig(Direct());
    rig.SetPlace(off, "0");
    EXPECT_EQ(ValueIn(SendExample(rig), "Protocolo"), "900001") << off;
    EXPECT_EQ(rig.Service().Last().signatures, signatures) << off;
  }
}

TEST(Direct, AConsultationSendsOnlyTheFiltersThatAreComplete) {
  Rig rig("ABRASF");
  rig.nfse.ConsultarNFSe("", "2024-01-01", "", "11444777000161");
  EXPECT_THAT(rig.Service().Last().message,
              testing::AllOf(Not(HasSubstr("NumeroNfse")), Not(HasSubstr("PeriodoEmissao")),
                             HasSubstr("</CpfCnpj></Tomador>")));

  rig.nfse.ConsultarNFSe("5", "2024-01-01", "2024-01-31", "11444777000161", "77", "Silva & Filhos <100%s>",
                         "11222333000181", "88");
  EXPECT_EQ(rig.Service().Last().Value("PeriodoEmissao/DataFinal"), "2024-01-31");
  EXPECT_EQ(rig.Service().Last().Value("Tomador/InscricaoMunicipal"), "77");
  EXPECT_EQ(rig.Service().Last().Value("IntermediarioServico/RazaoSocial"), "Silva & Filhos <100%s>");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(Direct, TheSecondModelOffersTheOperationsThatItShares) {
  Journey row = JourneyNamed("ABRASF22");
  row.city = "CONTAGEM";
  Rig rig(row);
  const std::string protocol = rig.Send();
  const Note note = rig.Service().Notes().at(0);
  EXPECT_EQ(ValueIn(rig.nfse.ConsultarLoteRPS(protocol), "Situacao"), "4");
  EXPECT_EQ(ValueIn(rig.nfse.ConsultarNFSePorRPS(note.rps_number, note.rps_series, "1"), "InfNfse/Numero"), "7001");
  EXPECT_EQ(ValueIn(rig.nfse.CancelarNFSe("7001", "", "2"), "Confirmacao/CodigoMunicipio"), "3118601");
  EXPECT_THAT([&] { rig.nfse.ConsultarSituacaoLoteRPS(protocol); },
              Raises("\"ConsultarSituacaoLoteRPS\" não foi encontrado"));
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

}  // namespace
}  // namespace test
