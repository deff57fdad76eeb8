// What the municipality says beside a success, for every provider of the journey table, each in its own message model:
// a consultation that gives the note and a cancellation that confirms it, each with a remark where the provider's
// answer map reads its alerts. The note is stored, the cancellation recorded, and the remark journaled and shown.
#include <fmt/core.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <map>

#include "platform/files/ini_file.h"
#include "platform/text/charset.h"
#include "tests/journey/row_host.h"
#include "tests/journey/rows/set_up.h"
#include "tests/support/folders.h"

namespace test {
namespace {

using platform::xml::Document;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr char kRemark[] = "Nota 4711 nao cancelada: prazo expirado";

// A remark of the municipality in the form that an answer map reads as an alert, by the map's expression, and the
// element (of the innermost message) that gets it.
struct Remark {
  std::string xml;
  std::string parent = "/*";
};

const std::map<std::string, Remark, std::less<>> kRemarkByAlert = {
    {"//ListaMensagemAlertaRetorno/*",
     {fmt::format("<ListaMensagemAlertaRetorno><MensagemRetorno><Codigo>A9</Codigo><Mensagem>{}</Mensagem>"
                  "</MensagemRetorno></ListaMensagemAlertaRetorno>",
                  kRemark)}},
    {"//Alertas/Alerta",
     {fmt::format("<Alertas><Alerta><Codigo>A9</Codigo><Descricao>{}</Descricao></Alerta></Alertas>", kRemark)}},
    {"//Alerta", {fmt::format("<Alerta><Codigo>A9</Codigo><Descricao>{}</Descricao></Alerta>", kRemark)}},
    {"//DescricaoErro[//Resultado = 1]", {fmt::format("<DescricaoErro>{}</DescricaoErro>", kRemark)}},
    {"//mot[//sit = 100]", {fmt::format("<mot>{}</mot>", kRemark)}},
    {"//Message[../../Retorno[((normalize-space() = 'true' or normalize-space() = '1') or "
     "translate(normalize-space(), 'TRUE', 'true') = 'true')]]",
     {fmt::format("<Messages><Message><Id>A9</Id><Description>{}</Description></Message></Messages>", kRemark),
      "//*[Retorno]"}},
};

// The provider's alerts, as a cancellation's answer map reads them.
std::string AlertOf(const Journey& row) {
  const platform::IniFile map(BuildPath("host/Scripts/" + row.provider + "/Retorno.ini"));
  const std::string own = map.ReadString("Cancelamento", "Alerta");
  return own.empty() ? map.ReadString("Geral", "Alerta") : own;
}

// The answer with the remark in the innermost message that it carries, inline, escaped or in CDATA, whatever precedes
// that message's root; "" where that message has no element for it. The values of a message, such as a copy of its
// note, are left alone.
std::string WithRemark(const std::string& body, const Remark& remark) {
  const size_t start = body.find('<');
  std::optional<Document> document = Document::TryParse(body.substr(std::min(start, body.size())));
  if (!document) return "";
  const std::string before = body.substr(0, body.find("<" + document->Root().QualifiedName()));
  for (const platform::xml::Node text : document->Select("//text()")) {
    const std::string inner = text.Text();
    int depth = 0;
    for (platform::xml::Node above = text.Parent().Parent(); above; above = above.Parent()) depth += above.IsElement();
    if (inner.find('<') == inner.npos || depth > 3 || !Document::TryParse(inner.substr(inner.find('<')))) continue;
    const std::string changed = WithRemark(inner, remark);
    if (changed.empty()) return "";
    text.Parent().SetText(changed);
    return before + document->Root().Xml();
  }
  platform::xml::Node parent = document->SelectFirst(remark.parent);
  if (parent.LocalName() == "Envelope") parent = parent.Child("Body").Elements().front();
  if (!parent) return "";
  parent.AppendXml(remark.xml);
  return before + document->Root().Xml();
}

class RemarksTest : public RowTest {
 protected:
  // The first row's note, stored by a send, or by a consultation where the send stores none. A rejected send first
  // shows the batch, whose RPS then get their rows.
  void StoreTheFirstNote() {
    batch_ = ShowTheBatch(row_, app_);
    ASSERT_FALSE(batch_.empty());
    app_.RunAll({Send()});
    ASSERT_THAT(service_.Notes(), Not(IsEmpty()));
    note_ = service_.Notes().front();
    if (!row_.refuses_batch.empty()) app_.RunAll({ConsultaNFSe(RpsNumber())});
    ASSERT_EQ(Column("RET_NFSE_NUMERO"), note_.number);
  }

  // Runs the call, whose request of that kind is answered with the remark; returns what it journaled and showed.
  std::string RunWithRemark(const Call& call, Kind kind) {
    const auto found = kRemarkByAlert.find(AlertOf(row_));
    EXPECT_NE(found, kRemarkByAlert.end()) << "No remark for the alerts " << AlertOf(row_);
    if (found == kRemarkByAlert.end()) return "";
    std::string changed;
    service_.HandleNext([&](const Exchange& exchange, const std::function<Reply()>& serve) {
      Reply reply = serve();
      if (exchange.kind != kind) return reply;
      // libxml2 spells a carriage return "&#13;", and the services "&#xD;", which a provider's repair may look for.
      changed = platform::ReplaceAll(WithRemark(platform::Decode(reply.body), found->second), "&#13;", "&#xD;");
      if (!changed.empty()) reply.body = platform::EncodeXml(changed, platform::DeclaredEncoding(reply.body));
      return reply;
    });
    std::string said = JournaledAndShown(app_, call);
    EXPECT_NE(changed, "") << "No place for the remark in " << service_.Transcript();
    return said;
  }

  Call Send() const { return ProcessarLote(kFirstRow, {.synchronous = row_.synchronous}); }
  std::string RpsNumber() const { return note_.rps_number.empty() ? "1" : note_.rps_number; }
  std::string Column(const char* name) { return app_.Rps(kFirstRow).Text(name); }

  std::string batch_;
  Note note_;
};

// The providers whose service, as its map reads it, gives an alert beside a cancellation only where it did not cancel.
const std::map<std::string, std::string, std::less<>> kRemarkIsARefusal = {
    {"SaoPaulo", "a warning beside the header says why the note was not cancelled"},
    {"BLUMENAU", "a warning beside the header says why the note was not cancelled"},
    {"THEMA", "its cancellation's one message of success is \"OK\", and any other is an error"},
};

const std::string kJournaled = std::string("Aviso da prefeitura: [^\n]*") + kRemark;

TEST_P(RemarksTest, ARemarkBesideAConsultedNoteIsJournaled) {
  if (!row_.refuses_consultation.empty()) GTEST_SKIP() << "It offers no consultation.";
  ASSERT_NO_FATAL_FAILURE(StoreTheFirstNote());
  app_.Sql(fmt::format("UPDATE NFSE_RPS SET RET_NFSE_NUMERO = NULL, RET_NFSE_XML = NULL WHERE ID = {}", kFirstRow));

  const std::string said = RunWithRemark(ConsultaNFSe(RpsNumber()), Kind::kByRps);
  EXPECT_EQ(Column("RET_NFSE_NUMERO"), note_.number) << said;
  EXPECT_THAT(said, AllOf(HasSubstr("retornado"), ContainsRegex(kJournaled)));
}

TEST_P(RemarksTest, ARemarkBesideAConfirmedCancellationIsJournaled) {
  if (!row_.refuses_cancellation.empty()) GTEST_SKIP() << "It offers no cancellation.";
  ASSERT_NO_FATAL_FAILURE(StoreTheFirstNote());

  const std::string said = RunWithRemark(
      CancelarNota(kFirstRow, FilledFor(row_.cancel_key, note_, batch_), IbgeCodeOf(app_)), Kind::kCancel);
  if (kRemarkIsARefusal.contains(row_.provider)) {
    EXPECT_THAT(said, ContainsRegex(std::string("Falha Retorno:[^\n]*") + kRemark));
    EXPECT_EQ(Column("RET_NFSE_DATA_CANCELAMENTO"), "");
    return;
  }
  EXPECT_THAT(said, AllOf(HasSubstr("Cancelamento retornado"), ContainsRegex(kJournaled)));
  EXPECT_NE(Column("RET_NFSE_DATA_CANCELAMENTO"), "");
}

INSTANTIATE_TEST_SUITE_P(Providers, RemarksTest, testing::ValuesIn(Journeys()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace test
