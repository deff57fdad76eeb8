/*
 * Defines four rows for two providers that share a schema and a service. Csm gives the common
 * journey; SimplissSynchronous changes its send to one that issues a single note, and
 * SimplissPrinted changes that journey again, from a downloaded PDF to a printed page. A change in
 * an earlier function therefore reaches the rows built on it.
 */
#include "tests/journey/rows/common.h"

namespace test {
namespace {

// `service` serves both as the prefix of the actions and as the namespace replaced by `types`
// before validation, so the two uses must stay equal.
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
  // Replaces the whole operation, so the signature that Csm asked for is gone and the count
  // returns to its default. The root is also the record, because the request holds one note
  // instead of a batch.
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
  // Undoes the marker and the download of the journey it starts from and keeps the rest, its send
  // and its refusal of consultation included. The name tells the row from the others of the same
  // provider.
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

}  // namespace
}  // namespace test
