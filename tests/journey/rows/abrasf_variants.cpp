// The variants that stay closest to the two national models.
#include "tests/journey/rows/row.h"

namespace test {
namespace {

// The space before Id keeps the edit to attributes with exactly that name; one that merely ends in
// "Id" is left alone. The rows below copy this value while they are initialized, so it must be
// defined before them.
const Edits kLowerCaseId = {{" Id=", " id="}};

const Row kAbaco{{
    .provider = "ABACO",
    .city = "CANOAS",
    .service = {.schema = "ABACO/nfse_v2010.xsd",
                .send = {.action = "http://www.e-nfs.com.braction/ARECEPCIONARLOTERPS.Execute", .signatures = 3},
                .cancel = {.action = "http://www.e-nfs.com.braction/ACANCELARNFSE.Execute", .signatures = 1},
                .answer_edits = kLowerCaseId},
}};

// The order of the last two edits before validation matters. The general one turns every " Id=" to
// lower case, and the next restores it where the attribute follows a value ending in #, as the XML
// signature namespace does: `xmldsig#" Id="a"` becomes `xmldsig#" id="a"` and then `xmldsig#"
// Id="a"` again. In the reverse order the signature would be left with the lower-case name.
const Row kCuritiba{{
    .provider = "Curitiba",
    .service = {.schema = "Curitiba/nfse.xsd",
                .check_answers = false,  // They follow the WSDL.
                .before_validation = {{"https://www.e-governeapps2.com.br/",
                                       "http://isscuritiba.curitiba.pr.gov.br/iss/nfse.xsd"},
                                      {" Id=", " id="},
                                      {"#\" id=", "#\" Id="}},  // A Signature keeps its "Id".
                .send = {.action = "https://www.e-governeapps2.com.br/RecepcionarLoteRps", .signatures = 3},
                .cancel = {.signatures = 1},
                .answer_edits = {{"CompNfse", "tcCompNfse"}}},
}};

// The key of a cancellation is the note's number with a fixed suffix, so note 15 is cancelled as
// 15_2.
const Row kTiplan{{
    .provider = "TIPLAN",
    .city = "RECIFE",
    .service = {.schema = "TIPLAN/Tipos_NFSe_v01.xsd",
                .send = {.action = "http://nfse.recife.pe.gov.br/RecepcionarLoteRps", .signatures = 3},
                .cancel = {.signatures = 1}},
    .cancel_key = "{{$number}}_2",
}};

// The caller picks only the root of the send; both rows share the schema, the signatures and the
// edits. The edits wrap the cancellation in a second element, so the opening and closing tags need
// a pair each. The last pair has no angle brackets, which lets one edit rename both tags of
// DataHoraCancelamento.
Dialect BeloHorizonte(const char* root) {
  return {.schema = "BeloHorizonte/nfse.xsd",
          .send = {.root = root, .signatures = 3},
          .cancel = {.signatures = 1},
          .answer_edits = {{"<Nfse>", "<Nfse versao=\"1.00\">"},
                           {"<Cancelamento>", "<RetCancelamento><NfseCancelamento versao=\"1.00\">"},
                           {"</Cancelamento>", "</NfseCancelamento></RetCancelamento>"},
                           {"DataHoraCancelamento", "DataHora"}}};
}

const Row kBeloHorizonte{{.provider = "BeloHorizonte", .service = BeloHorizonte("EnviarLoteRpsEnvio")}};
const Row kBeloHorizonteSync{
    {.provider = "BeloHorizonte", .synchronous = true, .service = BeloHorizonte("GerarNfseEnvio")}};

// The actions belong to two interfaces: sending and cancelling go to INFSEGeracao, the batch
// consultation to INFSEConsultas.
const Row kGovBr{{
    .provider = "GOVBR",
    .city = "CONTAGEM",
    .service = {.schema = "GOVBR/Schema.xsd",
                .send = {.action = "http://tempuri.org/INFSEGeracao/RecepcionarLoteRps", .signatures = 3},
                .batch = {.action = "http://tempuri.org/INFSEConsultas/ConsultarLoteRps"},
                .cancel = {.action = "http://tempuri.org/INFSEGeracao/CancelarNfse", .signatures = 1},
                .answer_edits = kLowerCaseId},
}};

// For the 2.x services that publish only a WSDL, the national schema stands in.
Dialect SecondModel(const char* root, const std::string& action, int signatures) {
  // The answer to SubstituirNfseEnvio is fixed text without placeholders, so nothing from the
  // request reaches it. The cancellation's one signature is set here, while root, action and
  // signatures of the send come from the caller and must fit each other.
  return {.model = Model::kAbrasf2,
          .schema = "ABRASF22/nfse_v2_02.xsd",
          .send = {.root = root, .action = action, .signatures = signatures},
          .cancel = {.signatures = 1},
          .others = {{.root = "SubstituirNfseEnvio",
                      .answer_schema = "",
                      .answer = "<SubstituirNfseResposta><RetSubstituicao/></SubstituirNfseResposta>"}}};
}

// Both rows below append to this string during their own initialization, so it has to be defined
// first. It ends in the slash that separates it from the operation.
const std::string kAbrasf21 = "http://www.abrasf.org.br/nfse.xsd/";
const Row kAbrasf21Async{{
    .provider = "Abrasf21",
    .service = SecondModel("EnviarLoteRpsEnvio", kAbrasf21 + "RecepcionarLoteRps", 3),
}};
const Row kAbrasf21Sync{{
    .provider = "Abrasf21",
    .synchronous = true,
    .service = SecondModel("EnviarLoteRpsSincronoEnvio", kAbrasf21 + "RecepcionarLoteRpsSincrono", 3),
}};

const Row kEReceita{{
    .provider = "EReceita",
    .service = SecondModel("EnviarLoteRpsEnvio", "https://www.ereceita.net.br/RecepcionarLoteRps", 3),
}};
// GerarNfseEnvio goes with one signature here, where the batch root of the row above goes with
// three; a change of root needs a look at the count too.
const Row kEReceitaSync{{
    .provider = "EReceita",
    .synchronous = true,
    .service = SecondModel("GerarNfseEnvio", "https://www.ereceita.net.br/GerarNfse", 1),
}};

// Consultation and cancellation are both refused, so the send is the one operation described.
const Row kGovDigital{{
    .provider = "GovDigital",
    .name = "GovDigital",
    .synchronous = true,
    .service = {.model = Model::kAbrasf2,
                .schema = "GovDigital/nfse.xsd",
                .check_answers = false,  // Its notes repeat the RPS's signature, and the simulated ones do not.
                .send = {.root = "GerarNfseEnvio", .action = "http://nfse.abrasf.org.br/GerarNfse", .signatures = 1}},
    .refuses_consultation = "não é suportada",
    .refuses_cancellation = "não é suportada",
}};

// The name in the extras is already escaped as XML, and its `&amp;` brings a semicolon into the
// value. No schema is named here, so that field keeps the default of its type.
const Row kTecnoSistemas{{
    .provider = "TecnoSistemas",
    .extras = "RazaoSocial=A&amp;B Ltda",
    .service = {.model = Model::kAbrasf2,
                .send = {.action = "http://tempuri.org/mEnvioLoteRPSSincrono", .signatures = 2},
                .batch = {.action = "http://tempuri.org/mConsultaLoteRPS"},
                .by_rps = {.action = "http://tempuri.org/mConsultaNFSePorRPS"},
                .cancel = {.action = "http://tempuri.org/mCancelamentoNFSe", .signatures = 1}},
}};

}  // namespace
}  // namespace test
