// SIL, INFISC, ISSONLINE, SIGISS and FGMAISS. None of them publishes its answers.
#include "tests/journey/rows/row.h"

namespace test {
namespace {

constexpr char kReturn[] = R"(<ws:Response xmlns:ws="urn:municipality"><return>%s</return></ws:Response>)";
constexpr char kUnsupported[] = "não é suportada";

Journey Sil(const std::string& name, const std::string& more_extras) {
  return {
      .provider = "SIL",
      .name = name,
      .city = "ARUJASP",
      .extras = "CpfUsuario=12345678909;Senha=s3gr&do;motivocancelamento=Valor <errado>;datacancelamento=12/03/2024" +
                more_extras,
      .secrets = {"loYGziC1LLEQpEZiIBLowzYLN3I="},
      .service = {.check_answers = false,
                  // The published schema is that of the batch before it is signed.
                  .before_validation = {{"<Signature ", "<!--"}, {"</Signature>", "-->"}},
                  .rps = {.record = "nfd",
                          .number = "numerort",
                          .series = "codigoseriert",
                          .taker = "razaotomador",
                          .amount = "valorunitario"},
                  .send = {.root = "tbnfd",
                           .signatures = 1,
                           .schema = "SIL/WSEntradaNfd.xsd",
                           .answer = "<nfd><recibo><codrecibo>{{$protocol}}</codrecibo>"
                                     "<datahora>11/03/2024 09:31:00</datahora><numeronotas>{{$count}}</numeronotas>"
                                     "<codmunicipio>3503901</codmunicipio></recibo></nfd>"},
                  .batch = {.root = "nfd", .when = "codrecibo", .key = "codrecibo", .answer = "SIL/notes.xml"},
                  .by_number = {.root = "urlNfd", .key = "numeroNfd", .answer = "{{$url}}/nota/{{$number}}"},
                  .cancel = {.root = "nfd",
                             .when = "numeronf",
                             .key = "numeronf",
                             .signatures = 1,
                             .answer = "Nota fiscal cancelada com sucesso"},
                  .rejection = "Erro: {{$reason}}",
                  .form = Form::kEscaped,
                  .wrapper = kReturn},
      // The description is in the RPS alone.
      .printed = {"{{$number}}", "{{$taker}}", "{{$provider}}", "{{descricao}}"},
      .refuses_consultation = kUnsupported,
  };
}

const Row kSil{Sil("SIL", "")};
const Row kSilSimplified{Sil("SIL_simplified", ";ProtocoloSimplificado=True")};

// `note` is how a batch's result gives each note.
Journey Infisc(const std::string& name, const std::string& city, const std::string& tx2, const std::string& schema,
               const std::string& note) {
  const std::string result =
      "<resultadoLote><sit>100</sit>{{#notes}}<NFS-e>" + note + "</NFS-e>{{/notes}}</resultadoLote>";
  const std::string number = "=substring(//chvAcessoNFS-e, 22, 9)";
  const auto own = [](const char* root, std::optional<std::string> own_schema) {
    return Operation{
        .root = root, .action = "", .schema = std::move(own_schema), .answer = "<retorno><sit>100</sit></retorno>"};
  };
  return {
      .provider = "INFISC",
      .name = name,
      .city = city,
      .tx2 = tx2,
      .extras = "MotivoCancelamento=1",
      .service =
          {.schema = schema,
           .check_answers = false,
           .rps = {.record = "NFS-e",
                   .number = "nNFS-e",
                   .series = "serie",
                   .taker = "TomS/xNome",
                   .amount = "total/vServ"},
           .send = {.root = "envioLote",
                    .action = "",
                    .signatures = 1,
                    .answer = "<confirmaLote><cLote>{{$protocol}}</cLote><sit>100</sit></confirmaLote>"},
           .batch = {.root = "pedidoStatusLote", .key = "cLote", .action = "", .signatures = 1, .answer = result},
           .by_number =
               {.root = "pedidoNFSe|pedidoLoteNFSe", .key = number, .action = "", .signatures = 1, .answer = result},
           // Only this version's schema has the cancellation under that name.
           .cancel = {.root = "pedCancelaNFSe",
                      .key = number,
                      .action = "",
                      .signatures = 1,
                      .schema = "INFISC/NFSe-Infisc-SapucaiaDoSul_RS_v1.xsd",
                      .answer = "<resCancelaNFSe><sit>100</sit></resCancelaNFSe>",
                      .rejection = "<resCancelaNFSe><sit>200</sit><mot>{{$reason}}</mot></resCancelaNFSe>"},
           .others = {own("pedConsultaTrans", {}), own("pedidoLoteNFSePNG", {}), own("solicitacaoInutilizacao", "")},
           .rejection = "<retorno><sit>200</sit><motivos><mot>{{$reason}}</mot></motivos></retorno>",
           .form = Form::kEscaped,
           .wrapper = kReturn,
           .inner_declaration = true},
      .cancel_key = "{{refNF}}",
      .printed = {"{{$number}}", "{{$taker}}", "{{xNome}}", "{{xServ}}"},
      .verification_code = "{{refNF}}",
      .refuses_consultation = "não é suportada para cidades do padrão INFISC",
  };
}

const Row kInfisc{Infisc("INFISC", "CAMPOBOM", "INFISC.tx2", "INFISC/NFSe-Infisc-v1.xsd", "{{*}}")};
const Row kInfiscByKey{Infisc("INFISC_by_key", "SAPUCAIADOSULRS", "INFISC-SAPUCAIADOSULRS.tx2",
                              "INFISC/NFSe-Infisc-SapucaiaDoSul_RS_v1.xsd",
                              "<chvAcessoNFS-e>{{refNF}}</chvAcessoNFS-e><sit>100</sit>")};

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

constexpr char kSigissNote[] =
    "<RetornoNota><Resultado>1</Resultado><Nota>{{$number}}</Nota><autenticidade>{{$code}}</autenticidade>"
    "<LinkImpressao>{{$url}}/pdf?nota={{$number}}&amp;ccm=123456</LinkImpressao></RetornoNota>";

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
                .wrapper = kReturn},
    .refuses_printing = "ObterLinkImpressaoNfse",
    .refuses_consultation = kUnsupported,
}};

}  // namespace
}  // namespace test
