/*
 * Describes SIGISS as a synchronous row whose three operations share one success answer, and whose
 * PDF is downloaded through the link in that answer.
 */
#include "tests/journey/rows/common.h"

namespace test {
namespace {

// Resultado 1 marks success, against 0 in the row's rejection.
constexpr char kSigissNote[] =
    "<RetornoNota><Resultado>1</Resultado><Nota>{{$number}}</Nota><autenticidade>{{$code}}</autenticidade>"
    "<LinkImpressao>{{$url}}/pdf?nota={{$number}}&amp;ccm=123456</LinkImpressao></RetornoNota>";

// The wrapper belongs to the service, not to one operation. It gives the rejection, which is two
// sibling elements, the single root that XML requires. Mind the case of the keys: the lookup uses
// `Nota` and cancellation `nota`, and XML treats these as different names.
const Row kSigiss{{
    .provider = "SIGISS",
    .name = "SIGISS",
    .synchronous = true,
    .extras = "senha=s3gr&do;motivo=Valor errado",
    .config = {{"MarcadorSigiss", "127.0.0.1"}},
    .service = {.rps = {.record = "DescricaoRps",
                        .number = "rps_num",
                        .series = "rps_serie",
                        .taker = "tomador_razao",
                        .amount = "valor"},
                .send = {.root = "GerarNota", .answer = kSigissNote},
                .by_number = {.root = "ConsultarNotaPrestador", .key = "Nota", .answer = kSigissNote},
                .cancel = {.root = "CancelarNota", .key = "nota", .answer = kSigissNote},
                .rejection = "<RetornoNota><Resultado>0</Resultado><Nota>0</Nota></RetornoNota>"
                             "<DescricaoErros><item><DescricaoErro>{{$reason}}</DescricaoErro></item></DescricaoErros>",
                .wrapper = R"(<ws:Response xmlns:ws="urn:municipality">%s</ws:Response>)"},
    .downloads_pdf = true,
    .refuses_consultation = kUnsupported,
}};

}  // namespace
}  // namespace test
