// The elements that carry an answer's message as text are those that the answer map in use declares, for every provider
// of the journey table and each operation: an answer that carries its message in another one is a failure that is
// told and stores nothing, and the installation's own map (RetornoCustom.ini) may declare that element.
#include <fmt/core.h>
#include <gmock/gmock.h>

#include <regex>

#include "tests/journey/row_host.h"
#include "tests/journey/rows/set_up.h"
#include "tests/municipality/canned_answer.h"

namespace test {
namespace {

using platform::xml::Document;
using testing::HasSubstr;

constexpr char kUndeclared[] = "Conteudo";

// The answer with every element that carries a message as text, a part of the SOAP body's operation or of a root of
// its own, renamed to one that no provider declares; "" where the answer carries none so.
std::string WithCarrierRenamed(const std::string& body) {
  std::optional<Document> document = Document::TryParse(body);
  if (!document) return "";
  bool renamed = false;
  for (const platform::xml::Node element : document->Select("//*[not(*)]")) {
    const platform::xml::Node parent = element.Parent();
    if (!parent.IsElement() || parent.LocalName() == "Body") continue;
    const platform::xml::Node above = parent.Parent();
    if (above.IsElement() ? above.LocalName() != "Body" : parent.LocalName() == "Envelope") continue;
    std::string text = platform::Trim(element.Text());
    if (const size_t declaration = text.find("<?xml"); declaration != text.npos) text.erase(0, declaration);
    if (!text.starts_with('<') || !Document::TryParse(text)) continue;
    element.Rename(kUndeclared);
    renamed = true;
  }
  return renamed ? document->Xml() : "";
}

class Carriers : public RowTest {
 protected:
  // The installation's own answer map: the provider's, with the renamed element among its carriers; none for false.
  void DeclareInOwnMap(bool declare) {
    const std::string map = app_.Path("Scripts/" + row_.provider + "/Retorno.ini");
    const std::string own = app_.Path("Scripts/" + row_.provider + "/RetornoCustom.ini");
    platform::RemoveFile(own);
    if (!declare) return;
    const std::string text = platform::ReadBytes(map);
    platform::ReplaceFile(own, std::regex_replace(text, std::regex("\nMensagens=([^\r\n]*)"),
                                                  std::string("\nMensagens=$1 ") + kUndeclared));
  }

  // The next request is answered by the municipality, its carriers renamed; `seen` keeps what it answered. Where it
  // carries no message so, `seen` is left empty.
  void Rename(Reply& seen) {
    app_.Service().HandleNext([&seen](const Exchange&, const std::function<Reply()>& serve) {
      Reply reply = serve();
      if (!WithCarrierRenamed(reply.body).empty()) seen = reply;
      return Reply{.body = seen.body.empty() ? reply.body : WithCarrierRenamed(reply.body)};
    });
  }
  void Replay(const Reply& seen) {
    app_.Service().HandleNext([&seen](const Exchange&, const std::function<Reply()>&) {
      return Reply{.body = WithCarrierRenamed(seen.body)};
    });
  }

  std::string Run(const Call& call, bool* result = nullptr) { return JournaledAndShown(app_, call, result); }
  std::string Column(const char* name) { return app_.Rps(kFirstRow).Text(name); }
  void Forget() {
    app_.Sql(fmt::format("UPDATE NFSE_RPS SET RET_NFSE_NUMERO = NULL, RET_NFSE_XML = NULL WHERE ID = {}", kFirstRow));
  }
  std::string RpsNumber() {
    const std::string number = app_.Service().Notes().at(0).rps_number;
    return number.empty() ? "1" : number;
  }
};

TEST_P(Carriers, AreThoseThatTheMapInUseDeclares) {
  app_.Service().RejectNext(Kind::kSend, "E44", "Lote recusado");
  ASSERT_THAT(Run(ProcessarLote(kFirstRow, {.synchronous = row_.synchronous})), HasSubstr("Lote recusado"));
  AddRowsOf(row_, app_.Service().Exchanges().at(0).message, app_);

  Reply sent;
  Rename(sent);
  bool result = true;
  std::string said = Run(ProcessarLote(kFirstRow, {.synchronous = row_.synchronous}), &result);
  if (!sent.body.empty()) {
    SCOPED_TRACE("the send's answer: " + WithCarrierRenamed(sent.body));
    EXPECT_FALSE(result) << said;
    EXPECT_NE(said, "");
    EXPECT_EQ(Column("RET_NFSE_NUMERO"), "") << said;
    EXPECT_EQ(Column("RET_PROTOCOLO_ASSINCRONO"), "") << said;
    DeclareInOwnMap(true);
    Replay(sent);
    said = Run(ProcessarLote(kFirstRow, {.synchronous = row_.synchronous}));
  }
  if (!row_.refuses_batch.empty()) Run(ConsultaNFSe(RpsNumber()));
  const Note note = app_.Service().Notes().at(0);
  ASSERT_EQ(Column("RET_NFSE_NUMERO"), note.number) << said;

  if (row_.refuses_consultation.empty()) {
    DeclareInOwnMap(false);
    Forget();
    Reply consulted;
    Rename(consulted);
    said = Run(ConsultaNFSe(RpsNumber()));
    if (!consulted.body.empty()) {
      SCOPED_TRACE("the consultation's answer: " + WithCarrierRenamed(consulted.body));
      EXPECT_NE(said, "");
      EXPECT_EQ(Column("RET_NFSE_NUMERO"), "") << said;
      DeclareInOwnMap(true);
      Replay(consulted);
      said = Run(ConsultaNFSe(RpsNumber()));
      EXPECT_EQ(Column("RET_NFSE_NUMERO"), note.number) << said;
    }
    app_.Sql(fmt::format("UPDATE NFSE_RPS SET RET_NFSE_NUMERO = '{}' WHERE ID = {}", note.number, kFirstRow));
  }

  if (row_.refuses_cancellation.empty()) {
    DeclareInOwnMap(false);
    const Call cancel = CancelarNota(kFirstRow, FilledFor(row_.cancel_key, note, ""), IbgeCodeOf(app_));
    Reply cancelled;
    Rename(cancelled);
    said = Run(cancel);
    if (!cancelled.body.empty()) {
      SCOPED_TRACE("the cancellation's answer: " + WithCarrierRenamed(cancelled.body));
      EXPECT_NE(said, "");
      EXPECT_EQ(Column("RET_NFSE_DATA_CANCELAMENTO"), "") << said;
      DeclareInOwnMap(true);
      Replay(cancelled);
      said = Run(cancel);
      EXPECT_NE(Column("RET_NFSE_DATA_CANCELAMENTO"), "") << said;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Providers, Carriers, testing::ValuesIn(Journeys()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace test
