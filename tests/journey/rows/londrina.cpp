#include "tests/journey/rows/common.h"

namespace test {
namespace {

constexpr char kLondrinaNote[] =
    "<RetornoNota><Resultado>1</Resultado><Nota>{{$number}}</Nota></RetornoNota><DescricaoErros/>";

const Row kLondrina{{
    .provider = "LONDRINA",
    .name = "LONDRINA",
    .synchronous = true,
    .extras = "CpfUsuario=12345678909;Senha=s3gr&do;CodigoCancelamento=2",
    .service = {.rps = {.record = "DescricaoRps", .number = "rps_num", .taker = "tomador_razao", .amount = "valor"},
                .send = {.root = "GerarNota",
                         .answer = kLondrinaNote,
                         .wrapper = "<GerarNotaResponse>%s</GerarNotaResponse>"},
                .by_number = {.root = "ConsultarNfseServicoPrestado",
                              .key = "numero_nfse",
                              .answer = R"(<RetornoNfse><![CDATA[<?xml version="1.0" encoding="ISO-8859-1"?>
                                  <Nfse><Numero>{{$number}}</Numero><Tomador>{{$taker}}</Tomador></Nfse>]]>
                                  </RetornoNfse>)"},
                .cancel = {.root = "CancelarNota", .key = "nota", .answer = kLondrinaNote},
                .rejection = "<RetornoNota><Resultado>0</Resultado><Nota>0</Nota></RetornoNota>"
                             "<DescricaoErros><DescricaoErro>{{$reason}}</DescricaoErro></DescricaoErros>"},
    .refuses_printing = "sistema web",
    .refuses_consultation = kUnsupported,
}};

}  // namespace
}  // namespace test
