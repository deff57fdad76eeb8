// The providers that take a password, or nothing, in place of a signed batch.
#include <fmt/core.h>

#include "tests/journey/rows/row.h"

namespace test {
namespace {

constexpr char kLogin[] = "login=empresa;senha=s3<gr&do";
constexpr char kUnsupported[] = "Essa operação não é suportada para esta cidade.";
constexpr char kAbrasf22[] = "ABRASF22/nfse_v2_02.xsd";

Journey Saatri(bool synchronous) {
  return {.provider = "SAATRI",
          .synchronous = synchronous,
          .extras = kLogin,
          .service = {.model = Model::kAbrasf2,
                      .schema = kAbrasf22,
                      .send = {.root = synchronous ? "GerarNfseEnvio" : "EnviarLoteRpsEnvio",
                               .action = synchronous ? "http://nfse.abrasf.org.br/GerarNfse"
                                                     : "http://nfse.abrasf.org.br/RecepcionarLoteRps"},
                      .by_number = {.action = "http://nfse.abrasf.org.br/ConsultarNfseServicoPrestado"}}};
}

const Row kSaatri{Saatri(false)};
const Row kSaatriSync{Saatri(true)};

const Row kIssSimples{{
    .provider = "ISSSIMPLES",
    .synchronous = true,
    .extras = kLogin,
    .service = {.send = {.action = "http://nfse.abrasf.org.br/RecepcionarLoteRps",
                         .answer = R"(<ListaRps>{{#notes}}<Rps><InfRps>{{*}}</InfRps><Nfse><InfNfse>
                             <Numero>{{$number}}</Numero><CodigoVerificacao>{{$code}}</CodigoVerificacao>
                             <DataEmissao>{{$issued}}</DataEmissao></InfNfse></Nfse></Rps>{{/notes}}</ListaRps>)"}},
    .printed = {"{{$number}}", "{{$taker}}", kIssuerInDatabase, "Rua A, 1 Sala 2"},
    .refuses_consultation = kUnsupported,
    .refuses_cancellation = kUnsupported,
}};

Journey IssDigital(bool synchronous) {
  const std::string credentials = "<Senha>s3&lt;gr&amp;do</Senha><FraseSecreta>abre-te</FraseSecreta>";
  return {.provider = "ISSDIGITAL",
          .synchronous = synchronous,
          .extras = "Senha=s3<gr&do;FraseSecreta=abre-te",
          .secrets = {"abre-te"},
          .service = {.model = Model::kAbrasf2,
                      .schema = kAbrasf22,
                      .check_answers = false,
                      .before_validation = {{credentials, ""}, {"<Producao>1</Producao>", ""}},
                      .send = {.action = fmt::format("urn:uWebServiceIssDigitalIntf-IuWebServiceIssDigital#{}",
                                                     synchronous ? "GerarNfse" : "RecepcionarLoteRps")},
                      .answer_edits = {{"<MensagemRetorno>", ""}, {"</MensagemRetorno>", ""}}}};
}

const Row kIssDigital{IssDigital(false)};
const Row kIssDigitalSync{IssDigital(true)};

std::string ActconAction(const char* operation) {
  return fmt::format("http://nfevaladares.portalfacil.com.br/nfseserv/webservice/servicos#{}", operation);
}

// The published schema is that of the homologation environment.
const Row kActcon{{
    .provider = "Actcon",
    .city = "GOVERNADORVALADARESMG",
    .synchronous = true,
    .service = {.model = Model::kAbrasf2,
                .schema = "Actcon/nfse_v201.xsd",
                .before_validation = {{"/nfseserv/", "/homologacao/"}},
                .send = {.root = "EnviarLoteRpsSincronoEnvio", .action = ActconAction("RecepcionarLoteRpsSincrono")},
                .by_rps = {.action = ActconAction("ConsultarNfsePorRps")},
                .by_number = {.action = ActconAction("ConsultarNfsePorFaixa")},
                .cancel = {.action = ActconAction("CancelarNfse"), .signatures = 1},
                .answer_namespace = "http://nfevaladares.portalfacil.com.br/homologacao/schema/nfse_v201.xsd"},
}};

const Row kIssWeb{{
    .provider = "ISSWEB",
    .synchronous = true,
    .extras = "Senha=s3<gr&do;ChavePrivada=pr1v&da;CodigoVerificacao=VERI7001",
    .service = {.model = Model::kAbrasf2,
                .send = {.root = "GerarNfseEnvio", .action = "http://nfse.abrasf.org.br/GerarNfse"}},
}};

// The published schema demands signatures, which the commands do not make.
Journey Sistemas4R() {
  const std::string signature =
      R"(<Signature xmlns="http://www.w3.org/2000/09/xmldsig#"><SignedInfo><CanonicalizationMethod Algorithm="c"/>)"
      R"(<SignatureMethod Algorithm="s"/><Reference><DigestMethod Algorithm="d"/><DigestValue/></Reference>)"
      "</SignedInfo><SignatureValue/></Signature>";
  const auto sign = [&](const std::string& end_tag) { return std::pair{end_tag, end_tag + signature}; };
  const Edits signatures = {sign("</InfDeclaracaoPrestacaoServico>"), sign("</LoteRps>"),
                            sign("</InfPedidoCancelamento>")};
  Edits answers = signatures;
  answers.insert(answers.end(),
                 {{"<PrestadorServico>", "<!--"},
                  {"</RazaoSocial><Endereco><Endereco>Praça", "--><EnderecoPrestadorServico><Endereco>Praça"},
                  {"</Endereco></PrestadorServico>", "</EnderecoPrestadorServico>"}});
  return {.provider = "SISTEMAS4R",
          .synchronous = true,
          .service = {.model = Model::kAbrasf2,
                      .schema = "SISTEMAS4R/nfsev20.xsd",
                      .before_validation = signatures,
                      .send = {.root = "EnviarLoteRpsSincronoEnvio",
                               .action = "Abrasf2action/ARECEPCIONARLOTERPSSINCRONO.Execute"},
                      .by_rps = {.action = "Abrasf2action/ACONSULTARNFSEPORRPS.Execute"},
                      .cancel = {.action = "Abrasf2action/ACANCELARNFSE.Execute"},
                      .answer_edits = answers},
          .printed = {"{{$number}}", "{{$taker}}", kIssuerInDatabase, "Praça da Matriz"}};
}

const Row kSistemas4R{Sistemas4R()};

const Row kMakerPlanet{{
    .provider = "MAKERPLANET",
    .synchronous = true,
    .extras = kLogin,
    .service = {.rps = {.record = "Nome",
                        .number = "=substring-before(substring-after(substring-after(., '|'), '|'), '|')",
                        .series = "='NF'"},
                .send = {.root = "Wsinserirnota",
                         .answer = "<WsinserirnotaReturn>{{$number}}|{{$code}}|1</WsinserirnotaReturn>",
                         .rejection = "<WsinserirnotaReturn>{{$reason}}|0</WsinserirnotaReturn>"},
                .cancel = {.root = "Wscancelarnota",
                           .key = "Numero",
                           .answer = "<WscancelarnotaReturn>{{$number}}|1</WscancelarnotaReturn>",
                           .rejection = "<WscancelarnotaReturn>{{$reason}}|0</WscancelarnotaReturn>"},
                .others = {{.root = "Wsimpnota",
                            .answer = "<WsimpnotaReturn>1|{{$url}}/notas/{{$number}}.PDF|1.PDF</WsimpnotaReturn>"}},
                .wrapper = "<Response>%s</Response>"},
    .cancel_key = "{{$number}}_{{$code}}",
    .refuses_printing = "utilize o comando auxiliar ImprimirNFSe",
}};

constexpr char kSaturnoNotes[] = R"(<notas>{{#notes}}<nota><numero>{{$number}}</numero>
    <codigoVerificacao>{{$code}}</codigoVerificacao><dataEmissao>{{$issued}}</dataEmissao>
    <numeroRps>{{$rps}}</numeroRps><url>{{$url}}/nota?n={{$number}}&amp;v={{$code}}</url></nota>{{/notes}}</notas>)";

const Row kSaturno{{
    .provider = "Saturno",
    .synchronous = true,
    .extras = kLogin,
    .service = {.rps = {.record = "GerarNfse", .number = "numeroRps", .series = "serieRps"},
                .send = {.root = "GerarNfse", .action = "urn:Saturno/GerarNfse", .answer = kSaturnoNotes},
                .by_number = {.root = "ConsultarNfse", .answer = kSaturnoNotes},
                .rejection = "<notas><nota><codigo>{{$error}}</codigo><mensagem>{{$reason}}</mensagem></nota></notas>",
                .form = Form::kEscaped},
    .refuses_printing = "utilize o comando auxiliar ObterLinkImpressaoNfse",
    .refuses_consultation = kUnsupported,
    .refuses_cancellation = kUnsupported,
}};

}  // namespace
}  // namespace test
