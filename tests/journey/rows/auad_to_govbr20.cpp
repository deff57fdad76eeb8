// AUAD, the METROPOLIS family, ISSNETONLINE, ISSIntel and four variants of 2.02.
#include "tests/journey/rows/row.h"

namespace test {
namespace {

constexpr char kUnsupported[] = "não é suportada";

// The first edit puts a return message right after the protocol, so an accepted batch carries
// both, and the presence of a message does not mean a refusal here. The uuid in the secrets
// repeats the one inside the extras; the two must change together.
const Row kAuad{{
    .provider = "AUAD",
    .extras = "Certificado=<certificado><nome>Empresa</nome><cpfCnpj>11222333000181</cpfCnpj>"
              "<inscricaoMunicipal>123456</inscricaoMunicipal><uuid>7f3a-c0de</uuid></certificado>",
    .secrets = {"7f3a-c0de"},
    .service = {.schema = "ABRASF/nfse.xsd",
                .check_answers = false,
                .answer_edits = {{"</Protocolo>",
                                  "</Protocolo><ListaMensagemRetorno><MensagemRetorno><Codigo>ARQUIVO ENVIADO COM "
                                  "SUCESSO</Codigo></MensagemRetorno></ListaMensagemRetorno>"},
                                 {"</Confirmacao>", "<InfConfirmacaoCancelamento/></Confirmacao>"}}},
    .refuses_batch = kUnsupported,
}};

// These services confirm a cancellation as the first edition of 1.0 does.
const Edits kFirstEdition = {
    {" Id=", " id="},
    {"<DataHoraCancelamento>", "<InfConfirmacaoCancelamento><Sucesso>true</Sucesso><DataHora>"},
    {"</DataHoraCancelamento>", "</DataHora></InfConfirmacaoCancelamento>"}};

// No cancel operation is described, in keeping with the refusal of cancellations.
const Row kMetropolis{{
    .provider = "METROPOLIS",
    .service = {.schema = "METROPOLIS/nfse.xsd",
                .send = {.action = "", .signatures = 1},
                .batch = {.action = ""},
                .answer_edits = kFirstEdition},
    .refuses_cancellation = kUnsupported,
}};

const Row kTecSystem{{
    .provider = "TECSYSTEM",
    .service = {.schema = "ABRASF/nfse.xsd", .send = {.signatures = 1}, .cancel = {.signatures = 1, .schema = ""}},
    .refuses_consultation = kUnsupported,
}};

// Takes the operation's name in two spellings, since the action and the schema file write it
// differently: "CancelarNfse" and "cancelar_nfse" give an action ending in nfd/CancelarNfse and
// the schema ISSNETONLINE/servico_cancelar_nfse_envio.xsd. Consultations leave out the last
// argument and so have no signatures.
Operation IssNet(const std::string& action, const std::string& message, int signatures = 0) {
  return {.action = "http://www.issnetonline.com.br/webservice/nfd/" + action,
          .signatures = signatures,
          .schema = "ISSNETONLINE/servico_" + message + "_envio.xsd"};
}

// There is no schema for the service as a whole, because IssNet gives each operation its own. The
// key of a cancellation is the note's number with a fixed suffix: note 15 becomes 15_5201405.
const Row kIssNetOnline{{
    .provider = "ISSNETONLINE",
    .city = "APARECIDADEGOIANIA",
    .service = {.send = IssNet("RecepcionarLoteRps", "enviar_lote_rps", 1),
                .situation = IssNet("ConsultarSituacaoLoteRPS", "consultar_situacao_lote_rps"),
                .batch = IssNet("ConsultarLoteRps", "consultar_lote_rps"),
                .by_rps = IssNet("ConsultarNFSePorRPS", "consultar_nfse_rps"),
                .by_number = IssNet("ConsultarNfse", "consultar_nfse"),
                .cancel = IssNet("CancelarNfse", "cancelar_nfse", 1),
                .types_namespace = "http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_complexos.xsd",
                .answer_edits = kFirstEdition,
                .form = Form::kEscaped},
    .cancel_key = "{{$number}}_5201405",
}};

// The first edit removes the border between neighbouring notes, so two CompNfse elements become
// one that holds both. It matches only where the tags touch; white space between them would keep
// the notes apart. The other two pairs omit the opening bracket, so each renames the opening and
// the closing tag, and the ">" keeps "Mensagem>" from matching MensagemRetorno.
const Row kIssIntel{{
    .provider = "ISSIntel",
    .service = {.schema = "ABRASF/nfse.xsd",
                .check_answers = false,
                .send = {.signatures = 1},
                .cancel = {.signatures = 1},
                // All notes of an answer share one parent.
                .answer_edits = {{"</CompNfse><CompNfse>", ""}, {"Codigo>", "codigo>"}, {"Mensagem>", "mensagem>"}}},
}};

// Whether the journey is synchronous follows from the operation's name. The comparison is with the
// whole name, so RecepcionarLoteRps is asynchronous while RecepcionarLoteRpsSincrono and GerarNfse
// are synchronous. Send and cancel are replaced whole; the other operations stay as Abrasf2()
// gives them.
Journey SecondModel(const char* provider, const std::string& operation, int signatures = 3) {
  Journey journey{.provider = provider, .synchronous = operation != "RecepcionarLoteRps", .service = Abrasf2()};
  journey.service.send = {.action = "http://nfse.abrasf.org.br/" + operation, .signatures = signatures};
  journey.service.cancel = {.signatures = 1};
  return journey;
}

const Row kSim{SecondModel("SIM", "RecepcionarLoteRps")};
const Row kSimSync{SecondModel("SIM", "RecepcionarLoteRpsSincrono")};
const Row kProdata{SecondModel("Prodata", "RecepcionarLoteRps")};
// GerarNfse passes one signature in place of the default three.
const Row kProdataSync{SecondModel("Prodata", "GerarNfse", 1)};

// Builds on SecondModel, so the operation's name also decides here whether the journey is
// synchronous, and the send has the default three signatures.
Journey SemfazOnline(const char* operation) {
  Journey journey = SecondModel("SEMFAZONLINE", operation);
  journey.service.situation = {.schema = "", .answer_schema = ""};  // The national 2.02 has no such operation.
  journey.refuses_cancellation = "disponível no portal";
  return journey;
}

const Row kSemfazOnline{SemfazOnline("RecepcionarLoteRps")};
const Row kSemfazOnlineSync{SemfazOnline("RecepcionarLoteRpsSincrono")};

Dialect GovBr20(const std::string& operation) {
  // Adds the namespace to a root that has none, by matching the end of its tag together with the
  // start of its first child: `<ConsultarLoteRpsEnvio><Prestador>` gets the xmlns before the first
  // ">". The trailing "<" matters, because the closing tag of the root, with nothing after it, is
  // then left alone.
  const std::string national = "Envio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><";
  // The answer's text begins with a question mark, then an escaped XML declaration and a carriage
  // return, and only then comes the content in place of %s. Whoever reads such an answer has to
  // get past all three.
  const std::string declared = R"(<Result>?&lt;?xml version="1.0" encoding="utf-8"?&gt;&#xD;%s</Result>)";
  // Only the answers to the send and to the consultation by number get the wrapper with the
  // declaration; the batch, by_rps and cancel operations name none, so both shapes occur in one
  // row.
  return {.model = Model::kAbrasf2,
          .schema = "ABRASF22/nfse_v2_02.xsd",
          .check_answers = false,
          .before_validation = {{"Envio><", national}},
          .send = {.action = "http://tempuri.org/INFSEGeracao/" + operation, .signatures = 3, .wrapper = declared},
          .batch = {.action = "http://tempuri.org/INFSEConsultas/ConsultarLoteRps"},
          .by_rps = {.action = "http://tempuri.org/INFSEConsultas/ConsultarNfsePorRps"},
          .by_number = {.action = "http://tempuri.org/INFSEConsultas/ConsultarNfsePorFaixa", .wrapper = declared},
          .cancel = {.action = "http://tempuri.org/INFSEGeracao/CancelarNfse"},
          .form = Form::kEscaped};
}

const Row kGovBr20{{.provider = "GovBR20", .service = GovBr20("RecepcionarLoteRps")}};
const Row kGovBr20Sync{{.provider = "GovBR20", .synchronous = true, .service = GovBr20("EnviarLoteRpsSincrono")}};

}  // namespace
}  // namespace test
