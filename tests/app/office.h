// The application that these tests share: one of the two base providers, with a batch ready to be sent.
#pragma once

#include <functional>
#include <string>

#include "tests/application/application.h"

namespace test {

// The journal's summary of a send that got so far.
inline constexpr char kSent[] = "XML Gerado,XML Assinado,XML Enviado,";
inline constexpr char kReturned[] = "XML Gerado,XML Assinado,XML Enviado,NFSe Retornado,";
inline constexpr char kWhole[] = "XML Gerado,XML Assinado,XML Enviado,NFSe Retornado,NFSe Exportado,";

// Has batch 57, whose RPS 1 and 2 are the rows 10 and 11.
class Office : public Application {
 public:
  explicit Office(const Send& send = {}, const std::string& charset = "UTF8");

  bool SendBatch() { return Run(ProcessarLote(10, send_)); }
  std::string Number(int id) { return Rps(id).Text("RET_NFSE_NUMERO"); }

  // Adds a batch of two more RPS, whose numbers and rows are both 10 * batch + 1 and 10 * batch + 2.
  void AddOtherBatch(int batch);
  void AddLogo(const std::string& extension);
  void EditAnswers(Edits edits);

  // The municipality serves `skipped` requests as usual and acts on the next, whose reply `meddle` then gets to change.
  void BeforeAnswer(int skipped, const std::function<void(Reply&)>& meddle);

 private:
  Send send_;
};

}  // namespace test
