#include "tests/journey/rows/common.h"

namespace test {
namespace {

// Its web page is HTML, not XML.
constexpr char kIpmNote[] = R"(<retorno><mensagem><codigo>00001 - Sucesso</codigo></mensagem>
    <numero_nfse>{{$number}}</numero_nfse><serie_nfse>1</serie_nfse><data_nfse>11/03/2024</data_nfse>
    <link_nfse>{{$url}}/nota?n={{$number}}&amp;s=1</link_nfse>
    <cod_verificador_autenticidade>{{$code}}</cod_verificador_autenticidade>
    <codigo_html>&lt;html&gt;&lt;p&gt;{{$taker}}&lt;hr&gt;&lt;/html&gt;</codigo_html></retorno>)";

const Row kIpm{{
    .provider = "IPM",
    .name = "IPM",
    .city = "PALHOCA",
    .synchronous = true,
    .extras = "Login=empresa;Senha=s3gr&do",
    .service = {.demands_certificate = false,
                .rps = {.record = "nfse",
                        .number = "nro_recibo_provisorio",
                        .series = "serie_recibo_provisorio",
                        .taker = "nome_razao_social",
                        .amount = "valor_total"},
                .send = {.root = "nfse", .answer = kIpmNote},
                .by_number = {.root = "nfse", .when = "pesquisa", .key = "numero", .answer = kIpmNote},
                .cancel = {.root = "nfse", .when = "situacao", .key = "numero", .answer = kIpmNote},
                .rejection = "<retorno><mensagem><codigo>00034 - {{$reason}}</codigo></mensagem></retorno>",
                .charset = "ISO-8859-1"},
    .refuses_printing = "/nota?n=7001&s=1",
    .refuses_consultation = kUnsupported,
}};

}  // namespace
}  // namespace test
