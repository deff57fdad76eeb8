// The four functions as a host sees them: a process that loads the library, a database and a municipality.

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <filesystem>

#include "platform/text/date_time.h"
#include "tests/app/office.h"

namespace test {
namespace {

using platform::ReplaceAll;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

TEST(Library, ExportsTheFourFunctionsAndNothingElse) {
  // Local entries count too: a host's loader does not bind them, but they show the library's insides.
  Process nm({"nm", "--dynamic", "--defined-only", "--just-symbols", BuildPath("host/libnfse.so")});
  ASSERT_EQ(nm.Wait(), 0);
  // nm prints one name a line in alphabetical order, so the comparison is exact: a fifth export or
  // a missing one fails. A new function must be put in its sorted place.
  EXPECT_EQ(nm.Output(), "CancelarNota\nConsultaNFSe\nExportaPDF\nProcessarLote\n");
}

TEST(ProcessarLote, StoresEachNoteInItsRowAndPrintsIt) {
  for (const auto& [synchronous, charset] : {std::pair{false, "UTF8"}, {true, "WIN1252"}, {false, "NONE"}}) {
    SCOPED_TRACE(charset);
    Office office({.synchronous = synchronous}, charset);
    // Each note gets a text with a semicolon, an escaped ampersand and an accent, which must reach
    // RET_NFSE_XML unchanged, the ampersand still escaped.
    office.EditAnswers({{"</InfNfse>", "<OutrasInformacoes>um; dois &amp; três</OutrasInformacoes></InfNfse>"}});
    ASSERT_TRUE(office.SendBatch()) << office.Report();
    EXPECT_THAT(office.Service().Faults(), IsEmpty());
    // A synchronous send has its notes in the first answer; an asynchronous one needs a second
    // exchange to fetch them with the protocol.
    EXPECT_THAT(office.Service().Exchanges(), SizeIs(synchronous ? 1 : 2));
    EXPECT_EQ(office.Messages(), "");

    EXPECT_EQ(office.Rps(10).Text("RET_PROTOCOLO_ASSINCRONO"), synchronous ? "" : "900001");
    for (const Note& note : office.Service().Notes()) {
      // RPS 1 lives in row 10 and RPS 2 in row 11, hence 9 plus the RPS number.
      const auto row = office.Rps(9 + std::stoi(note.rps_number));
      EXPECT_EQ(row.Text("RET_NFSE_NUMERO"), note.number);
      EXPECT_EQ(row.Text("RET_NFSE_CODIGO_VERI"), note.verification_code);
      EXPECT_EQ(row.Text("RET_NFSE_DATA_EMISSAO"), note.issued_at.substr(0, 10));
      EXPECT_THAT(row.Text("RET_NFSE_XML"), AllOf(HasSubstr(note.verification_code), HasSubstr("um; dois &amp; três")));
      EXPECT_EQ(row.Int("RET_FASE1_XML_GERADO") + row.Int("RET_FASE2_XML_ASSINADO") + row.Int("RET_FASE3_XML_ENVIADO") +
                    row.Int("RET_FASE4_RETORNO_NFSE"),
                4);
      EXPECT_TRUE(row.IsNull("RET_NFSE_DATA_CANCELAMENTO"));
      EXPECT_THAT(office.PdfText(57, note.number), AllOf(HasSubstr(note.verification_code), HasSubstr(kProviderName)));
    }
    EXPECT_THAT(office.Pdfs(57), ElementsAre("NFSe_7001.pdf", "NFSe_7002.pdf"));
    EXPECT_THAT(office.Journal(), ElementsAre(kWhole));
    // The row that announced the send, and the summary.
    EXPECT_THAT(office.Sql("SELECT 1 FROM USUARIO_LOG WHERE USUARIOID = 7 AND MODULOID = 13 AND TABLEID = 10 "
                           "AND FORMNAME = 'frmGerenciadorRPS' AND TELA = 'Gerenciamento RPS'"),
                SizeIs(2));
  }
}

TEST(ProcessarLote, TheStoredParametersOverruleTheHostsSendMode) {
  // The stored list wins over the host's flag: "1" makes a synchronous call asynchronous, and "2"
  // leaves it synchronous. In the rows with an empty list or "0", the expected mode is that of
  // EnvioSincrono in the extras, even against the flag.
  const struct {  // NOLINT(clang-analyzer-optin.performance.Padding)
    bool flag;
    const char* list;
    const char* extras;
    bool synchronous;
  } cases[] = {{true, "1", "", false},
               {true, "2", "", true},
               {false, "", "EnvioSincrono=TRUE", true},
               {true, "0", "EnvioSincrono=false", false}};
  for (const auto& [flag, list, extras, synchronous] : cases) {
    Office office;
    // The synchronous send is given a single RPS, so the batch is replaced and the second row
    // goes.
    if (synchronous) {
      office.AddBatch(57, ExampleTx2("ABRASF22-sincrono"), {});
      office.Sql("DELETE FROM NFSE_RPS WHERE ID = 11");
    }
    office.SetParameter("PAR_NFSE_ENVIO", list);
    office.SetParameter("PAR_TX2_XML", extras);
    office.SetParameter("PAR_ENVIO", extras);
    ASSERT_TRUE(office.Run(ProcessarLote(10, {.synchronous = flag}))) << office.Report();
    EXPECT_EQ(office.Service().Exchanges().at(0).root, synchronous ? "GerarNfseEnvio" : "EnviarLoteRpsEnvio");
  }
}

TEST(ProcessarLote, ARejectionIsJournaledWithItsReason) {
  for (const bool synchronous : {false, true}) {
    Office office({.synchronous = synchronous});
    // The long tail pushes the reason past what one journal row holds, so that the cut to 255
    // characters below is exercised.
    office.Service().RejectNext("E160", "Alíquota inválida " + std::string(180, 'x'));
    EXPECT_FALSE(office.SendBatch());

    const auto reason = HasSubstr("Alíquota inválida");
    if (synchronous) {
      EXPECT_THAT(office.Journal(),
                  ElementsAre(AllOf(StartsWith(kSent + std::string("Falha envio sincrono:")), reason)));
      EXPECT_EQ(platform::Length(office.Journal().at(0)), 255);
    } else {
      // An asynchronous refusal takes three rows: the outcome, the phases with the reason, and the
      // path of the answer's log.
      EXPECT_THAT(office.Journal(),
                  ElementsAre("Processo cancelado.\rA prefeitura recusou o lote.",
                              AllOf(StartsWith("XML Gerado,XML Assinado,Falha Envio Assincrono:"), reason),
                              "Arquivo:" + office.Logs("resposta").at(0)));
    }
    EXPECT_TRUE(office.Rps(10).IsNull("RET_PROTOCOLO_ASSINCRONO"));
    EXPECT_EQ(office.Number(10), "");
    EXPECT_THAT(office.Service().Exchanges(), SizeIs(1));
  }
}

TEST(ProcessarLote, ErrorsBesideAProtocolAreShownAndTheBatchIsFetchedWithIt) {
  Office office;
  // The service accepts the batch and adds a message beside the protocol. That makes it a warning:
  // shown and journaled, while the batch is fetched as usual.
  office.EditAnswers({{"</Protocolo>",
                       "</Protocolo><ListaMensagemRetorno><MensagemRetorno><Codigo>A1</Codigo>"
                       "<Mensagem>Lote recebido com ressalvas</Mensagem></MensagemRetorno></ListaMensagemRetorno>"}});
  EXPECT_TRUE(office.SendBatch()) << office.Report();
  EXPECT_THAT(office.Messages(), HasSubstr("A1 - Lote recebido com ressalvas"));
  EXPECT_THAT(office.Journal(), ElementsAre("Aviso da prefeitura: A1 - Lote recebido com ressalvas", kWhole));
  EXPECT_EQ(office.Rps(10).Text("RET_PROTOCOLO_ASSINCRONO"), "900001");
  EXPECT_EQ(office.Number(11), "7002");
}

TEST(ProcessarLote, ABatchInProcessingIsFetchedLaterWithoutSendingItAgain) {
  Office office;
  // The batch has been accepted but has no notes yet. The protocol is stored all the same, because
  // the later fetches depend on it.
  office.Service().SetInProcessing(true);
  EXPECT_FALSE(office.SendBatch());
  EXPECT_THAT(office.Messages(), HasSubstr("ainda está processando"));
  EXPECT_EQ(office.Rps(10).Text("RET_PROTOCOLO_ASSINCRONO"), "900001");
  EXPECT_EQ(office.Number(10), "");

  office.Service().SetInProcessing(false);
  office.Service().RejectNext("E10", "RPS já informado");
  // The synchronous fetch sends nothing, so the queued refusal hits the second call, and the third
  // succeeds. The exchanges add up to four: the send, the fetch still in processing, the refused
  // fetch and the last one.
  EXPECT_THAT(office.RunAll({ProcessarLote(10, {.first = false, .synchronous = true}),
                             ProcessarLote(10, {.first = false}), ProcessarLote(11, {.first = false})}),
              ElementsAre(false, false, true));
  EXPECT_THAT(office.Journal(),
              ElementsAre(kSent, HasSubstr("ainda está processando"), HasSubstr("Não há resposta"), kSent,
                          AllOf(StartsWith("Falha Retorno:"), HasSubstr("RPS já informado")), kSent, kWhole));
  EXPECT_EQ(office.Number(11), "7002");
  EXPECT_THAT(office.Service().Exchanges(), SizeIs(4));
}

TEST(ProcessarLote, HomologationPrintsButStoresOnlyTheJournalAndCancellations) {
  Office office;
  office.SetConfig("Ambiente", "2");
  // In homologation all three calls succeed and the PDFs are printed, yet protocol and note number
  // stay out of the rows. The cancellation's date is the exception, written to row 11.
  EXPECT_THAT(office.RunAll({ProcessarLote(10), ConsultaNFSe("1"), CancelarNota(11, "7002")}), testing::Each(true));
  EXPECT_THAT(office.Pdfs(57), SizeIs(2));
  EXPECT_THAT(office.Journal(), ElementsAre(kWhole, HasSubstr("retornado"), HasSubstr("retornado")));
  EXPECT_TRUE(office.Rps(10).IsNull("RET_PROTOCOLO_ASSINCRONO"));
  EXPECT_EQ(office.Number(10), "");
  EXPECT_FALSE(office.Rps(11).IsNull("RET_NFSE_DATA_CANCELAMENTO"));
}

TEST(ProcessarLote, ANoteWithoutARowOfItsOwnIsJournaled) {
  // Three ways in which note 7001 ends up without a row. With no column for the RPS number, row 10
  // ends up with 7002 and the call still succeeds. With the number changed to 9, or with a
  // constraint that refuses 7001, row 11 still gets its note but the call fails.
  const struct {
    const char* column;
    const char* change;
    bool result;
    const char* row_10;
    const char* row_11;
  } cases[] = {
      {"", "DELETE FROM CLIENTE", true, "7002", ""},
      {"RPS_NUMERO", "UPDATE NFSE_RPS SET RPS_NUMERO = 9 WHERE ID = 10", false, "", "7002"},
      {"RPS_NUMERO", "ALTER TABLE NFSE_RPS ADD CHECK (RET_NFSE_NUMERO <> '7001')", false, "", "7002"},
  };
  for (const auto& [column, change, result, row_10, row_11] : cases) {
    SCOPED_TRACE(change);
    Office office;
    office.SetConnection("COLUNA_NUMERO_RPS", column);
    office.Sql(change);
    EXPECT_EQ(office.SendBatch(), result) << office.Report();
    EXPECT_EQ(office.Number(10), row_10);
    EXPECT_EQ(office.Number(11), row_11);
    EXPECT_THAT(office.Journal().at(0), AllOf(HasSubstr("Nº 7001"), HasSubstr("VERI7001"), HasSubstr("não gravada")));
  }
}

TEST(ProcessarLote, ABatchOfWhichOnlyAPartWasIssuedIsNoSuccess) {
  Office office;
  // Row 12 adds RPS 3 to batch 57, and the answer has a message for it instead of a note. The two
  // issued notes are printed, but the call as a whole fails and the journal tells which RPS to
  // look up.
  office.AddBatch(57, ExampleTx2("ABRASF22"), {{12, 3}});
  office.EditAnswers({{"</ListaNfse>",
                       "</ListaNfse><ListaMensagemRetorno><MensagemRetorno><Mensagem>RPS 3 sem tomador</Mensagem>"
                       "</MensagemRetorno></ListaMensagemRetorno>"}});
  EXPECT_FALSE(office.SendBatch());
  EXPECT_THAT(office.Journal(), ElementsAre(HasSubstr("Consulte o RPS Nº 3 antes de reenviar o lote"),
                                            "Aviso da prefeitura: RPS 3 sem tomador", kWhole));
  EXPECT_THAT(office.Pdfs(57), SizeIs(2));
}

TEST(ProcessarLote, StoringAgainErasesNeitherACancellationNorTheTraceOfAnotherNote) {
  Office office;
  ASSERT_TRUE(office.SendBatch()) << office.Report();
  // Both rows start with a cancellation date, and row 11 also with another note, 55. The second
  // fetch brings 7001 and 7002: row 10 keeps its date because the note is the same, row 11 loses
  // it because the date belonged to 55, whose code then stays in the journal.
  office.Sql("UPDATE NFSE_RPS SET RET_NFSE_DATA_CANCELAMENTO = '2024-03-09'");
  office.Sql("UPDATE NFSE_RPS SET RET_NFSE_NUMERO = '55', RET_NFSE_CODIGO_VERI = 'VERI55' WHERE ID = 11");
  EXPECT_TRUE(office.Run(ProcessarLote(10, {.first = false})));

  EXPECT_EQ(office.Rps(10).Text("RET_NFSE_DATA_CANCELAMENTO"), "2024-03-09");
  EXPECT_TRUE(office.Rps(11).IsNull("RET_NFSE_DATA_CANCELAMENTO"));
  EXPECT_THAT(office.Journal(), ElementsAre(kWhole, AllOf(HasSubstr("VERI55"), HasSubstr("Nº 7002")), kWhole));
}

TEST(ProcessarLote, ABatchIsNotSentWithoutATraceInTheJournal) {
  Office office;
  // The row that announces a send must be written before the request leaves. Without the table
  // nothing is sent, and the error log is the place left to say so and to allow another send.
  office.Sql("DROP TABLE USUARIO_LOG");
  EXPECT_FALSE(office.SendBatch());
  EXPECT_THAT(office.Service().Exchanges(), IsEmpty());
  EXPECT_THAT(office.ErrorLog(), AllOf(HasSubstr("Nada foi enviado: não foi possível gravar em USUARIO_LOG"),
                                       HasSubstr("o lote pode ser enviado novamente")));
}

TEST(ProcessarLote, AProtocolThatNeitherTheRowNorTheJournalTakesReachesTheErrorLog) {
  Office office;
  office.UseServer();
  // This check keeps the protocol out of the row. The next one is added while the host waits for
  // the answer, when its announcement is already in the journal, so later rows are refused and the
  // error log is the last place for the protocol.
  office.Sql("ALTER TABLE NFSE_RPS ADD CHECK (RET_PROTOCOLO_ASSINCRONO IS NULL)");
  office.BeforeAnswer(0, [&](Reply&) { office.Sql("ALTER TABLE USUARIO_LOG ADD CHECK (LOG IS NULL)"); });
  EXPECT_FALSE(office.SendBatch());
  EXPECT_THAT(office.Journal(true), ElementsAre(StartsWith(kSending)));
  EXPECT_THAT(
      office.ErrorLog(),
      AllOf(HasSubstr("Protocolo 900001"),
            HasSubstr("Consulte a NFSe de cada RPS antes de reenviar o lote: foi enviado com o protocolo 900001")));
}

TEST(ProcessarLote, WhatIsMissingGivesItsMessageAndNothingIsSent) {
  // These three build a step that spoils one thing in a complete office. They capture by copy
  // because the returned lambda runs after the call that made it has ended.
  const auto remove = [](const char* path) {
    return [=](Office& office) { std::filesystem::remove_all(office.Path(path)); };
  };
  const auto config = [](const char* name, const char* value) {
    return [=](Office& office) { office.SetConfig(name, value); };
  };
  const auto connection = [](const char* name, const char* value) {
    return [=](Office& office) { office.SetConnection(name, value); };
  };
  // Each pair is a step and a piece of the message it must give. A column setting that is more
  // than a plain name is refused under the setting's own name, while a plain name that the table
  // lacks is itself quoted.
  const std::pair<std::function<void(Office&)>, const char*> cases[] = {
      {connection("DATABASENAME", "outro.fdb"), "Erro Banco de Dados: Atenção!\nNão foi possível conectar"},
      {connection("DATABASENAME", ""), "DATABASENAME"},
      {connection("COLUNA_NUMERO_RPS", "ID FROM NFSE_RPS --"), "COLUNA_NUMERO_RPS"},
      {connection("COLUNA_NUMERO_RPS", "NAO_EXISTE"), "NAO_EXISTE"},
      {remove("Certificados"), "Erro ao listar as opções de certificados."},
      {config("NomeCertificado", "outro"), "Você não selecionou um certificado digital."},
      {config("SenhaCertificado", "errada"), "senha"},
      {config("Ambiente", "3"), "O valor \"3\" de Ambiente"},
      {config("DiretorioLog", "host/Log"), "Diretório de log"},
      {remove("NFSe"), "Lote57.tx2"},
      {remove("Scripts"), "Retorno.ini"},
      {[](Office& office) { office.SetServer("NFSe", "https://127.0.0.1:1/"); }, "comunicação com o servidor"},
  };
  for (const auto& [spoil, message] : cases) {
    SCOPED_TRACE(message);
    Office office;
    spoil(office);
    EXPECT_FALSE(office.SendBatch());
    EXPECT_THAT(office.Messages(), AllOf(HasSubstr(message), Not(HasSubstr("pode tê-lo recebido"))));
    EXPECT_THAT(office.Service().Exchanges(), IsEmpty());
  }
}

TEST(Exports, TheHostGoesOnAfterCallsThatCannotRun) {
  Office office;
  // The bad calls come first and a good one last. An empty note or a blank RPS number gives true
  // and a message; the other bad calls give false. The two exchanges counted below belong to the
  // last call.
  EXPECT_THAT(office.RunAll({CancelarNota(10, ""), ConsultaNFSe(" "), ProcessarLote(10, {.interactive = true}),
                             ExportaPDF(10), ExportaPDF(99), ProcessarLote(99), ProcessarLote(10)}),
              ElementsAre(true, true, false, false, false, false, true));
  EXPECT_THAT(office.Messages(), AllOf(HasSubstr("NFSe a cancelar"), HasSubstr("RPS a consultar"),
                                       HasSubstr("interativo"), HasSubstr("O RPS 99 não existe em NFSE_RPS")));
  EXPECT_THAT(office.Journal(), ElementsAre("Processo cancelado.\rO RPS 99 não existe em NFSE_RPS.", kWhole));
  EXPECT_THAT(office.Service().Exchanges(), SizeIs(2));
}

TEST(Parameters, TheStoredPinOpensTheCertificateAndAnUnreadableOneIsLeftAlone) {
  Office office;
  office.SetConfig("SenhaCertificado", "");
  office.SetParameter("PAR_NFSE_PINCONDE", kCertificatePassword);
  ASSERT_TRUE(office.SendBatch()) << office.Report();

  // Without its procedure the parameters cannot be read. The send fails, and the stored PIN must
  // stay as it was: LIST joins the values of the whole table, so an added or emptied one would
  // show.
  office.Sql("DROP PROCEDURE GETPARAMS");
  EXPECT_FALSE(office.SendBatch());
  EXPECT_EQ(office.Sql("SELECT LIST(VALOR) V FROM PARAMETRO").at(0).Text("V"), kCertificatePassword);
}

TEST(Parameters, TheSendsExtrasReachAProviderThatSignsWithAPassword) {
  Application app({.provider = "MaisISS"});
  app.AddBatch(57, ExampleTx2("MaisISS"), {{10, 1}});
  // The first run has no password and fails at the signing with a message that names it. The
  // second differs in the stored extras alone and puts the value into the request.
  app.Run(ProcessarLote(10));
  EXPECT_THAT(app.Messages(), AllOf(HasSubstr("Senha"), HasSubstr("Não foi possível assinar")));
  app.SetParameter("PAR_ENVIO", "Senha=segredo");
  app.Run(ProcessarLote(10));
  EXPECT_THAT(app.Service().Last().http.body, HasSubstr(">segredo<")) << app.Report();
}

TEST(Parameters, CredentialsThatAnAnswerRepeatsAreNeitherStoredNorLogged) {
  Application app({.provider = "ISSDIGITAL"});
  app.AddBatch(57, "", {{10, 1}, {11, 2}});
  app.SetParameter("PAR_CANCELA", "Senha=segredo1;FraseSecreta=segredo2");
  // Two answers repeat the credentials: a note, which is stored, and a document that the library
  // does not recognise and must report.
  constexpr char kEcho[] = "<Senha>segredo1</Senha><FraseSecreta>segredo2</FraseSecreta>";
  app.Service().ReplyNext({fmt::format("<Nfse><InfNfse><Numero>7</Numero>{}</InfNfse></Nfse>", kEcho)});
  app.Service().ReplyNext({fmt::format("<Eco>{}</Eco>", kEcho)});
  app.RunAll({ConsultaNFSe("1"), ConsultaNFSe("2")});

  ASSERT_EQ(app.Rps(10).Text("RET_NFSE_NUMERO"), "7") << app.Report();
  // Both values begin with segredo, so one search covers them in the row, the journal, the
  // messages and the logs.
  std::string texts = app.Rps(10).Text("RET_NFSE_XML") + platform::Join(app.Journal(), "") + app.Messages();
  for (const std::string& log : app.Logs()) texts += platform::ReadText(log);
  EXPECT_THAT(texts, AllOf(HasSubstr("não reconhecida"), Not(HasSubstr("segredo"))));
}

// The run knows its secrets' values: whatever the municipality says of them is masked where a person reads it, while
// the request carries them as they are and the answer's log holds what the municipality said.
TEST(Secrets, AValueThatTheMunicipalityQuotesIsMaskedWhereverItIsShown) {
  // The member give prepares the application, call is what it runs, and posted tells whether the
  // request itself carries the secret. The certificate's password is not looked for in a request;
  // a provider's credentials are.
  const struct {
    const char* example;
    const char* secret;
    std::function<void(Application&)> give;
    Call call;
    bool posted;
  } cases[] = {
      {"ABRASF22", kCertificatePassword, [](Application&) {}, ProcessarLote(10), false},
      {"ABRASF22-sincrono", kCertificatePassword,
       [](Application& app) {
         app.SetConfig("SenhaCertificado", "");
         app.SetParameter("PAR_NFSE_PINCONDE", kCertificatePassword);
       },
       ProcessarLote(10, {.synchronous = true}), false},
      // What the journal does not take goes to the error log. It takes the row without which nothing is sent.
      {"ABRASF22", kCertificatePassword,
       [](Application& app) {
         app.Sql(
             fmt::format("ALTER TABLE USUARIO_LOG ADD CHECK (USUARIOID IS NULL OR LOG STARTING WITH '{}')", kSending));
       },
       ProcessarLote(10), false},
      {"MaisISS", "S3gr&do<", [](Application& app) { app.SetParameter("PAR_ENVIO", "Senha=S3gr&do<"); },
       ProcessarLote(10), true},
      {"ISSDIGITAL", "abre-te-sesamo",
       [](Application& app) { app.SetParameter("PAR_CANCELA", "Senha=segredo1;FraseSecreta=abre-te-sesamo"); },
       ConsultaNFSe("1"), true},
  };
  for (const auto& [example, secret, give, call, posted] : cases) {
    SCOPED_TRACE(fmt::format("{} {}", example, secret));
    // The provider is the part before the hyphen: ABRASF22-sincrono gives ABRASF22.
    Application app({.provider = platform::Split(example, '-').at(0), .dialect = Abrasf2()});
    app.AddBatch(57, ExampleTx2(example), {{10, 1}});
    give(app);
    app.Service().RejectNext("E5", fmt::format("Senha {} incorreta", secret));
    app.Run(call);

    // Journal and error log are read together because one case forces the text from the first into
    // the second.
    const std::string journal = platform::Join(app.Journal(), "\n") + app.ErrorLog();
    for (const std::string& text : {journal, app.Messages()}) {
      EXPECT_THAT(text, HasSubstr("Senha *** incorreta")) << app.Report();
    }
    // One secret contains characters that XML escapes, so both spellings are searched for; a mask
    // that knew the raw value alone would let the escaped one through.
    for (const std::string& form : {std::string(secret), platform::xml::Escape(secret)}) {
      EXPECT_THAT(journal + app.Messages(), Not(HasSubstr(form)));
    }
    std::string answers;
    for (const std::string& log : app.Logs("resposta")) answers += platform::ReadText(log);
    // The log of the answer is the record of what was received, so here the value must still be
    // there, escaped as in XML.
    EXPECT_THAT(answers, HasSubstr(fmt::format("Senha {} incorreta", platform::xml::Escape(secret))));
    if (posted) {
      EXPECT_THAT(app.Service().Exchanges().at(0).message, HasSubstr(platform::xml::Escape(secret)));
    }
  }
}

// These providers take what follows the number in the key as the cancellation's code, and make the host's number a key
// with one in a municipality of theirs. Elsewhere Belo Horizonte's Extras give the code.
TEST(CancelarNota, TwoMunicipalitiesGetAKeyWithASuffix) {
  // In the first row 3106200 turns 123 into a key that ends in 2, and this 2 wins over the 4 of
  // the extras. In the two other municipalities BeloHorizonte gets no suffix, so the 4 goes out.
  const struct {
    const char* provider;
    int ibge;
    const char* code;
  } cases[] = {{"BeloHorizonte", 3106200, "2"},
               {"BeloHorizonte", 3501608, "4"},
               {"BeloHorizonte", 3550308, "4"},
               {"TIPLAN", 3501608, "123"}};
  for (const auto& [provider, ibge, code] : cases) {
    SCOPED_TRACE(fmt::format("{} {}", provider, ibge));
    Application app({.provider = provider});
    app.AddBatch(57, "", {{10, 1}});
    app.SetParameter("PAR_CANCELA", "CodigoCancelamento=4");
    app.Run(CancelarNota(10, "123", ibge));
    EXPECT_THAT(app.Service().Last().message,
                AllOf(HasSubstr("<Numero>123<"), HasSubstr(fmt::format("<CodigoCancelamento>{}<", code))))
        << app.Report();
  }
}

TEST(CancelarNota, RecordsOnlyWhatTheMunicipalityConfirmed) {
  Office office;
  ASSERT_TRUE(office.SendBatch()) << office.Report();
  office.Sql("DELETE FROM USUARIO_LOG");
  office.SetParameter("PAR_CANCELA", "CodigoCancelamento=2");
  // The timestamp of a confirmation is made unreadable; the cancellation is still recorded, with
  // today's date in its place.
  office.EditAnswers({{"<DataHora>", "<DataHora>ilegível"}});
  office.Service().RejectNext(Kind::kCancel, "E45", "Prazo de cancelamento vencido");
  // The first cancellation is refused, the second confirmed, and the third has no row and sends
  // nothing, so the last request is the second one.
  office.RunAll({CancelarNota(10, "7001"), CancelarNota(11, "7002", 3106200), CancelarNota(99, "7001")});

  EXPECT_TRUE(office.Rps(10).IsNull("RET_NFSE_DATA_CANCELAMENTO"));
  EXPECT_EQ(office.Rps(11).Text("RET_NFSE_DATA_CANCELAMENTO"), platform::DateTime::Now().IsoDate());
  EXPECT_EQ(office.Service().Last().Value("CodigoCancelamento"), "2");
  EXPECT_THAT(office.Journal(), ElementsAre(StartsWith("Falha Retorno:"), "NFSe Nº 7001 Cancelamento enviado,",
                                            "NFSe Nº 7002 Cancelamento enviado,NFSe Nº 7002 Cancelamento retornado,",
                                            "Cancelamento não enviado: o RPS 99 não existe em NFSE_RPS."));
}

TEST(CancelarNota, SendsNothingWhenTheRowHoldsAnotherNote) {
  Office office;
  ASSERT_TRUE(office.SendBatch()) << office.Report();
  const size_t exchanges = office.Service().Exchanges().size();
  office.Sql("DELETE FROM USUARIO_LOG");
  // The second key is 7002_2.
  office.RunAll({CancelarNota(10, "7002"), CancelarNota(10, "7002", 3106200)});

  EXPECT_THAT(office.Service().Exchanges(), SizeIs(exchanges));
  EXPECT_TRUE(office.Rps(10).IsNull("RET_NFSE_DATA_CANCELAMENTO"));
  // Row 10 holds 7001, so both keys are refused before a request is made, with the same text
  // whether or not the key had a suffix.
  const auto both = AllOf(HasSubstr("NFSe Nº 7002,"), HasSubstr("RPS é da NFSe Nº 7001"));
  EXPECT_THAT(office.Journal(), ElementsAre(both, both));
  EXPECT_THAT(office.Messages(), both);

  // Leading zeros do not make another note: 07001 is taken for 7001 and cancelled.
  office.Run(CancelarNota(10, "07001"));
  EXPECT_FALSE(office.Rps(10).IsNull("RET_NFSE_DATA_CANCELAMENTO"));
  EXPECT_TRUE(office.Rps(11).IsNull("RET_NFSE_DATA_CANCELAMENTO"));
}

// Row 10 holds the note 7001.
TEST(CancelarNota, ReadsTheNoteOfTheKeyInTheProvidersForm) {
  // Where the number stands in the key depends on the provider. ISSNETONLINE and MAKERPLANET end
  // it at the underscore, so 7002_45 names note 7002, which is not the row's, and is refused.
  const struct {
    const char* provider;
    const char* key;
    bool refused;
  } cases[] = {
      {"ISSNETONLINE", "7002_5201405", true},
      {"ISSNETONLINE", "7001_5201405", false},
      {"MAKERPLANET", "7002_45", true},
      {"Agili", "7001_1", true},             // The whole key is the number.
      {"INFISC", "chave-de-acesso", false},  // The key names no number.
      {"ISSONLINE", "3", false},
  };
  for (const auto& [provider, key, refused] : cases) {
    SCOPED_TRACE(fmt::format("{} {}", provider, key));
    Application app({.provider = provider});
    app.AddBatch(57, "", {{10, 1}});
    app.Sql("UPDATE NFSE_RPS SET RET_NFSE_NUMERO = '7001' WHERE ID = 10");
    app.Run(CancelarNota(10, key));
    const auto refusal = HasSubstr("mas o RPS é da NFSe Nº 7001");
    if (refused) {
      EXPECT_THAT(app.Journal(), ElementsAre(refusal));
      EXPECT_THAT(app.Service().Exchanges(), IsEmpty());
    } else {
      EXPECT_THAT(app.Journal(), Not(Contains(refusal)));
      EXPECT_THAT(app.Messages(), Not(refusal));
    }
  }
}

TEST(CancelarNota, RecordsNothingThatTheAnswerDoesNotConfirmForTheNote) {
  // In the first case the answer confirms the cancellation of 7002 when 7001 was asked for; in the
  // second it confirms and lists an error as well. Neither may put a date into a row.
  const struct {
    const char* extras;
    Edits edits;
    const char* journaled;
  } cases[] = {
      {"", {{"<Numero>7001</Numero>", "<Numero>7002</Numero>"}}, "confirma o cancelamento da NFSe Nº 7002"},
      {"Cabecalho=true",
       {{"</RetCancelamento>",
         "</RetCancelamento><ListaMensagemRetorno><MensagemRetorno><Codigo>E1</Codigo><Mensagem>Recusado"
         "</Mensagem></MensagemRetorno></ListaMensagemRetorno>"}},
       "Falha Retorno:E1 - Recusado"},
  };
  for (const auto& [extras, edits, journaled] : cases) {
    SCOPED_TRACE(journaled);
    Office office;
    ASSERT_TRUE(office.SendBatch()) << office.Report();
    office.Sql("DELETE FROM USUARIO_LOG");
    office.SetParameter("PAR_CANCELA", extras);
    office.EditAnswers(edits);
    office.Run(CancelarNota(10, "7001"));

    // Makes sure that the edit took hold; otherwise the expectations would be judging the
    // service's ordinary answer.
    EXPECT_THAT(office.Service().Exchanges().back().answer, HasSubstr(edits.front().second));
    EXPECT_TRUE(office.Rps(10).IsNull("RET_NFSE_DATA_CANCELAMENTO"));
    EXPECT_TRUE(office.Rps(11).IsNull("RET_NFSE_DATA_CANCELAMENTO"));
    EXPECT_THAT(office.Journal(), ElementsAre(HasSubstr(journaled), "NFSe Nº 7001 Cancelamento enviado,"));
  }
}

TEST(ConsultaNFSe, StoresTheNoteWhereExactlyOneRowHasItsRps) {
  Office office;
  // The batch is sent but its notes are not fetched, so the municipality has both while the rows
  // have none.
  office.Service().SetInProcessing(true);
  office.SendBatch();
  office.Service().SetInProcessing(false);
  office.Sql("DELETE FROM USUARIO_LOG");
  // RPS 1 now occurs in rows 10 and 20, so its note has no single row to go to; RPS 2 still has
  // just row 11.
  office.AddBatch(58, "", {{20, 1}});
  // Putting 2013-02-30 in front gives a date that does not exist, and the row gets today's
  // instead.
  office.EditAnswers({{"<DataEmissao>", "<DataEmissao>2013-02-30"}});
  office.RunAll({ConsultaNFSe("2"), ConsultaNFSe("1")});

  EXPECT_EQ(office.Number(11), "7002");
  EXPECT_EQ(office.Rps(11).Text("RET_NFSE_DATA_EMISSAO"), platform::DateTime::Now().IsoDate());
  EXPECT_EQ(office.Number(10) + office.Number(20), "");
  EXPECT_THAT(office.Journal(), ElementsAre("Consultar RPS Nº 2 enviado,Consulta RPS Nº 2 retornado,",
                                            AllOf(HasSubstr("VERI7001"), HasSubstr("não gravada")), HasSubstr("Nº 1")));
}

TEST(ConsultaNFSe, DoesNotStoreTheNoteOfAnotherRps) {
  Office office;
  ASSERT_TRUE(office.SendBatch()) << office.Report();
  // The answer to RPS 2 now speaks of RPS 9 and note 7009. Row 11 must keep 7002, and the message
  // must name what was turned away.
  office.EditAnswers({{"<Numero>2<", "<Numero>9<"}, {"7002", "7009"}});
  office.Run(ConsultaNFSe("2"));
  EXPECT_EQ(office.Number(11), "7002");
  EXPECT_THAT(office.Messages(), HasSubstr("VERI7009, RPS Nº 9) não gravada"));
}

TEST(Pdf, OneNotesFailureSparesTheOthersAndExportaPdfFinishesTheJob) {
  Office office;
  // The slashes are dropped from the name: Logo and /../.png give the file Logo...png, inside the
  // batch folder.
  office.AddLogo("/../.png");
  // A directory that is not empty stands where the PDF of 7001 should go, so writing it fails.
  std::filesystem::create_directories(office.BatchPath("Lote57/NFSe_7001.pdf/ocupado"));
  EXPECT_FALSE(office.SendBatch());
  EXPECT_THAT(office.Pdfs(57), ElementsAre("NFSe_7002.pdf"));
  EXPECT_THAT(office.Journal(), ElementsAre(StartsWith("PDF da NFSe Nº 7001 não gerado"), kReturned));

  // The slash, the colon and the backslash go from the number, which makes ..A7001 the end of the
  // file's name and keeps the file in the folder of the batch.
  office.Sql(R"(UPDATE NFSE_RPS SET RET_NFSE_NUMERO = '../A:70\01' WHERE ID = 10)");
  std::filesystem::remove_all(office.Path("Certificados"));
  ASSERT_TRUE(office.Run(ExportaPDF(10))) << office.Report();
  EXPECT_THAT(office.PdfText(57, "..A7001"), HasSubstr("VERI7001"));
  EXPECT_THAT(platform::ListFiles(office.BatchPath("")), Contains("Logo...png"));
  EXPECT_THAT(platform::ReadBytes(office.BatchPath("Lote57/NFSe_..A7001.pdf")), HasSubstr("/Subtype /Image"));
}

TEST(Pdf, APortalsOwnIsDownloadedAndAFailedDownloadKeepsIt) {
  for (const auto& [marker, element] : {std::pair{"MarcadorSigiss", "LinkImpressao"}, {"MarcadorSimpliss", "link"}}) {
    SCOPED_TRACE(marker);
    Office office({.synchronous = true});
    const std::string link = office.Service().Publish("/portal.example/nota", "%PDF do portal");
    office.SetConfig(marker, "portal.example");
    office.EditAnswers({{"</InfNfse>", fmt::format("<{0}>{1}?a=1&amp;b=2</{0}></InfNfse>", element, link)}});
    ASSERT_TRUE(office.SendBatch()) << office.Report();

    // The stored link now leads to a page that was not published. The export fails, but the PDF
    // from the first download must still be there with its contents.
    office.Sql("UPDATE NFSE_RPS SET RET_NFSE_XML = :XML",
               {{"XML", ReplaceAll(office.Rps(10).Text("RET_NFSE_XML"), "/nota?", "/outra?")}});
    EXPECT_FALSE(office.Run(ExportaPDF(10)));
    EXPECT_THAT(office.Pdfs(57), ElementsAre("NFSe_7001.pdf", "NFSe_7002.pdf"));
    EXPECT_EQ(platform::ReadBytes(office.BatchPath("Lote57/NFSe_7001.pdf")), "%PDF do portal");
  }
}

TEST(Pdf, ANoteWithoutItsIssuersNameTakesNoOtherCompanys) {
  Office office;
  // The notes come without their issuer's name, which then has to be taken from the client with
  // the same CNPJ.
  office.EditAnswers({{kProviderName, ""}});
  office.Sql("INSERT INTO CLIENTE (CODIGO, CNPJ_CPF, NOME) VALUES (1, :CNPJ, 'Oficina Ltda')", {{"CNPJ", kCnpj}});
  office.Sql("INSERT INTO CLIENTE (CODIGO, CNPJ_CPF, NOME) VALUES (2, '99', 'Outra Ltda')");
  ASSERT_TRUE(office.SendBatch()) << office.Report();
  EXPECT_THAT(office.PdfText(57, "7002"), HasSubstr("Oficina Ltda"));

  // The changes add up. First the row names the company 99, whose client is Outra Ltda, a name
  // that must not get onto this note; then the table is gone, and the export must still succeed
  // without either name.
  for (const char* change : {"UPDATE NFSE_RPS SET PRE_CPFCNPJPRESTADOR = '99'", "DROP TABLE CLIENTE"}) {
    office.Sql(change);
    ASSERT_TRUE(office.Run(ExportaPDF(11))) << office.Report();
    EXPECT_THAT(office.PdfText(57, "7002"), AllOf(Not(HasSubstr("Oficina")), Not(HasSubstr("Outra Ltda")))) << change;
  }
}

TEST(Pdf, ANoteOfTheHostsMakerIsTheSignedBatchWithItsOwnFields) {
  Office office({.synchronous = true});
  office.SetConfig("MarcadorFabricante", "Prestadora Simulada");
  office.SetParameter("OPT_SIMP", "S");
  office.Sql("INSERT INTO CLIENTE VALUES (1, :CNPJ, 'Oficina Ltda', 'Rua A', '1', 'Sala 2', 'Centro', '80000000')",
             {{"CNPJ", kCnpj}});
  ASSERT_TRUE(office.SendBatch()) << office.Report();

  // The stored text is the signed batch followed by two comments: CAMPOS lists nine field names
  // and PARAMETRO gives values, with the issuer's address joined from the client's columns into
  // Rua A, 1 Sala 2, Centro, CEP:80000000.
  EXPECT_THAT(
      office.Rps(11).Text("RET_NFSE_XML"),
      AllOf(HasSubstr("SignatureValue"), Not(HasSubstr("7001")),
            HasSubstr("\r<!--#CAMPOS:Count=9;Campo1=NumeroNfse;Campo2=CodigoVerificacao;"),
            HasSubstr("Campo9=OutrasInformacoes;#-->\r<!--#PARAMETRO:NumeroNfse=7002;CodigoVerificacao=VERI7002;"
                      "RazaoSocialPrestador=Oficina Ltda;CpfCnpjPrestador=11222333000181;IMunPrestador=123456;"
                      "EnderecoPrestador=Rua A, 1 Sala 2, Centro, CEP:80000000;EmailPrestador=;"),
            testing::EndsWith("Optante Simples Nacional);#-->")));
  const std::string printed = office.PdfText(57, "7002");
  EXPECT_THAT(printed,
              AllOf(HasSubstr("VERI7002"), HasSubstr("Oficina Ltda"), HasSubstr("320,40"), Not(HasSubstr("Padaria"))));
  // The export works from what is stored, so it must give the text of the first printing again.
  ASSERT_TRUE(office.Run(ExportaPDF(11))) << office.Report();
  EXPECT_EQ(office.PdfText(57, "7002"), printed);
}

}  // namespace
}  // namespace test
