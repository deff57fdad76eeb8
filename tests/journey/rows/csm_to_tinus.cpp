/*
 * Defines the rows of ten providers, most of them on the first national model with schemas of
 * their own. Where the operations of a service follow one pattern, a small function derives
 * actions and schema names from the operation's name; where a provider has several rows, a
 * function builds the journey and the rows vary it. Edits bridge the differences between the
 * simulated messages and each schema. Shared values stand above the rows, since these are
 * initialized in order of definition.
 */
#include "tests/journey/rows/row.h"

namespace test {
namespace {

// For the schemas whose Id attribute is in lower case.
const Edits kLowerCaseId = {{" Id=\"", " id=\""}};

// The one dialect serves both providers; only the name passed in differs. Its edit replaces the
// namespace of the service by that of the schema, in which the answers are written as well.
Journey Csm(const std::string& provider) {
  const std::string service = "http://www.sistema.com.br/Sistema.Ws.Nfse";
  const std::string types = "http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd";
  return {.provider = provider,
          .extras = "Login=11222333000181;Senha=s3gr&do<1>",
          .service = {.schema = "SIMPLISS/nfse_3.xsd",
                      // The operations take the schema's messages under roots of their own namespace.
                      .before_validation = {{service, types}},
                      .send = {.action = service + "/INfseService/RecepcionarLoteRps", .signatures = 1},
                      .cancel = {.action = service + "/INfseService/CancelarNfse"},
                      .answer_namespace = types,
                      .answer_edits = kLowerCaseId,
                      .wrapper = "%s"}};
}

Journey SimplissSynchronous() {
  Journey journey = Csm("SIMPLISS");
  journey.synchronous = true;
  journey.config = {{"MarcadorSimpliss", "127.0.0.1"}};
  journey.downloads_pdf = true;
  journey.refuses_consultation = "Não existe NFS-e emitida para o RPS";  // Such a note has no RPS.
  journey.service.rps.record = "GerarNovaNfseEnvio";
  // The assignment replaces the whole operation, so nothing of Csm's send survives, its signature
  // included. The link in the answer has its & escaped, as XML text requires.
  journey.service.send = {
      .root = "GerarNovaNfseEnvio",
      .action = "http://www.sistema.com.br/Sistema.Ws.Nfse/INfseService/GerarNfse",
      .answer = R"(<GerarNovaNfseResposta xmlns="http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd"><NovaNfse>
          <IdentificacaoNfse><IdentificacaoPrestador>{{*Prestador}}</IdentificacaoPrestador>
          <Numero>{{$number}}</Numero><Serie>NF</Serie><CodigoVerificacao>{{$code}}</CodigoVerificacao>
          <DataEmissao>{{$issued}}</DataEmissao><Link>{{$url}}/pdf?nota={{$number}}&amp;via=1</Link>
          </IdentificacaoNfse></NovaNfse></GerarNovaNfseResposta>)"};
  return journey;
}

// As installed, without the portal's marker.
Journey SimplissPrinted() {
  // Starts from the synchronous journey, then drops the marker and the download and lists what the
  // printed page must show. Everything else, such as the send and the refused consultation, still
  // comes from there.
  Journey journey = SimplissSynchronous();
  journey.name = "SIMPLISS_printed";
  journey.config = {};
  journey.downloads_pdf = false;
  journey.printed = {"{{$number}}", "{{$taker}}", kIssuerInDatabase};
  return journey;
}

const Row kCsm{Csm("CSM")};
const Row kSimpliss{Csm("SIMPLISS")};
const Row kSimplissSynchronous{SimplissSynchronous()};
const Row kSimplissPrinted{SimplissPrinted()};

// The schemas and the action spell the operation differently, so both forms are passed:
// "cancelar_nfse" and "CancelarNfse" give servico_cancelar_nfse_envio.xsd for the request,
// servico_cancelar_nfse_resposta.xsd for the answer, and an action ending in CancelarNfse. Leaving
// out `signatures` means none.
Operation WebIss(const std::string& name, const std::string& action, int signatures = 0) {
  return {.action = "http://tempuri.org/INfseServices/" + action,
          .signatures = signatures,
          .schema = "WebIss/servico_" + name + "_envio.xsd",
          .answer_schema = "WebIss/servico_" + name + "_resposta.xsd"};
}

// The edits give the cancellation a second enclosing element, which takes one pair for the opening
// tags and one for the closing tags. DataHoraCancelamento has no brackets in its pair, so both its
// tags are renamed at once.
const Row kWebIss{{
    .provider = "WebIss",
    .city = "NITEROI",
    .service = {.send = WebIss("enviar_lote_rps", "RecepcionarLoteRps", 3),
                .situation = WebIss("consultar_situacao_lote_rps", "ConsultarSituacaoLoteRps"),
                .batch = WebIss("consultar_lote_rps", "ConsultarLoteRps"),
                .by_rps = WebIss("consultar_nfse_rps", "ConsultarNfsePorRps"),
                .by_number = WebIss("consultar_nfse", "ConsultarNfse"),
                .cancel = WebIss("cancelar_nfse", "CancelarNfse"),
                .answer_edits = {{"<Cancelamento>", "<RetCancelamento><NfseCancelamento>"},
                                 {"</Cancelamento>", "</NfseCancelamento></RetCancelamento>"},
                                 {"DataHoraCancelamento", "DataHora"}},
                .form = Form::kEscaped},
}};

// The answer to a cancellation carries a confirmation and also a return message that says OK, so a
// message in that list does not by itself mean a refusal. It is written out here, with the
// request's Pedido copied into the confirmation.
const Row kThema{{
    .provider = "THEMA",
    .city = "PASSOFUNDORS",
    .service = {.schema = "THEMA/nfse.xsd",
                .send = {.action = "urn:recepcionarLoteRps", .signatures = 3},
                .batch = {.action = "urn:consultarLoteRps"},
                .by_rps = {.action = "urn:consultarNfsePorRps"},
                // The schema has no place for the message that confirms a cancellation.
                .cancel = {.action = "urn:cancelarNfse",
                           .signatures = 1,
                           .answer_schema = "",
                           .answer = R"(<CancelarNfseResposta><Cancelamento><Confirmacao><Pedido>{{*Pedido}}</Pedido>
                               <DataHoraCancelamento>{{$cancelled}}</DataHoraCancelamento></Confirmacao></Cancelamento>
                               <ListaMensagemRetorno><MensagemRetorno><Mensagem>OK</Mensagem></MensagemRetorno>
                               </ListaMensagemRetorno></CancelarNfseResposta>)"},
                .answer_edits = kLowerCaseId,
                .form = Form::kEscaped},
}};

const Row kFissLex{{
    .provider = "FissLex",
    .service = {.schema = "FissLex/nfse.xsd",
                .send = {.signatures = 3},
                .cancel = {.signatures = 1},
                .answer_edits = kLowerCaseId,
                .form = Form::kEscaped,
                .inner_declaration = true},
}};

// Its notes have numbers of fifteen digits, which the simulated ones do not.
Journey Publica(bool synchronous) {
  // The edit lengthens the numbers before validation. Its ">" ties the match to the start of an
  // element's content, so 700 in the middle of a number is left alone: `>7001` becomes
  // `>202400000007001`, which has fifteen digits. The send carries one signature when synchronous
  // and three otherwise, and every consultation is signed too.
  return {.provider = "PUBLICA",
          .synchronous = synchronous,
          .service = {.schema = "PUBLICA/schema_nfse_v03.xsd",
                      .check_answers = false,
                      .before_validation = {{">700", ">20240000000700"}},
                      .send = {.action = "", .signatures = synchronous ? 1 : 3},
                      .situation = {.signatures = 1},
                      .batch = {.signatures = 1},
                      .by_rps = {.signatures = 1},
                      .by_number = {.signatures = 1},
                      .cancel = {.signatures = 1},
                      .form = Form::kEscaped}};
}

const Row kPublica{Publica(false)};
const Row kPublicaSynchronous{Publica(true)};

// The actions have the provider's own names, such as RecebeLoteRPS and CancelamentoNFSE, so they
// cannot be derived from the national names of the operations.
const Row kLexsom{{
    .provider = "Lexsom",
    .city = "FOZDOIGUACU",
    .service = {.schema = "Lexsom/NFSE.xsd",
                .send = {.action = "http://tempuri.org/RecebeLoteRPS", .signatures = 3},
                .batch = {.action = "http://tempuri.org/ConsultarLoteRPS"},
                .by_rps = {.action = "http://tempuri.org/ConsultarNFSEPorRPS"},
                .cancel = {.action = "http://tempuri.org/CancelamentoNFSE", .signatures = 1},
                .answer_edits = kLowerCaseId},
}};

// One name gives both schema files and the namespace of the answer, which ends in the name of the
// answer's schema. For "cancelar_nfse" these are cancelar_nfse_envio_v1.xsd and, twice,
// cancelar_nfse_resposta_v1.xsd. The namespace differs with each operation, so it is set here and
// not once for the service.
Operation Intersol(const std::string& name) {
  return {.action = "",
          .schema = "INTERSOL/" + name + "_envio_v1.xsd",
          .answer_schema = "INTERSOL/" + name + "_resposta_v1.xsd",
          .answer_namespace = "http://ws.speedgov.com.br/" + name + "_resposta_v1.xsd"};
}

// The first edit cuts a midnight time from Competencia, so 2024-05-01T00:00:00 becomes 2024-05-01.
// The closing tag in the pattern protects other elements that hold a date and time. The remaining
// two turn the time of a cancellation into a confirmation element: the first opens it and adds
// Sucesso, the second closes it, so neither can be used alone.
const Row kIntersol{{
    .provider = "INTERSOL",
    .city = "CRATOCE",
    .service = {.send = Intersol("enviar_lote_rps"),
                .situation = Intersol("consultar_situacao_lote_rps"),
                .batch = Intersol("consultar_lote_rps"),
                .by_rps = Intersol("consultar_nfse_rps"),
                .by_number = Intersol("consultar_nfse"),
                .cancel = Intersol("cancelar_nfse"),
                .types_namespace = "http://ws.speedgov.com.br/tipos_v1.xsd",
                .answer_edits = {{"T00:00:00</Competencia>", "</Competencia>"},
                                 {"<DataHoraCancelamento>",
                                  "<InfConfirmacaoCancelamento><Sucesso>true</Sucesso><DataHora>"},
                                 {"</DataHoraCancelamento>", "</DataHora></InfConfirmacaoCancelamento>"}},
                .form = Form::kEscaped},
}};

const Row kNatal{{
    .provider = "NATAL",
    .service = {.schema = "NATAL/nfse.xsd",
                .send = {.action = "https://wsnfsev1.natal.rn.gov.br:8444/axis2/services/RecepcionarLoteRps",
                         .signatures = 3},
                .cancel = {.signatures = 1}},
}};

// The published schema has the content of each Arg under the model's root, and "id" where the service has "Id".
Journey Tinus() {
  // The Arg tags are removed and not renamed, which leaves their content directly under the root.
  // front() needs kLowerCaseId to have at least one pair, and takes only the first.
  Journey journey{.provider = "Tinus",
                  .service = {.schema = "Tinus/nfsetempuri.xsd",
                              .before_validation = {{"<Arg>", ""}, {"</Arg>", ""}, kLowerCaseId.front()},
                              .answer_edits = kLowerCaseId,
                              .wrapper = "%s"}};
  Dialect& service = journey.service;
  // Fills one operation and adds the edits that rename its root for validation. `root` is a
  // separate argument because it is not always the name plus "Envio": RecepcionarLoteRps becomes
  // EnviarLoteRpsEnvio, and ConsultarNfsePorRps becomes ConsultarNfseRpsEnvio.
  const auto describe = [&](Operation& operation, const std::string& name, const std::string& root, int signatures) {
    operation = {
        .root = name, .action = "http://www.tinus.com.br/WSNFSE." + name + "." + name, .signatures = signatures};
    // The space catches an opening tag with attributes, the ">" a plain opening tag or a closing
    // one. They also mark the end of the name: without them ConsultarNfse would match inside
    // ConsultarNfsePorRps, and ConsultarLoteRps inside the ConsultarLoteRpsEnvio that an earlier
    // edit had just written.
    for (const char* end : {" ", ">"}) service.before_validation.emplace_back(name + end, root + end);
  };
  // Each call passes an operation of the same `service` whose edits it extends, so an operation
  // left out here would keep its default root and get no renaming before validation.
  describe(service.send, "RecepcionarLoteRps", "EnviarLoteRpsEnvio", 3);
  describe(service.situation, "ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsEnvio", 0);
  describe(service.batch, "ConsultarLoteRps", "ConsultarLoteRpsEnvio", 0);
  describe(service.by_rps, "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio", 0);
  describe(service.by_number, "ConsultarNfse", "ConsultarNfseEnvio", 0);
  describe(service.cancel, "CancelarNfse", "CancelarNfseEnvio", 1);
  return journey;
}

const Row kTinus{Tinus()};

}  // namespace
}  // namespace test
