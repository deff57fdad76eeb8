#include "tests/journey/rows/common.h"

namespace test {
namespace {

const Row kIssSimples{{
    .provider = "ISSSIMPLES",
    .synchronous = true,
    .extras = kLogin,
    .service = {.send = {.action = "http://nfse.abrasf.org.br/RecepcionarLoteRps",
                         .answer = R"(<ListaRps>{{#notes}}<Rps><InfRps>{{*}}</InfRps><Nfse><InfNfse>
                             <Numero>{{$number}}</Numero><CodigoVerificacao>{{$code}}</CodigoVerificacao>
                             <DataEmissao>{{$issued}}</DataEmissao></InfNfse></Nfse></Rps>{{/notes}}</ListaRps>)"}},
    .printed = {"{{$number}}", "{{$taker}}", kIssuerInDatabase, "Rua A, 1 Sala 2"},
    .refuses_consultation = kUnsupportedInFull,
    .refuses_cancellation = kUnsupportedInFull,
}};

}  // namespace
}  // namespace test
