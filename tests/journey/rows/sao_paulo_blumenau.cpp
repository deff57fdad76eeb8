/*
 * Builds the rows for São Paulo and Blumenau from one shared dialect. SaoPauloModel takes a
 * namespace and a flag for published schemas, and small lambdas derive from them the schema paths,
 * actions, answers and rejections of the operations. The namespace goes into both the actions and
 * the answers, so a row cannot have the two disagree. The rows then add what is their own, such as
 * São Paulo's configuration and printed texts.
 */
#include <fmt/core.h>

#include "tests/journey/rows/common.h"

namespace test {
namespace {

// The São Paulo model, in the namespace `uri`. Only São Paulo's own schemas are published.
Dialect SaoPauloModel(const std::string& uri, bool published) {
  // With published schemas, "PedidoConsultaLote" gives "SaoPaulo/PedidoConsultaLote_v01.xsd".
  // Otherwise every root gives an empty path, for requests and answers alike.
  const auto schema = [&](const std::string& root) { return published ? "SaoPaulo/" + root + "_v01.xsd" : ""; };
  // `key` fills both `when` and `key`, so the element that selects an operation is also the one
  // that holds the value looked up. `header` ends up inside Cabecalho and `content` after it, in
  // the success answer alone; a rejection has an empty header addition and kNumberedError as its
  // body.
  const auto operation = [&](const std::string& root, const std::string& key, const std::string& action,
                             const std::string& answer_root, const std::string& header, const std::string& content) {
    // fmt prints the bool as `true` or `false`, which is the text Sucesso needs.
    const auto message = [&](bool success, const std::string& more, const std::string& body) {
      // fmt reads placeholders in the format string, not in the arguments. Marks such as
      // `{{$number}}` in `more` and `body` therefore come through with both braces, ready for the
      // later filling. Moved into the format string, they would shrink to single braces.
      return fmt::format(
          R"(<p:{0} xmlns:p="{1}"><Cabecalho Versao="1"><Sucesso>{2}</Sucesso>{3}</Cabecalho>{4}</p:{0}>)", answer_root,
          uri, success, more, body);
    };
    return Operation{.root = root,
                     .when = key,
                     .key = key,
                     .action = uri + "/ws/" + action,
                     .signatures = 1,
                     .schema = schema(root),
                     .answer_schema = schema(answer_root),
                     .answer = message(true, header, content),
                     .rejection = message(false, "", kNumberedError)};
  };
  // StatusNFe is written as N, with a C added for a cancelled note, so a cancelled one first reads
  // NC. The second pair in `answer_edits` turns `<StatusNFe>NC` into `<StatusNFe>C`, while a plain
  // N does not match and stays. Tax rate, ISS value and the provider's address are constants and
  // do not follow the amount sent.
  const std::string notes =
      "{{#notes}}<NFe><ChaveNFe><InscricaoPrestador>{{InscricaoPrestador}}</InscricaoPrestador>"
      "<NumeroNFe>{{$number}}</NumeroNFe><CodigoVerificacao>{{$code}}</CodigoVerificacao></ChaveNFe>"
      "<DataEmissaoNFe>{{$issued}}</DataEmissaoNFe><ChaveRPS>{{*ChaveRPS}}</ChaveRPS><TipoRPS>{{TipoRPS}}</TipoRPS>"
      "<CPFCNPJPrestador><CNPJ>11222333000181</CNPJ></CPFCNPJPrestador>"
      "<RazaoSocialPrestador>{{$provider}}</RazaoSocialPrestador><EnderecoPrestador><TipoLogradouro>R</TipoLogradouro>"
      "<Logradouro>Direita</Logradouro><Cidade>3550308</Cidade><CEP>1002000</CEP></EnderecoPrestador>"
      "<StatusNFe>N{{#cancelled}}C{{/cancelled}}</StatusNFe><TributacaoNFe>T</TributacaoNFe>"
      "<OpcaoSimples>0</OpcaoSimples><ValorServicos>{{$amount}}</ValorServicos>"
      "<CodigoServico>{{CodigoServico}}</CodigoServico><AliquotaServicos>0.05</AliquotaServicos>"
      "<ValorISS>15.02</ValorISS><ValorCredito>0</ValorCredito><ISSRetido>{{ISSRetido}}</ISSRetido>"
      "<RazaoSocialTomador>{{$taker}}</RazaoSocialTomador><Discriminacao>{{Discriminacao}}</Discriminacao>"
      "</NFe>{{/notes}}";
  // Goes into Cabecalho when a batch is sent. NumeroLote carries the protocol, and NumeroLote is
  // also the key by which the batch query asks for the result.
  const std::string batch =
      "<InformacoesLote><NumeroLote>{{$protocol}}</NumeroLote><InscricaoPrestador>12345678</InscricaoPrestador>"
      "<CPFCNPJRemetente>{{*CPFCNPJRemetente}}</CPFCNPJRemetente><DataEnvioLote>{{$issued}}</DataEnvioLote>"
      "<QtdNotasProcessadas>{{$count}}</QtdNotasProcessadas><TempoProcessamento>1</TempoProcessamento>"
      "<ValorTotalServicos>0</ValorTotalServicos></InformacoesLote>";
  // Requests with a schema and a signature but no simulated result: the answer is a bare `<R/>`.
  const auto other = [&](const std::string& root) {
    return Operation{.root = root, .signatures = 1, .schema = schema(root), .answer = "<R/>"};
  };
  // The queries by RPS and by number have the same root, action, schemas and answer. NumeroRPS or
  // NumeroNFe is their one difference, so neither key may appear in the other's request.
  return {
      .rps = {.record = "RPS", .number = "NumeroRPS", .series = "SerieRPS", .taker = "RazaoSocialTomador"},
      .send = operation("PedidoEnvioLoteRPS", "", "envioLoteRPS", "RetornoEnvioLoteRPS", batch, ""),
      .batch = operation("PedidoConsultaLote", "NumeroLote", "consultaLote", "RetornoConsulta", "", notes),
      .by_rps = operation("PedidoConsultaNFe", "NumeroRPS", "consultaNFe", "RetornoConsulta", "", notes),
      .by_number = operation("PedidoConsultaNFe", "NumeroNFe", "consultaNFe", "RetornoConsulta", "", notes),
      .cancel = operation("PedidoCancelamentoNFe", "NumeroNFe", "cancelamentoNFe", "RetornoCancelamentoNFe", "", ""),
      .others = {other("PedidoConsultaNFePeriodo"), other("PedidoInformacoesLote"), other("PedidoConsultaCNPJ")},
      .answer_edits = {kNumericCodes.front(), {"<StatusNFe>NC", "<StatusNFe>C"}},
      .form = Form::kEscaped,
      .inner_declaration = true,
  };
}

// The InscricaoMunicipal set here is the same number that the batch header gives as
// InscricaoPrestador; keep the two equal.
const Row kSaoPaulo{{
    .provider = "SaoPaulo",
    .config = {{"InscricaoMunicipal", "12345678"}},
    .service = SaoPauloModel("http://www.prefeitura.sp.gov.br/nfe", true),
    // The simulated note leaves the taker's document out, so that it comes from the RPS that was sent.
    .printed = {"{{$number}}", "{{$taker}}", "{{$provider}}", "{{CPFCNPJTomador}}"},
}};

// With `published` false the schema paths are empty, including those of the operations in
// `others`.
const Row kBlumenau{{
    .provider = "BLUMENAU",
    .service = SaoPauloModel("http://nfse.blumenau.sc.gov.br", false),
}};

}  // namespace
}  // namespace test
