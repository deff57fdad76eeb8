/*
 * Defines one synchronous row whose answers are templates written here instead of the model's. The
 * send and the consultation by number share one template, which repeats its Nfse element for each
 * note; the cancellation has its own, which copies the request's PedidoCancelamento.
 */
#include "tests/journey/rows/common.h"

namespace test {
namespace {

// These answers repeat the request, digital key included.
constexpr char kAgiliNotes[] = R"(<Resposta>{{#notes}}<Nfse>
    <Numero>{{$number}}</Numero><CodigoAutenticidade>{{$code}}</CodigoAutenticidade>
    <DataEmissao>{{$issued}}</DataEmissao><DadosPrestador><RazaoSocial>{{$provider}}</RazaoSocial></DadosPrestador>
    <DeclaracaoPrestacaoServico>{{*}}</DeclaracaoPrestacaoServico></Nfse>{{/notes}}</Resposta>)";

// The password holds a bare &, which XML text does not allow, so a request that carried it
// unescaped would not parse.
const Row kAgili{{
    .provider = "Agili",
    .name = "Agili",
    .city = "ITAMBEPE",
    .synchronous = true,
    .extras = "Senha=s3gr&do",
    .service = {.rps = {.record = "DeclaracaoPrestacaoServico"},
                .send = {.action = "", .answer = kAgiliNotes},
                .by_number = {.answer = kAgiliNotes},
                .cancel = {.answer = "<CancelarNfseResposta><NfseCancelamento>{{*PedidoCancelamento}}"
                                     "<DataHora>{{$cancelled}}</DataHora></NfseCancelamento></CancelarNfseResposta>"}},
    .refuses_consultation = kUnsupported,
}};

}  // namespace
}  // namespace test
