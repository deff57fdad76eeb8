/*
 * Describes Saturno as a synchronous row in which sending and lookup by number share one answer
 * template.
 */
#include "tests/journey/rows/common.h"

namespace test {
namespace {

// The link's ampersand is written `&amp;` because it stands in XML text; a raw one would make the
// answer malformed.
constexpr char kSaturnoNotes[] = R"(<notas>{{#notes}}<nota><numero>{{$number}}</numero>
    <codigoVerificacao>{{$code}}</codigoVerificacao><dataEmissao>{{$issued}}</dataEmissao>
    <numeroRps>{{$rps}}</numeroRps><url>{{$url}}/nota?n={{$number}}&amp;v={{$code}}</url></nota>{{/notes}}</notas>)";

// A rejection keeps the `notas` and `nota` nesting of a success, so a reader has to look for
// `codigo` and `mensagem` inside the note to notice it.
const Row kSaturno{{
    .provider = "Saturno",
    .synchronous = true,
    .extras = kLogin,
    .service = {.rps = {.record = "GerarNfse", .number = "numeroRps", .series = "serieRps"},
                .send = {.root = "GerarNfse", .action = "urn:Saturno/GerarNfse", .answer = kSaturnoNotes},
                .by_number = {.root = "ConsultarNfse", .answer = kSaturnoNotes},
                .rejection = "<notas><nota><codigo>{{$error}}</codigo><mensagem>{{$reason}}</mensagem></nota></notas>",
                .form = Form::kEscaped},
    .refuses_printing = "utilize o comando auxiliar ObterLinkImpressaoNfse",
    .refuses_consultation = kUnsupportedInFull,
    .refuses_cancellation = kUnsupportedInFull,
}};

}  // namespace
}  // namespace test
