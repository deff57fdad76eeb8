#include "tests/journey/rows/common.h"

namespace test {
namespace {

constexpr char kFgMaissLink[] = "<item><okk>http://127.0.0.1/nota?ctr={{$number}}&amp;tipo=1</okk></item>";

const Row kFgMaiss{{
    .provider = "FGMAISS",
    .name = "FGMAISS",
    .city = "BILACSP",
    .synchronous = true,
    .extras = "login=empresa;senha=s3gr&do;observacao=Valor errado",
    .service = {.rps = {.record = "EnvNfe", .number = "ctr", .taker = "cnpjn", .amount = "val"},
                .send = {.root = "EnvNfe",
                         .action = "http://www.fgmaiss.com.br/issqn/wservice/wsnfeenvia.php/EnvNfe",
                         .answer = "<item><okk>OK</okk></item>"},
                .by_number = {.root = "ConsultaNfe", .key = "ctr", .answer = kFgMaissLink},
                .cancel = {.root = "CancelaNfe", .key = "ctr", .answer = kFgMaissLink},
                .rejection = "<item><okk>{{$reason}}</okk></item>",
                .wrapper = kReturnWrapper},
    .refuses_printing = "ObterLinkImpressaoNfse",
    .refuses_consultation = kUnsupported,
}};

}  // namespace
}  // namespace test
