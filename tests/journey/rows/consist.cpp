/*
 * Defines one synchronous row for a service with messages of its own. Consist assembles every
 * answer from a few fragments, which a pair of nested lambdas frames as the response of the named
 * operation. Issuing and consulting share the fragment that identifies the note, and success or
 * failure is told by the number in retorno.
 */
#include "tests/journey/rows/row.h"

namespace test {
namespace {

Journey Consist() {
  const auto operation = [](const std::string& name, const std::string& content, const std::string& rejection) {
    // Refers to `name` by reference, so it is usable only during the call to `operation`; the
    // Operation returned holds complete strings.
    const auto answer = [&](const std::string& text) {
      return "<ns:" + name + R"(Response xmlns:ns="http://eISS"><ns:return xmlns:ax21="http://eISS/xsd">)" + text +
             "</ns:return></ns:" + name + "Response>";
    };
    // A rejection begins with the reason, and the caller's text follows it. The consultation
    // passes an empty text, so its refusal has a mensagem but no retorno.
    return Operation{.root = name,
                     .key = "numNota",
                     .action = "urn:" + name,
                     .answer = answer(content),
                     .rejection = answer("<ax21:mensagem>{{$reason}}</ax21:mensagem>" + rejection)};
  };
  const std::string note = "<ax21:hashCode>{{$code}}</ax21:hashCode><ax21:numNota>{{$number}}</ax21:numNota>";
  const std::string done = "<ax21:retorno>0</ax21:retorno>";
  const std::string failed = "<ax21:retorno>1</ax21:retorno>";
  // The link in the answer to EmiteNFe writes its & as `&amp;`, because it stands in XML text; a
  // reader gets a plain & back after parsing.
  return {.provider = "Consist",
          .name = "Consist",
          .synchronous = true,
          .extras = "Senha=s3gr&do<",
          .service = {.schema = "Consist/PPatosDeMinasMG-Consist.wsdl",
                      .rps = {.record = "aNFeInfo", .taker = "rzSocial", .amount = "vlServicos"},
                      .send = operation(
                          "EmiteNFe", note + done + "<ax21:urlNota>{{$url}}/nota?n={{$number}}&amp;v=1</ax21:urlNota>",
                          failed),
                      .by_number = operation("ConsultaNFe", note, ""),
                      .cancel = operation("CancelaNFe", done, failed),
                      .others = {operation("ValidaNFe", done, failed)},
                      .wrapper = "%s"},
          .refuses_printing = "ObterLinkImpressaoNfse",
          .refuses_consultation = "não é suportada"};
}

const Row kConsist{Consist()};

}  // namespace
}  // namespace test
