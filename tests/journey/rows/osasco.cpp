#include "tests/journey/rows/common.h"

namespace test {
namespace {

const Row kOsasco{{
    .provider = "Osasco",
    .name = "Osasco",
    .synchronous = true,
    .extras = "ChaveAutenticacao=s3gr&do",
    .service = {.demands_certificate = false,
                .rps = {.record = "NotaFiscal", .taker = "Nome", .amount = "Valor"},
                .send = {.root = "Emitir",
                         .action = Tempuri("INotaFiscalEletronicaServico/Emitir"),
                         .answer = R"(<Erro>false</Erro><MensagemErro/><NotaFiscalGerada>
                             <Autenticador>{{$code}}</Autenticador><Link>{{$url}}/nota?n={{$number}}&amp;c=1</Link>
                             <Numero>{{$number}}</Numero></NotaFiscalGerada>)",
                         .wrapper = "<EmitirResponse><EmitirResult>%s</EmitirResult></EmitirResponse>"},
                .cancel = {.root = "Cancelar",
                           .key = "NumeroNota",
                           .action = Tempuri("INotaFiscalEletronicaServico/Cancelar"),
                           .answer = "<Erro>false</Erro><MensagemErro/>"},
                .rejection = "<Erro>true</Erro><MensagemErro>{{$reason}}</MensagemErro><NotaFiscalGerada/>"},
    .printed = {"{{$number}}", "{{$code}}", "{{$taker}}", "11222333000181", kIssuerInDatabase},
    .refuses_consultation = kUnsupported,
}};

}  // namespace
}  // namespace test
