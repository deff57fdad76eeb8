#include "tests/journey/rows/row.h"

namespace test {
namespace {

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

}  // namespace
}  // namespace test
