/*
 * Builds two SIL rows with one function, which takes the row's name and further extras. Sending
 * returns a protocol in `codrecibo`, and the batch query asks for the notes by that same element.
 */
#include "tests/journey/rows/common.h"

namespace test {
namespace {

// `more_extras` is appended directly after the cancellation date, so it must be empty or start
// with a semicolon, as ";ProtocoloSimplificado=True" does. Before validation the two edits turn
// the signature into an XML comment; the space in `<Signature ` keeps the pattern from matching
// SignatureValue or SignatureMethod. Batch query and cancellation share the root `nfd` and are
// told apart by `codrecibo` and `numeronf`. Lookup, cancellation and rejection answer with plain
// text instead of XML.
Journey Sil(const std::string& name, const std::string& more_extras) {
  return {
      .provider = "SIL",
      .name = name,
      .city = "ARUJASP",
      .extras = "CpfUsuario=12345678909;Senha=s3gr&do;motivocancelamento=Valor <errado>;datacancelamento=12/03/2024" +
                more_extras,
      .secrets = {"loSMsvR8HEOKuKOlGZKbtiKUS2I="},
      .service = {.check_answers = false,
                  // The published schema is that of the batch before it is signed.
                  .before_validation = {{"<Signature ", "<!--"}, {"</Signature>", "-->"}},
                  .rps = {.record = "nfd",
                          .number = "numerort",
                          .series = "codigoseriert",
                          .taker = "razaotomador",
                          .amount = "valorunitario"},
                  .send = {.root = "tbnfd",
                           .signatures = 1,
                           .schema = "SIL/WSEntradaNfd.xsd",
                           .answer = "<nfd><recibo><codrecibo>{{$protocol}}</codrecibo>"
                                     "<datahora>11/03/2024 09:31:00</datahora><numeronotas>{{$count}}</numeronotas>"
                                     "<codmunicipio>3503901</codmunicipio></recibo></nfd>"},
                  .batch = {.root = "nfd", .when = "codrecibo", .key = "codrecibo", .answer = "SIL/notes.xml"},
                  .by_number = {.root = "urlNfd", .key = "numeroNfd", .answer = "{{$url}}/nota/{{$number}}"},
                  .cancel = {.root = "nfd",
                             .when = "numeronf",
                             .key = "numeronf",
                             .signatures = 1,
                             .answer = "Nota fiscal cancelada com sucesso"},
                  .rejection = "Erro: {{$reason}}",
                  .form = Form::kEscaped,
                  .wrapper = kReturnWrapper},
      // The description is in the RPS alone.
      .printed = {"{{$number}}", "{{$taker}}", "{{$provider}}", "{{descricao}}"},
      .refuses_consultation = kUnsupported,
  };
}

const Row kSil{Sil("SIL", "")};
// Both rows keep the provider "SIL", from which ExampleOf builds its path, so they use the same
// example batch.
const Row kSilSimplified{Sil("SIL_simplified", ";ProtocoloSimplificado=True")};

}  // namespace
}  // namespace test
