#include "tests/journey/rows/common.h"

namespace test {
namespace {

constexpr char kExecute[] = "nfseaction/ANFSE.Execute";

// The issuer numbers the batches, and a note by its place in one. The printed taker comes from the RPS alone.
const Row kIssOnline{{
    .provider = "ISSONLINE",
    .extras = "Login=12345678909;Senha=s3gr&do;Lote=1",
    .secrets = {"0ed7a579d7202ab30fc457292b13458b"},
    .service = {.rps = {.record = "NOTA", .number = "SEQUENCIA", .taker = "NOMERAZAO", .amount = "VALORUNIT"},
                .send = {.root = "NFSE",
                         .when = "NOTAS",
                         .action = kExecute,
                         .answer =
                             "<NFSE><NOTAS>{{#notes}}<NOTA><LOTE>{{LOTE}}</LOTE><SEQUENCIA>{{$rps}}</SEQUENCIA>"
                             "<DATAEMISSAO>{{DATAEMISSAO}}</DATAEMISSAO><HORAEMISSAO>{{HORAEMISSAO}}</HORAEMISSAO>"
                             "</NOTA>{{/notes}}</NOTAS></NFSE>"},
                .batch = {.root = "NFSE",
                          .when = "=//IDENTIFICACAO[count(*) = 2]/LOTE",
                          .key = "=900000 + //LOTE",
                          .action = kExecute,
                          .answer = "ISSONLINE/notes.xml"},
                .cancel = {.root = "NFSE",
                           .when = "IDENTIFICACAO/SEQUENCIA|SEQINICIAL",
                           .key = "=7000 + (//SEQUENCIA | //SEQINICIAL)",
                           .action = kExecute,
                           .answer = "<NFSE><NOTA>Nota Cancelada Com Sucesso</NOTA></NFSE>",
                           .rejection = "<NFSE><NOTA>{{$reason}}</NOTA></NFSE>"},
                .rejection = "<NFSE><INCONSISTENCIA><ERRO>{{$reason}}</ERRO></INCONSISTENCIA></NFSE>",
                .wrapper = R"(<Nfse.ExecuteResponse xmlns="nfse"><Mensagem>%s</Mensagem></Nfse.ExecuteResponse>)",
                .inner_declaration = true,
                .charset = "ISO-8859-1"},
    .cancel_key = "{{$rps}}",
    .refuses_consultation = kUnsupported,
}};

}  // namespace
}  // namespace test
