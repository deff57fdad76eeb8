// Of these five, only Salvador publishes its schemas.
#include "tests/journey/rows/row.h"

namespace test {
namespace {

// A fragment of the refusal message, shared by the IPM, Agili, Osasco and Londrina rows as their
// refuses_consultation text. Salvador leaves that field unset.
constexpr char kUnsupported[] = "não é suportada";

// Joins by plain concatenation. The prefix already ends in a slash, so an action must be passed
// without a leading one, as in "INotaFiscalEletronicaServico/Cancelar".
std::string Tempuri(const std::string& action) { return "http://tempuri.org/" + action; }

// No cancel operation is described, because this row carries a refusal text for cancellation
// instead. The answer edit matches `Id` together with `<InfNfse`, which leaves the attribute alone
// on other elements.
const Row kSalvador{{
    .provider = "Salvador",
    .service = {.schema = "Salvador/nfse_salvador.xsd",
                .send = {.action = Tempuri("IEnvioLoteRPS/EnviarLoteRPS"), .signatures = 3},
                .situation = {.action = Tempuri("IConsultaSituacaoLoteRPS/ConsultarSituacaoLoteRPS")},
                .batch = {.action = Tempuri("IConsultaLoteRPS/ConsultarLoteRPS")},
                .by_rps = {.action = Tempuri("IConsultaNfseRPS/ConsultarNfseRPS")},
                .by_number = {.action = Tempuri("IConsultaNfse/ConsultarNfse")},
                .answer_edits = {{"<InfNfse Id=", "<InfNfse id="}},
                .form = Form::kEscaped},
    .refuses_cancellation = "processo administrativo",
}};

// Its web page is HTML, not XML.
constexpr char kIpmNote[] = R"(<retorno><mensagem><codigo>00001 - Sucesso</codigo></mensagem>
    <numero_nfse>{{$number}}</numero_nfse><serie_nfse>1</serie_nfse><data_nfse>11/03/2024</data_nfse>
    <link_nfse>{{$url}}/nota?n={{$number}}&amp;s=1</link_nfse>
    <cod_verificador_autenticidade>{{$code}}</cod_verificador_autenticidade>
    <codigo_html>&lt;html&gt;&lt;p&gt;{{$taker}}&lt;hr&gt;&lt;/html&gt;</codigo_html></retorno>)";

// Sending, lookup and cancellation share the root `nfse`, so `when` has to tell them apart:
// `pesquisa` marks a lookup, `situacao` a cancellation, and sending names neither. Success and
// rejection also share one shape, and differ in the text of `codigo`. The refuses_printing text is
// the end of the link in kIpmNote: with number 7001, `/nota?n={{$number}}&amp;s=1` reads
// `/nota?n=7001&s=1` once the XML escape is undone. Change the link and this text together.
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

// These answers repeat the request, digital key included.
constexpr char kAgiliNotes[] = R"(<Resposta>{{#notes}}<Nfse>
    <Numero>{{$number}}</Numero><CodigoAutenticidade>{{$code}}</CodigoAutenticidade>
    <DataEmissao>{{$issued}}</DataEmissao><DadosPrestador><RazaoSocial>{{$provider}}</RazaoSocial></DadosPrestador>
    <DeclaracaoPrestacaoServico>{{*}}</DeclaracaoPrestacaoServico></Nfse>{{/notes}}</Resposta>)";

// One template answers both sending and lookup by number, and its `notes` section repeats the Nfse
// element for each note. The cancellation answer places the content of the request's
// PedidoCancelamento before the time of cancellation. The ampersand in `extras` has to be escaped
// wherever that value is written into XML.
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

// The answers here are runs of sibling elements without a common root, so they are not well-formed
// XML documents by themselves. For sending, `wrapper` gives them one: the answer takes the place
// of `%s` inside EmitirResult. `Erro` tells the outcomes apart, with `false` and an empty
// MensagemErro on success, and `true`, the reason and an empty NotaFiscalGerada on rejection.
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

// Answers both GerarNota and CancelarNota. Resultado 1 with an empty DescricaoErros means success;
// the row's rejection has Resultado 0, Nota 0 and a filled DescricaoErros.
constexpr char kLondrinaNote[] =
    "<RetornoNota><Resultado>1</Resultado><Nota>{{$number}}</Nota></RetornoNota><DescricaoErros/>";

// The lookup answer carries a complete XML document, with its own declaration, inside CDATA. The
// CDATA is needed because XML allows a declaration only at the very start of a document, so
// without it the outer answer could not be parsed. A reader therefore has to parse twice: first
// the outer answer, then the text of RetornoNfse. The operations name the note's number
// differently, `numero_nfse` for the lookup and `nota` for cancellation, while the RPS uses
// `rps_num`.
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
