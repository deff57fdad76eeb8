// What the rows of several providers have in common.
#pragma once

#include <string>
#include <utility>

#include "tests/journey/rows/row.h"

namespace test {

inline constexpr char kUnsupported[] = "não é suportada";
inline constexpr char kUnsupportedInFull[] = "Essa operação não é suportada para esta cidade.";
inline constexpr char kLogin[] = "login=empresa;senha=s3<gr&do";
inline constexpr char kReturnWrapper[] =
    R"(<ws:Response xmlns:ws="urn:municipality"><return>%s</return></ws:Response>)";

// For the schemas whose Id attribute is in lower case.
inline const Edits kLowerCaseId = {{" Id=\"", " id=\""}};

// For the services that confirm a cancellation as the first edition of 1.0 does.
inline const Edits kFirstEdition = {
    {" Id=", " id="},
    {"<DataHoraCancelamento>", "<InfConfirmacaoCancelamento><Sucesso>true</Sucesso><DataHora>"},
    {"</DataHoraCancelamento>", "</DataHora></InfConfirmacaoCancelamento>"}};

// For the DSF and São Paulo models, whose error codes are numbers.
inline const Edits kNumericCodes = {{"<Codigo>E", "<Codigo>1"}};
inline constexpr char kNumberedError[] = "<Erro><Codigo>{{$error}}</Codigo><Descricao>{{$reason}}</Descricao></Erro>";

inline std::string Tempuri(const std::string& action) { return "http://tempuri.org/" + action; }

// `schema` is the provider's own, or else that of the model that it follows.
inline Dialect Abrasf201(Operation send, const char* schema = "ABRASF22/nfse_v2_01.xsd") {
  Dialect dialect{.model = Model::kAbrasf2, .schema = schema, .send = std::move(send), .cancel = {.signatures = 1}};
  // The simulated answers are those of 2.02, which lets a synchronous send return several notes.
  for (Operation* operation : {&dialect.send, &dialect.batch, &dialect.by_rps, &dialect.by_number, &dialect.cancel}) {
    operation->answer_schema = Abrasf2().schema;
  }
  return dialect;
}

// A service with the schema and the SOAP actions of 2.02, whose send is `operation`.
inline Journey Abrasf202(const char* provider, const std::string& operation, int signatures = 3) {
  Journey journey{.provider = provider, .synchronous = operation != "RecepcionarLoteRps", .service = Abrasf2()};
  journey.service.send = {.action = "http://nfse.abrasf.org.br/" + operation, .signatures = signatures};
  journey.service.cancel = {.signatures = 1};
  return journey;
}

// For the 2.x services that publish only a WSDL, the national schema stands in.
inline Dialect Abrasf2WithoutSchema(const char* root, const std::string& action, int signatures) {
  return {.model = Model::kAbrasf2,
          .schema = "ABRASF22/nfse_v2_02.xsd",
          .send = {.root = root, .action = action, .signatures = signatures},
          .cancel = {.signatures = 1},
          .others = {{.root = "SubstituirNfseEnvio",
                      .answer_schema = "",
                      .answer = "<SubstituirNfseResposta><RetSubstituicao/></SubstituirNfseResposta>"}}};
}

}  // namespace test
