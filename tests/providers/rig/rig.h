// The component and its proxy in this process, configured for one provider and talking to the simulated municipality.
// There is no database and no window.
//
//   Rig rig("GINFES");  // The journey row of that name gives the dialect, the Extras and the example batch.
//   const std::string protocol = rig.Send();
//   EXPECT_EQ(rig.Service().Last().Value("LoteRps/Cnpj"), kCnpj);
#pragma once

#include <string>
#include <string_view>

#include "Base/zunNFSeException.h"
#include "Componente/Comandos/zunParams.h"
#include "Componente/zunNFSe.h"
#include "Componente/zunProxyNFSe.h"
#include "tests/host/host.h"
#include "tests/journey/rows/row.h"

namespace test {

// When a test has failed, the rig prints the exchanges and the error log as it ends.
class Rig : public Host {
 public:
  explicit Rig(const std::string& row_name) : Rig(JourneyNamed(row_name)) {}
  explicit Rig(Journey journey);
  ~Rig();

  // The row's example batch, or another TX2 file, as XML; and that signed.
  std::string Generate();
  std::string Generate(const std::string& tx2);
  std::string Sign() { return Sign(Generate()); }
  std::string Sign(const std::string& xml);
  // Sends a signed batch, synchronously when the row says so, and returns the proxy's result.
  std::string Send() { return Send(Sign()); }
  std::string Send(const std::string& signed_xml);

  // Runs a command of the provider by its alias.
  std::string Run(std::string_view alias, nfse::ValoresDeParametros parameters = {});

  // The register XML that printing makes of notes, given their request's log, or of RPS.
  std::string RegisterXml(const std::string& xml, const std::string& log = "");
  std::string RegisterXmlOfRps(const std::string& xml);
  // What the header of a batch consultation, and of a cancellation, says. Neither is given the row's Extras.
  std::string Situation(const std::string& protocol = "1");
  std::string Cancelled(const std::string& key = "7001");

  // Has the next request answered with this SOAP body, or with a message inside a wrapper.
  void AnswerNext(const std::string& body) { AnswerNext(body, Form::kInline, "%s"); }
  void AnswerNext(const std::string& message, Form form, const std::string& wrapper = "<R>%s</R>");
  // A value of the last request's envelope, outside its message.
  std::string OnWire(std::string_view path);

  // Sign() and Send() read `row.extras`, which a test may change.
  Journey row;
  nfse::TzunNFSe nfse;
  nfse::TzunProxyNFSe proxy{&nfse};
};

// The row of that name, in another municipality.
Journey InCity(const std::string& row_name, const std::string& city);

// The text of an XML's first node at a path (see dialect.h); empty when there is none. Throws when it is not XML.
std::string ValueAt(std::string_view xml, std::string_view path);

}  // namespace test
