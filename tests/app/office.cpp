/*
 * Prepares the office that the tests share: a host configured for synchronous or asynchronous
 * sending, batch 57 ready to send, and a service whose answers can be changed. Further batches, a
 * logo and answer edits are added to it on request.
 */
#include "tests/app/office.h"

namespace test {
namespace {

// Of the two base providers, only ABRASF sends several RPS synchronously.
HostOptions OptionsFor(const Send& send) {
  if (!send.synchronous) return {.provider = "ABRASF22", .dialect = Abrasf2()};
  HostOptions options;
  options.dialect.synchronous = true;
  options.dialect.check_answers = false;  // The published schema has no such answer.
  return options;
}

}  // namespace

Office::Office(const Send& send, const std::string& charset) : Application(OptionsFor(send), charset), send_(send) {
  // Row IDs 10 and 11 differ from RPS numbers 1 and 2, so a test that confuses them fails.
  AddBatch(57, ExampleTx2(OptionsFor(send).provider), {{10, 1}, {11, 2}});
}

void Office::AddOtherBatch(int batch) {
  const std::string number = std::to_string(batch);
  // The batch number goes in front of the existing digit: for batch 58, RPS 1 becomes 581,
  // matching the row ID.
  std::string tx2 = platform::ReplaceAll(ExampleTx2(OptionsFor(send_).provider), "NumeroRps=", "NumeroRps=" + number);
  tx2 = platform::ReplaceAll(tx2, "NumeroLote=1", "NumeroLote=" + number);
  const int first = 10 * batch + 1;
  AddBatch(batch, tx2, {{first, first}, {first + 1, first + 1}});
}

void Office::AddLogo(const std::string& extension) {
  const platform::db::Bytes picture{platform::ReadBytes(SourcePath("docs/images/janela.png"))};
  Sql("INSERT INTO DADOS_EMPRESA VALUES (1000, :EXT, :LOGO)", {{"EXT", extension}, {"LOGO", picture}});
}

void Office::EditAnswers(Edits edits) {
  Dialect dialect = OptionsFor(send_).dialect;
  dialect.answer_edits = std::move(edits);
  // Edited answers need not satisfy the check.
  dialect.check_answers = false;
  Service().SetDialect(dialect);
}

void Office::BeforeAnswer(int skipped, const std::function<void(Reply&)>& meddle) {
  using Serve = std::function<Reply()>;
  for (int i = 0; i < skipped; ++i) Service().HandleNext([](const Exchange&, const Serve& serve) { return serve(); });
  // The request is served before the reply is altered, so its effects remain even if the answer is
  // lost. Handlers queue in call order.
  Service().HandleNext([meddle](const Exchange&, const Serve& serve) {
    Reply reply = serve();
    meddle(reply);
    return reply;
  });
}

}  // namespace test
