// The simulated municipality's other dialects, on which the providers' tests rely.
#include <gmock/gmock.h>

#include "tests/providers/rig/rig.h"

namespace test {
namespace {

using testing::IsEmpty;

TEST(SimulatedDialects, ACannedAnswerEchoesEachNoteAndKeepsTheBooks) {
  Journey row = JourneyNamed("ABRASF");
  row.service.check_answers = false;
  row.service.batch.answer = R"(<Notas total="{{$count}}"
                                       lote="{{NumeroLote}}">
      {{#notes}}<Nota>{{$number}} {{$taker}} {{InfRps/@Id}}{{#cancelled}} cancelada{{/cancelled}}</Nota>{{/notes}}
      <Rps>{{*IdentificacaoRps}}</Rps>
    </Notas>)";
  row.service.rejection = "<Erro>{{$error}} {{Protocolo}}</Erro>";
  Rig rig(row);
  const std::string protocol = rig.Send();
  rig.proxy.CancelarNota("7002", "");
  EXPECT_EQ(rig.proxy.ConsultarLote(protocol, ""),
            R"(<Notas total="2" lote="1"><Nota>7001 Padaria Pao &amp; Acai Ltda R1</Nota>)"
            "<Nota>7002 Jose Antonio Goncalves R2 cancelada</Nota>"
            "<Rps><Numero>1</Numero><Serie>NF</Serie><Tipo>1</Tipo></Rps></Notas>");
  EXPECT_EQ(rig.proxy.ConsultarLote("5", ""), "<Erro>E86 5</Erro>");
}

TEST(SimulatedDialects, AnswersWithTypesInASecondNamespaceAreValid) {
  const auto answer = [](const std::string& service) {
    const std::string file = "servico_" + service + "_resposta_v03.xsd";
    return Operation{.answer_schema = "GINFES/" + file, .answer_namespace = "http://www.ginfes.com.br/" + file};
  };
  if (!ReferencePath("")) GTEST_SKIP() << "NFSE_REFERENCE_DIR is not set";
  Rig rig({.provider = "ABRASF",
           .service = {.send = answer("enviar_lote_rps"),
                       .batch = answer("consultar_lote_rps"),
                       .by_rps = answer("consultar_nfse_rps"),
                       .cancel = answer("cancelar_nfse"),
                       .types_namespace = "http://www.ginfes.com.br/tipos_v03.xsd",
                       .answer_edits = {
                           {"T00:00:00</Competencia>", "</Competencia>"},
                           {"<DataHoraCancelamento>", "<InfConfirmacaoCancelamento><Sucesso>true</Sucesso><DataHora>"},
                           {"</DataHoraCancelamento>", "</DataHora></InfConfirmacaoCancelamento>"}}}});
  const std::string protocol = rig.Send();
  rig.proxy.CancelarNota("7002", "");
  rig.proxy.ConsultarLote(protocol, "");
  rig.proxy.ConsultarNFSePorRPS("1", "NF", "1", "");
  rig.proxy.ConsultarNFSePorRPS("9", "NF", "1", "");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

}  // namespace
}  // namespace test
