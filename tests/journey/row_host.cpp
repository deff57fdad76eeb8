/*
 * Readies an Application for one journey row and reads back what a call left in it. PrepareHost
 * has to run before any send, since it stores the settings, the batch and the issuer. ShowTheBatch
 * then makes a refused send and hands the message that the service recorded to AddRowsOf. The
 * functions share no state but the Application they are given: its database, journal and service.
 */
#include "tests/journey/row_host.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "Base/Municipios.h"
#include "Base/zunNFSeUtils.h"
#include "tests/journey/rows/set_up.h"
#include "tests/municipality/canned_answer.h"
#include "tests/municipality/host_settings.h"
#include "tests/municipality/paths.h"
#include "tests/pki/pki.h"

namespace test {

void PrintTo(const Journey& journey, std::ostream* out) { *out << journey.name; }

HostOptions StrictOptions(const Journey& journey) {
  HostOptions options = HostOptionsOf(journey);
  Dialect& dialect = options.dialect;
  for (Operation* operation :
       {&dialect.send, &dialect.situation, &dialect.batch, &dialect.by_rps, &dialect.by_number, &dialect.cancel}) {
    // Only an unset count becomes 0; a number that the row states is kept.
    if (!operation->signatures) operation->signatures = 0;
  }
  return options;
}

void PrepareHost(const Journey& journey, Application& app, const std::string& tx2) {
  ApplySettings(journey, app);
  for (const char* name : {"PAR_ENVIO", "PAR_CONSU_LOTE", "PAR_CANCELA"}) app.SetParameter(name, journey.extras);
  app.AddBatch(kBatch, tx2.empty() ? platform::ReadBytes(ExampleOf(journey)) : tx2, {{.id = kFirstRow, .number = 0}});
  app.Sql("INSERT INTO CLIENTE VALUES (1, :CNPJ, :NOME, 'Rua A', '1', 'Sala 2', 'Centro', '80000000')",
          {{"CNPJ", kCnpj}, {"NOME", kIssuerInDatabase}});
}

void AddRowsOf(const Journey& journey, const std::string& batch, Application& app) {
  const platform::xml::Document document = platform::xml::Document::Parse(batch);
  int id = kFirstRow;
  for (const platform::xml::Node rps : AllAt(document.Top(), journey.service.rps.record)) {
    // Ids follow document order, so three RPS get 10, 11 and 12. UPDATE OR INSERT lets a batch be
    // given its rows again; a number that does not parse is stored as 0.
    app.Sql(
        fmt::format("UPDATE OR INSERT INTO NFSE_RPS (ID, LOT_NUMEROLOTE, RPS_NUMERO, PRE_CPFCNPJPRESTADOR) "
                    "VALUES ({}, {}, {}, '{}')",
                    id++, kBatch, platform::ParseInt(TextAt(rps, journey.service.rps.number)).value_or(0), kCnpj));
  }
}

std::string ShowTheBatch(const Journey& journey, Application& app) {
  Municipality& service = app.Service();
  // Queued before the run, as it applies to the next send.
  service.RejectNext(Kind::kSend, "E44", "Lote recusado pelo fisco");
  app.Run(ProcessarLote(kFirstRow, {.synchronous = journey.synchronous}));
  const std::vector<Exchange> exchanges = service.Exchanges();
  // Finds the first send ever recorded, so an earlier send on this service would be returned
  // instead.
  const auto send = std::ranges::find(exchanges, Kind::kSend, &Exchange::kind);
  if (send == exchanges.end()) {
    ADD_FAILURE() << "No batch reached the municipality";
    return "";
  }
  AddRowsOf(journey, send->message, app);
  return send->message;
}

std::string JournaledAndShown(Application& app, const Call& call, bool* result) {
  // The journal's length marks where the call's rows begin, so the call must not shorten it.
  // Messages are appended whole, without such a cut.
  const size_t before = app.Journal().size();
  const bool done = app.Run(call);
  if (result) *result = done;
  const std::vector<std::string> journal = app.Journal();
  return platform::Join(std::vector(journal.begin() + static_cast<long>(before), journal.end()), "\n") + "\n" +
         app.Messages();
}

int IbgeCodeOf(const Application& app) {
  for (const auto& [key, code] : nfse::LinhasDeLocais()) {
    if (platform::EqualsIgnoreCase(key, app.City())) return static_cast<int>(platform::ParseInt(code).value_or(0));
  }
  return 0;
}

std::vector<std::string> SecretsOf(const Journey& journey) {
  std::vector<std::string> secrets = journey.secrets;
  secrets.emplace_back(kCertificatePassword);
  for (const std::string& entry : platform::Split(journey.extras, ';')) {
    const std::string name = platform::ReplaceAll(entry.substr(0, entry.find('=')), "\"", "");
    for (const char* word : {"senha", "password", "token", "chave"}) {
      const std::string value =
          platform::ContainsIgnoreCase(name, word) ? nfse::LerParametroExtra(journey.extras, name) : "";
      // A name that holds two of the words, such as "ChaveToken", adds its value twice.
      if (!value.empty()) secrets.push_back(value);
    }
  }
  return secrets;
}

std::string FilledFor(const std::string& text, const Note& note, const std::string& batch) {
  // The added root lets plain text or several elements parse; Text() then undoes the escaping, so
  // "a &amp; b" gives "a & b".
  const std::string xml = FillCannedAnswer(text, {.outcome = {.notes = {note}}, .last_batch = batch});
  return platform::xml::Document::Parse("<text>" + xml + "</text>").Root().Text();
}

}  // namespace test
