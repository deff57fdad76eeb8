#include "tests/journey/rows/common.h"

namespace test {
namespace {

const Row kMakerPlanet{{
    .provider = "MAKERPLANET",
    .synchronous = true,
    .extras = kLogin,
    .service = {.rps = {.record = "Nome",
                        .number = "=substring-before(substring-after(substring-after(., '|'), '|'), '|')",
                        .series = "='NF'"},
                .send = {.root = "Wsinserirnota",
                         .answer = "<WsinserirnotaReturn>{{$number}}|{{$code}}|1</WsinserirnotaReturn>",
                         .rejection = "<WsinserirnotaReturn>{{$reason}}|0</WsinserirnotaReturn>"},
                .cancel = {.root = "Wscancelarnota",
                           .key = "Numero",
                           .answer = "<WscancelarnotaReturn>{{$number}}|1</WscancelarnotaReturn>",
                           .rejection = "<WscancelarnotaReturn>{{$reason}}|0</WscancelarnotaReturn>"},
                .others = {{.root = "Wsimpnota",
                            .answer = "<WsimpnotaReturn>1|{{$url}}/notas/{{$number}}.PDF|1.PDF</WsimpnotaReturn>"}},
                .wrapper = "<Response>%s</Response>"},
    .cancel_key = "{{$number}}_{{$code}}",
    .refuses_printing = "utilize o comando auxiliar ImprimirNFSe",
}};

}  // namespace
}  // namespace test
