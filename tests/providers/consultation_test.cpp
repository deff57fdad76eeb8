// Consulting batches and notes, in tables across the providers.
#include <fmt/core.h>
#include <gmock/gmock.h>

#include "platform/text/date_time.h"
#include "tavrin/zunTavrin.h"
#include "tests/providers/common.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using enum nfse::StatusRetorno;
using testing::HasSubstr;
using testing::IsEmpty;

// Consults batches and notes through a rig for one provider at a time and checks how each answer
// is cleaned, summed up and classified. A test queues an answer, a rejection or a fault, makes the
// call that consumes it, and reads the returned header or note; a few look at the request that was
// sent instead. With nothing queued, the rig's service answers by itself, which several tests use
// for the ordinary case. In the headers, SituacaoLote 2 goes with a batch still in processing and
// 3 with one in error.
TEST(Answers, AreFilteredAsEachProviderNeeds) {
  struct Case {
    const char* provider;
    const char* answer;
    Form form;
    const char* result;
  };
  // WebIss loses the carriage return written as a character reference. FissLex must give the same
  // text whether the answer arrives escaped or inline. Tinus turns CDATA into escaped text, so a&b
  // becomes a&amp;amp;b, but a section that is never closed stays as it came.
  for (const Case& each : std::initializer_list<Case>{
           {"CSM", "<T>a&lt;br&gt;b</T>", Form::kInline, "<T>a&lt;br&gt;b</T>"},
           {"WebIss", "<T>a&#xD;b</T>", Form::kInline, "<T>ab</T>"},
           {"FissLex", "<A><T>a &amp; b &lt; c</T></A>", Form::kEscaped, "<R><A><T>a &amp; b &lt; c</T></A></R>"},
           {"FissLex", "<A><T>a &amp; b &lt; c</T></A>", Form::kInline, "<R><A><T>a &amp; b &lt; c</T></A></R>"},
           {"Tinus", "<T><![CDATA[a&b]]></T><T><![CDATA[<]]></T>", Form::kInline, "<T>a&amp;b</T><T>&lt;</T>"},
           {"Tinus", "<T><![CDATA[&]]><![CDATA[a</T>", Form::kInline, "<T>&amp;<![CDATA[a</T>"}}) {
    Rig rig(each.provider);
    rig.AnswerNext(each.answer, each.form);
    const std::string answer =
        rig.Run("ConsultarNFSePorRPS_ViaProxy", {{"NumeroRPS", "1"}, {"Extras", rig.row.extras}});
    EXPECT_THAT(answer, HasSubstr(each.result)) << each.provider;
  }
}

TEST(BatchHeader, ReadsTheProvidersOwnSigns) {
  // Builds a new Rig for each call, so the expectations below do not depend on one another.
  // Cabecalho=true asks for the header that the path is read from.
  const auto header = [](const char* provider, const std::string& answer, const char* path) {
    Rig rig(provider);
    rig.Service().ReplyNext({.body = answer});
    return ValueAt(rig.proxy.ConsultarLote("1", "Cabecalho=true"), path);
  };
  // An empty note list with no error means that the batch is still being processed.
  EXPECT_EQ(header("GOVBR", "<R><ListaNfse/></R>", "SituacaoLote"), "2");
  EXPECT_EQ(header("EReceita", "<MensagemRetorno><Codigo>E92</Codigo></MensagemRetorno>", "SituacaoLote"), "2");
  // A cancellation that names note 0 is not a cancelled note, so the list stays empty.
  EXPECT_EQ(header("Curitiba",
                   "<NfseCancelamento><IdentificacaoNfse><Numero>0</Numero></IdentificacaoNfse></NfseCancelamento>",
                   "NotasCanceladas"),
            "");
  // Here no cancellation element exists: the words in OutrasInformacoes mark note 5 as cancelled.
  EXPECT_EQ(header("ABACO",
                   "<CompNfse><InfNfse><Numero>5</Numero><OutrasInformacoes>NOTA CANCELADA EM: 01/02/2024"
                   "</OutrasInformacoes></InfNfse></CompNfse>",
                   "NotasCanceladas/NumeroNfse"),
            "5");
}

TEST(BatchHeader, IsClassifiedByTheProvidersCodeOrWords) {
  for (const auto& [provider, code] : {std::pair{"INTERSOL", "E221"}, {"NATAL", "E180"}}) {
    Rig rig(provider);
    // The rejection serves one call. The first query reads the provider's waiting code as 2; the
    // second gets the service's own answer for batch 1, which this rig never sent, and must read
    // 3.
    rig.Service().RejectNext(code, "Aguarde");
    EXPECT_EQ(rig.Situation(), "2") << provider;
    EXPECT_EQ(rig.Situation(), "3") << provider;
  }
  Rig rig("WebIss");
  // WebIss is told apart by the words of the fault, in capitals or not. An invalid protocol gives
  // 3 and a fault with other words gives 1, yet both end in the status kErro.
  for (const auto& [fault, situation, status] : {std::tuple{"Lote de RPS ainda não processado", "2", kEmProcessamento},
                                                 {"LOTE DE RPS AINDA NÃO PROCESSADO", "2", kEmProcessamento},
                                                 {"Protocolo inválido", "3", kErro},
                                                 {"Erro interno", "1", kErro}}) {
    SCOPED_TRACE(fault);
    rig.Service().FaultNext(fault);
    EXPECT_EQ(rig.Situation(), situation);
    // With or without the header, the answer must lead to the same status and keep the fault's
    // text. The fault is queued again each time because a call uses it up.
    for (const char* extras : {"", "Cabecalho=true"}) {
      rig.Service().FaultNext(fault);
      const nfse::TRetornoLote batch = Reader(rig, "ConsultaLote", rig.proxy.ConsultarLote("1", extras)).Lote();
      EXPECT_EQ(batch.Status, status);
      EXPECT_THAT(batch.Motivo.Texto(), HasSubstr(fault));
    }
  }
  // Nothing in a fault's detail counts.
  rig.Service().ReplyNext(
      {.body = R"(<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope"><s:Body><s:Fault><s:Code><s:Value>)"
               "s:Receiver</s:Value></s:Code><s:Reason><s:Text>Erro</s:Text></s:Reason><s:Detail>"
               "<ConsultarLoteRpsResposta><ListaNfse><CompNfse><Nfse><InfNfse><Numero>4711</Numero></InfNfse></Nfse>"
               "</CompNfse></ListaNfse></ConsultarLoteRpsResposta></s:Detail></s:Fault></s:Body></s:Envelope>"});
  // Note 4711 in the detail would make the batch look finished; the reason, Erro, decides alone
  // and gives 1.
  EXPECT_EQ(rig.Situation(), "1");
}

TEST(BatchHeader, ClassifiesByTheProvidersOwnRule) {
  // The expected header is TipoRetorno, a space and SituacaoLote. The entry ending in a space
  // therefore means an empty situation, which still has to give status 2. Neighbouring codes can
  // differ: for GovBR20, CE95 is waiting and CE96 is an error. ISSIntel writes its codigo in lower
  // case and must still be understood.
  for (const auto& [provider, answer, header, status] : {
           std::tuple<const char*, std::string, const char*, int>{"GovBR20", ErrorList("CE95"), "ListaErros 2", 1},
           {"GovBR20", ErrorList("CE96"), "ListaErros 3", 2},
           {"ISSNETONLINE", "<Fault><faultstring>Falhou</faultstring></Fault>", "ListaErros 3", 2},
           {"ISSIntel", "<MensagemRetorno><codigo>E4</codigo></MensagemRetorno>", "ListaErros 3", 1},
           {"SIM", "<Situacao>2</Situacao>", "undefined 2", 1},
           {"SIM", "<ListaMensagemRetornoLote><Codigo>E1</Codigo></ListaMensagemRetornoLote>", "ListaErros ", 2},
       }) {
    SCOPED_TRACE(provider + answer);
    Rig rig(provider);
    rig.Service().ReplyNext({.body = "<R>" + answer + "</R>"});
    const std::string result = rig.proxy.ConsultarLote("1", "Cabecalho=true");
    EXPECT_EQ(ValueAt(result, "TipoRetorno") + " " + ValueAt(result, "SituacaoLote"), header);
    EXPECT_EQ(static_cast<int>(nfse::TzunTavrin(rig.nfse).RetornoLote(result).Status), status);
  }
}

TEST(BatchInProcessing, IsToldFromARejectionByTheProvidersCode) {
  for (const auto& [provider, code] : {std::pair{"GINFES", "A02"}, {"BETHA", "E92"}}) {
    SCOPED_TRACE(provider);
    Rig rig(provider);
    rig.nfse.SetValidarEsquemaAntesEnvio(true);
    const std::string protocol = rig.Send();
    // The same protocol is asked about twice, so the code alone makes the difference: the
    // provider's own waiting code gives 2 and E10 gives 3.
    for (const auto& [answered, situation] : {std::pair{code, "2"}, {"E10", "3"}}) {
      rig.Service().RejectNext(answered, "Lote");
      EXPECT_EQ(rig.Situation(protocol), situation);
    }
  }
}

TEST(CommonFields, AreReadFromTheProvidersOwnNoteElement) {
  for (const char* provider : {"Curitiba", "BETHA"}) {
    Rig rig(provider);
    const std::string notes = rig.proxy.ConsultarLote(rig.Send(), "");
    // Indice 2 must give 7002, the second note of the batch, although these providers name their
    // note element differently.
    EXPECT_EQ(rig.Run("RetornaCampoComum", {{"XML", notes}, {"CampoComum", "3"}, {"Indice", "2"}}), "7002") << provider;
  }
}

TEST(EquiplanoAndConam, TellTheStateOfABatchAndOfACancellation) {
  // The key of a cancellation differs in shape: EQUIPLANO takes the number and one more part,
  // Conam a longer one that ends in an amount.
  for (const auto& [provider, waiting, key] :
       {std::tuple{"EQUIPLANO", Rejection{"1604", "Aguarde"}, "7001_2"},
        {"Conam", Rejection{"1", "Lote em processamento, aguarde"}, "7001_E_NF_1_1500.00"}}) {
    SCOPED_TRACE(provider);
    Rig rig(provider);
    const std::string extras = rig.row.extras + ";Cabecalho=true";
    const std::string protocol = rig.Send();
    // Queries anew at each call, so the steps below can queue one answer and see its effect on the
    // next query alone.
    const auto situation = [&] { return ValueAt(rig.proxy.ConsultarLote(protocol, extras), "SituacaoLote"); };
    EXPECT_EQ(situation(), "4");
    rig.Service().RejectNext(waiting.code, waiting.message);
    EXPECT_EQ(situation(), "2");
    rig.Service().RejectNext("7", "Lote com erro");
    EXPECT_EQ(situation(), "3");
    rig.Service().FaultNext("Fora do ar");
    // A fault is not turned into a situation for these two: it comes out as an exception that
    // carries the fault's text.
    EXPECT_THAT(situation, Raises("falha: Fora do ar"));

    EXPECT_EQ(ValueAt(rig.proxy.CancelarNota(key, extras), "Cancelada"), "true");
    // Repeats the cancellation just made. The order matters: the first succeeds, and this one must
    // report false with the reason in Obs.
    EXPECT_THAT(rig.proxy.CancelarNota(key, extras),
                HasSubstr("<Cancelada>false</Cancelada><Obs>Essa NFS-e já está cancelada</Obs>"));
    EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  }
}

TEST(FragmentProviders, TheSituationOfABatchIsItsConsultation) {
  for (const char* row : {"PontaGrossa", "Maringa"}) {
    Rig rig(row);
    rig.Run("ConsultarSituacaoLoteRPS", {{"Protocolo", "900001"}});
    // The command for the situation must send the request that consults the batch, as the root
    // element shows.
    EXPECT_EQ(rig.Service().Last().root, "ConsultarLoteRpsEnvio") << row;
    EXPECT_THAT(rig.Service().Faults(), IsEmpty()) << row;
  }
}

TEST(PasswordProviders, ClassifyABatchWithoutNotes) {
  const struct {
    const char* row;
    const char* messages;
    const char* header;
  } cases[] = {
      {"SAATRI", "<MensagemRetorno><Codigo>E178</Codigo></MensagemRetorno>", "ListaErros2"},
      {"SAATRI", "<MensagemRetorno><Codigo>E4</Codigo></MensagemRetorno>", "ListaErros3"},
      {"ISSDIGITAL", "<Codigo>999</Codigo>", "ListaErros2"},
      {"ISSDIGITAL", "<Codigo>888</Codigo>", "undefined1"},
      {"ISSDIGITAL", "<Codigo>12</Codigo>", "ListaErros3"},
      {"ISSDIGITAL", "", "undefined3"},
  };
  for (const auto& [row, messages, header] : cases) {
    Rig rig(row);
    rig.AnswerNext(fmt::format("<ListaMensagemRetorno>{}</ListaMensagemRetorno>", messages));
    EXPECT_EQ(ValueAt(rig.proxy.ConsultarLote("1", rig.row.extras + ";Cabecalho=true"), "Header"), header) << messages;
  }
}

TEST(ThemaIntersolAndNatal, ConsultANoteWithTheirFilters) {
  const platform::DateTime today = platform::DateTime::Now();
  constexpr char kParties[] =
      "TomadorCPFCNPJ=11444777000161;IntermediarioRazaoSocial=A & B;IntermediarioCPFCNPJ=12345678909";
  struct Case {
    const char* provider;
    const char* extras;
    const char* path;
    std::string value;
  };
  // The filters are normalised: 11.444.777/0001-61 is sent as 14 bare digits under Cnpj, an
  // 11-digit number goes under Cpf, and the space before a date is dropped. Without dates, THEMA
  // starts at 2012-01-01 and NATAL three years back, so a run in 2024 expects 2021.
  for (const Case& each : std::initializer_list<Case>{
           {"THEMA", "", "DataInicial", "2012-01-01"},
           {"THEMA", "TomadorCPFCNPJ=11.444.777/0001-61;TomadorIM= 5", "Tomador/Cnpj", "11444777000161"},
           {"THEMA", kParties, "IntermediarioServico/Cpf", "12345678909"},
           {"INTERSOL", kParties, "IntermediarioServico/Cpf", "12345678909"},
           {"INTERSOL", "DataInicial=2024-01-01;DataFinal= 2024-02-01", "DataFinal", "2024-02-01"},
           {"NATAL", "", "=substring(//DataInicial, 1, 4)", std::to_string(today.year - 3)},
           {"NATAL", "DataInicial=2024-01-01", "DataInicial", "2024-01-01"}}) {
    SCOPED_TRACE(std::string(each.provider) + " " + each.extras);
    Rig rig(each.provider);
    rig.proxy.ConsultarNota("7001", each.extras);
    EXPECT_EQ(rig.Service().Last().Value(each.path), each.value);
    EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  }
  Rig intersol("INTERSOL");
  // With an empty number the request must hold exactly two elements, Prestador and then
  // PeriodoEmissao, and so no empty element for the number.
  intersol.Run("ConsultarNota_ViaProxy",
               {{"NumeroNota", ""}, {"Extras", "DataInicial=2024-01-01;DataFinal=2024-02-01"}});
  const Exchange by_period = intersol.Service().Last();
  EXPECT_EQ(by_period.Value("=local-name(/*/*[1])") + " " + by_period.Value("=local-name(/*/*[2])") + " " +
                by_period.Value("=count(/*/*)"),
            "Prestador PeriodoEmissao 2");
  EXPECT_EQ(by_period.Value("DataFinal"), "2024-02-01");
  EXPECT_THAT(intersol.Service().Faults(), IsEmpty());

  Rig rig("THEMA");
  // Three digits fit neither a CPF, which has 11, nor a CNPJ, which has 14, so the call must
  // raise.
  EXPECT_THAT([&] { rig.proxy.ConsultarNota("1", "TomadorCPFCNPJ=123"); },
              Raises<nfse::EzunNFSeException>("Tamanho do parâmetro TomadorCPFCNPJ"));
}

}  // namespace
}  // namespace test
