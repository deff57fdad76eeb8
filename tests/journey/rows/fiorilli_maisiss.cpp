// Fiorilli and DEVEL, and the four providers that build their requests from fragments.
#include "tests/journey/rows/row.h"

namespace test {
namespace {

// `schema` is the provider's own, or else that of the model that it follows.
Dialect Abrasf201(Operation send, const char* schema = "ABRASF22/nfse_v2_01.xsd") {
  Dialect dialect{.model = Model::kAbrasf2, .schema = schema, .send = std::move(send), .cancel = {.signatures = 1}};
  // The simulated answers are those of 2.02, which lets a synchronous send return several notes.
  for (Operation* operation : {&dialect.send, &dialect.batch, &dialect.by_rps, &dialect.by_number, &dialect.cancel}) {
    operation->answer_schema = Abrasf2().schema;
  }
  return dialect;
}

Journey Fiorilli(bool synchronous, const char* root) {
  return {.provider = "Fiorilli",
          .synchronous = synchronous,
          .extras = "Login=empresa;Senha=s3gr&do<",
          .service = Abrasf201({.root = root, .signatures = 3}, "Fiorilli/nfse_v201.xsd")};
}

const Row kFiorilli{Fiorilli(false, "EnviarLoteRpsEnvio")};
const Row kFiorilliSync{Fiorilli(true, "EnviarLoteRpsSincronoEnvio")};

const Row kPontaGrossa{{.provider = "PontaGrossa", .service = Abrasf201({.signatures = 3})}};

const Row kPontaGrossaSync{{
    .provider = "PontaGrossa",
    .synchronous = true,
    .service = Abrasf201({.root = "GerarNfseEnvio", .signatures = 1}),
}};

const Row kMaringa{{
    .provider = "Maringa",
    .name = "Maringa",
    .synchronous = true,
    .service = Abrasf201({.root = "EnviarLoteRpsSincronoEnvio", .signatures = 1}),
}};

const Row kGoiania{{
    .provider = "GOIANIA",
    .name = "GOIANIA",
    .synchronous = true,
    .service = Abrasf201({.root = "GerarNfseEnvio", .signatures = 1}),
    .refuses_printing = "impressa no portal da prefeitura",
    .refuses_cancellation = "Operação não suportada para esse município",
}};

Journey MaisIss(bool synchronous) {
  const auto operation = [](const std::string& name, const std::string& key, const std::string& content,
                            const std::string& before_errors = "") {
    const auto answer = [&](const std::string& text) {
      return "<" + name + R"(Resposta xmlns="http://shad.elotech.com.br/schemas/iss/nfse_v1_2.xsd">)" + text + "</" +
             name + "Resposta>";
    };
    return Operation{.root = name + "Envio",
                     .key = key,
                     .signatures = 1,
                     .answer = answer(content),
                     .rejection = answer(before_errors +
                                         "<ListaMensagemRetorno><MensagemRetorno><Codigo>{{$error}}</Codigo>"
                                         "<Mensagem>{{$reason}}</Mensagem></MensagemRetorno></ListaMensagemRetorno>")};
  };
  const std::string key = "<ChaveAcesso>0000000000000000000000000000{{$number}}</ChaveAcesso>";
  const std::string notes = R"({{#notes}}<CompNfse><Nfse><InfNfse>
      <Numero>{{$number}}</Numero><CodigoVerificacao>{{$code}}</CodigoVerificacao><DataEmissao>{{$today}}</DataEmissao>
      <ValoresNfse><ValorLiquidoNfse>{{$amount}}</ValorLiquidoNfse></ValoresNfse>
      <OrgaoGerador><CodigoMunicipio>4120804</CodigoMunicipio><Uf>PR</Uf></OrgaoGerador>
      <DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico>{{*}}</InfDeclaracaoPrestacaoServico>
      </DeclaracaoPrestacaoServico>)" +
                            key + R"(</InfNfse></Nfse>
      <Xml>&lt;Nfse>&lt;InfNfse>&lt;Numero>{{$number}}&lt;/Numero>&lt;/InfNfse>&lt;/Nfse></Xml></CompNfse>{{/notes}})";
  const std::string list = "<ListaNfse>" + notes + "</ListaNfse>";
  const auto receipt = [](const std::string& batch) {
    return "<NumeroLote>" + batch + "</NumeroLote><DataRecebimento>{{$today}}</DataRecebimento>";
  };
  return {
      .provider = "MaisISS",
      .synchronous = synchronous,
      .extras = "Senha=s3gr&do<;ChaveAcesso=00112233445566778899aabbccddeeff",
      .service = {.schema = "MaisISS/PQuatroBarrasPR-ELOTECH.wsdl",
                  .send = synchronous ? operation("EnviarLoteRpsSincrono", "", receipt("1") + list, receipt("1"))
                                      : operation("EnviarLoteRps", "", receipt("{{$protocol}}")),
                  .batch = operation("ConsultarLoteRps", "NumeroLote", "<Situacao>3</Situacao>" + list,
                                     "<Situacao>2</Situacao>"),
                  .by_rps = operation("ConsultarNfseRps", "", notes),
                  .by_number =
                      operation("ConsultarNfseFaixa", "", "<ListaConsultaNfse>" + notes + "</ListaConsultaNfse>"),
                  .cancel = operation("CancelarNfse", "InfPedidoCancelamento/Numero",
                                      R"(<tcRetCancelamento><NfseCancelamento><ConfirmacaoCancelamento><Pedido>
                                         <InfPedidoCancelamento><Numero>{{$number}}</Numero>)" +
                                          key + R"(
                                         <CodigoCancelamento>2</CodigoCancelamento></InfPedidoCancelamento></Pedido>
                                         <DataHora>{{$cancelled}}</DataHora>
                                         </ConfirmacaoCancelamento></NfseCancelamento></tcRetCancelamento>)"),
                  .wrapper = "%s"},
      .printed = {"{{$number}}", "{{$taker}}", "{{DadosPrestador/RazaoSocial}}", "{{ItemServico/Descricao}}"},
  };
}

const Row kMaisIss{MaisIss(false)};
const Row kMaisIssSync{MaisIss(true)};

Operation Devel(const std::string& name, int signatures = 0) {
  return {.signatures = signatures,
          .schema = "DEVEL/servico_" + name + "_envio_v03.xsd",
          .answer_schema = "DEVEL/servico_" + name + "_resposta_v03.xsd",
          .answer_namespace = "http://nfe.sjp.pr.gov.br/servico_" + name + "_resposta_v03.xsd"};
}

const Row kDevel{{
    .provider = "DEVEL",
    .service = {.send = Devel("enviar_lote_rps", 1),
                .situation = Devel("consultar_situacao_lote_rps"),
                .batch = Devel("consultar_lote_rps"),
                .by_rps = Devel("consultar_nfse_rps"),
                .by_number = Devel("consultar_nfse"),
                // The published cancellation is of a later version than the one that is sent.
                .cancel = {.signatures = 1,
                           .answer = "<CancelarNfseResposta><Sucesso>true</Sucesso></CancelarNfseResposta>"},
                .types_namespace = "http://nfe.sjp.pr.gov.br/tipos_v03.xsd",
                .answer_edits = {{"T00:00:00</Competencia>", "</Competencia>"}},
                .form = Form::kEscaped},
}};

}  // namespace
}  // namespace test
