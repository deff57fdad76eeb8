// The simulated municipality's other dialects, on which the providers' tests rely.
#include <gmock/gmock.h>

#include "brunex/zunBrunex.h"
#include "pellox/Pellox.h"
#include "tests/providers/rig/rig.h"

namespace test {
namespace {

using testing::IsEmpty;

// Shows how answer templates are filled. Names with a dollar sign are the simulator's own values,
// plain ones are paths into the data, and the starred one copies an element's children as markup,
// so IdentificacaoRps itself is absent from the result. Line breaks and indents between the
// template's elements do not reach the caller.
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
  // Has to come before the batch query, since the cancelled section prints only for a note that is
  // already cancelled, here 7002.
  rig.proxy.CancelarNota("7002", "");
  EXPECT_EQ(rig.proxy.ConsultarLote(protocol, ""),
            R"(<Notas total="2" lote="1"><Nota>7001 Padaria Pao &amp; Acai Ltda R1</Nota>)"
            "<Nota>7002 Jose Antonio Goncalves R2 cancelada</Nota>"
            "<Rps><Numero>1</Numero><Serie>NF</Serie><Tipo>1</Tipo></Rps></Notas>");
  // No batch has protocol 5, so the rejection template answers, with the error code and the
  // Protocolo taken from the query.
  EXPECT_EQ(rig.proxy.ConsultarLote("5", ""), "<Erro>E86 5</Erro>");
}

TEST(SimulatedDialects, AnswersWithTypesInASecondNamespaceAreValid) {
  // One file name serves twice: it ends both the schema's path and the answer's namespace, so the
  // two cannot drift apart.
  const auto answer = [](const std::string& service) {
    const std::string file = "servico_" + service + "_resposta_v03.xsd";
    return Operation{.answer_schema = "GINFES/" + file, .answer_namespace = "http://www.ginfes.com.br/" + file};
  };
  if (!ReferencePath("")) GTEST_SKIP() << "NFSE_REFERENCE_DIR is not set";
  // The last two edits replace an opening and a closing tag separately, which leaves the date
  // between them in place while new elements close around it.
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
  // Together with the calls above, this reaches all four operations configured; the second query
  // asks for number 9 instead of 1.
  rig.proxy.ConsultarNFSePorRPS("1", "NF", "1", "");
  rig.proxy.ConsultarNFSePorRPS("9", "NF", "1", "");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(SimulatedDialects, FormsAndPlainPostsGetABareAnswerFromTheOperationThatFits) {
  // Send and cancel share the root nfse. What tells them apart is the when element: a request
  // holding situacao is a cancellation, and its numero names the note.
  Rig rig({.provider = "ABRASF",
           .service = {.demands_certificate = false,
                       .rps = {.record = "nf", .number = "=substring-before(., '|')"},
                       .send = {.root = "nfse", .answer = "<ok>{{$number}} {{$rps}} {{nome}}</ok>"},
                       .cancel = {.root = "nfse", .when = "situacao", .key = "numero", .answer = "<cancelada/>"}}});
  nfse::Pellox form;
  form.AdicionarCampo("login", "empresa");
  // The byte E9 is é in the declared ISO-8859-1, and the answer must give it back in UTF-8. The nf
  // text is "5|José", so substring-before yields RPS number 5.
  form.AdicionarConteudo("f1", "nota.xml", "plain/text",
                         "<?xml version='1.0' encoding='iso-8859-1'?><nfse><nf>5|<nome>Jos\xE9</nome></nf></nfse>");
  EXPECT_THAT(form.Postar(rig.Service().Url()), testing::EndsWith("?><ok>7001 5 José</ok>"));
  EXPECT_EQ(rig.Service().Last().http.fields.at("login"), "empresa");

  const std::string order = "<nfse><numero>7001</numero><situacao>C</situacao></nfse>";
  EXPECT_THAT(rig.nfse.ObterBrunex().RequisicaoHttp("POST", rig.Service().Url(), order, 0),
              testing::EndsWith("?><cancelada/>"));
  EXPECT_NE(rig.Service().Notes().at(0).cancelled_at, "");
}

}  // namespace
}  // namespace test
