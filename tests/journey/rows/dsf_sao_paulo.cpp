// DSF, São Paulo and Blumenau.
#include <fmt/core.h>

#include "tests/journey/rows/row.h"

namespace test {
namespace {

// These services have numeric error codes.
const Edits kNumericCodes = {{"<Codigo>E", "<Codigo>1"}};
constexpr char kError[] = "<Erro><Codigo>{{$error}}</Codigo><Descricao>{{$reason}}</Descricao></Erro>";

// One message serves both outcomes. The header is the issuer, with `before` and `after` around its CNPJ.
Operation DsfOperation(Operation operation, const std::string& answer_root, const std::string& before,
                       const std::string& after, const std::string& content) {
  const auto message = [&](bool success, const std::string& body) {
    return fmt::format(
        R"(<ns1:{0} xmlns:ns1="http://localhost:8080/WsNFe2/lote"><Cabecalho><CodCidade>6291</CodCidade>{1})"
        "<CPFCNPJRemetente>11222333000181</CPFCNPJRemetente>{2}</Cabecalho>{3}</ns1:{0}>",
        answer_root, fmt::format(fmt::runtime(before), success, success ? "{{$protocol}}" : "0"), after, body);
  };
  operation.action = "";
  operation.schema = "DSF/" + operation.root + ".xsd";
  operation.answer_schema = "DSF/" + answer_root + ".xsd";
  operation.answer = message(true, content);
  operation.rejection = message(false, fmt::format("<Erros>{}</Erros>", kError));
  return operation;
}

Dialect Dsf(bool synchronous) {
  const std::string batch = "<Sucesso>{}</Sucesso><NumeroLote>{}</NumeroLote>";
  const std::string version = "<Versao>1</Versao>";
  const std::string totals =
      "<DataEnvioLote>{{$today}}T10:00:00</DataEnvioLote><QtdNotasProcessadas>1</QtdNotasProcessadas>"
      "<TempoProcessamento>1</TempoProcessamento><ValorTotalServicos>0</ValorTotalServicos>"
      "<ValorTotalDeducoes>0</ValorTotalDeducoes>" +
      version;
  const auto consultation = [&](const std::string& key) {
    return DsfOperation({.root = "ReqConsultaNFSeRPS", .when = key, .key = key, .signatures = 1},
                        "RetornoConsultaNFSeRPS", "", "<transacao>true</transacao>" + version,
                        "<NotasConsultadas><Nota><NumeroNota>{{$number}}</NumeroNota>"
                        "<DataProcessamento>{{$issued}}</DataProcessamento>"
                        "<CodigoVerificacao>{{$code}}</CodigoVerificacao>{{*}}</Nota></NotasConsultadas>");
  };
  const std::string issuer = "<InscricaoPrestador>123456</InscricaoPrestador>";
  const std::string note =
      issuer + "<NumeroNFe>{{$number}}</NumeroNFe><CodigoVerificacao>{{$code}}</CodigoVerificacao>";
  const std::string name = "<RazaoSocialPrestador>{{RazaoSocialPrestador}}</RazaoSocialPrestador>";
  const std::string rps =
      "<SerieRPS>NF</SerieRPS><NumeroRPS>{{$rps}}</NumeroRPS><DataEmissaoRPS>{{DataEmissaoRPS}}</DataEmissaoRPS>" +
      name;
  const std::string keys = "<ChavesNFSeRPS><ChaveNFSeRPS><ChaveNFe>" + note + name + "</ChaveNFe><ChaveRPS>" + issuer +
                           rps + "</ChaveRPS></ChaveNFSeRPS></ChavesNFSeRPS>";
  return {
      .rps = {.record = "RPS",
              .number = "NumeroRPS",
              .series = "SerieRPS",
              .taker = "RazaoSocialTomador",
              .amount = "=sum(.//Item/ValorTotal)"},
      .send = DsfOperation({.root = "ReqEnvioLoteRPS", .signatures = 1}, "RetornoEnvioLoteRPS", batch,
                           totals + (synchronous ? "<Assincrono>N</Assincrono>" : "<Assincrono>S</Assincrono>"),
                           synchronous ? keys : ""),
      .batch = DsfOperation({.root = "ReqConsultaLote", .key = "NumeroLote"}, "RetornoConsultaLote", batch,
                            "<RazaoSocialRemetente/>" + totals,
                            "<ListaNFSe>{{#notes}}<ConsultaNFSe>" + note + rps +
                                "<TipoRecolhimento>A</TipoRecolhimento><ValorTotal>{{$amount}}</ValorTotal>"
                                "<Aliquota>5</Aliquota></ConsultaNFSe>{{/notes}}</ListaNFSe>"),
      .by_rps = consultation("NumeroRPS"),
      .by_number = consultation("NumeroNota"),
      .cancel =
          DsfOperation({.root = "ReqCancelamentoNFSe", .key = "NumeroNota", .signatures = 1}, "RetornoCancelamentoNFSe",
                       "<Sucesso>{}</Sucesso>", version, "<NotasCanceladas><Nota>{{*Nota}}</Nota></NotasCanceladas>"),
      .others = {{.root = "ReqConsultaNotas", .signatures = 1, .schema = "DSF/ReqConsultaNotas.xsd", .answer = "<R/>"},
                 {.root = "ConsultaSeqRps", .signatures = 0, .schema = "DSF/ConsultaSeqRps.xsd", .answer = "<R/>"}},
      .answer_edits = kNumericCodes,
      .inner_declaration = true,
  };
}

const std::vector<std::string> kPrintedByDsf = {"{{$number}}", "{{$taker}}", "{{RazaoSocialPrestador}}",
                                                "{{CPFCNPJRemetente}}", "{{DiscriminacaoServico}}"};

const Row kDsf{{
    .provider = "DSF",
    .city = "CAMPINAS",
    .extras = "ConsultaCompleta=true",
    .service = Dsf(false),
    .printed = kPrintedByDsf,
}};

const Row kDsfSummaries{{
    .provider = "DSF",
    .name = "DSF_summaries",
    .city = "CAMPINAS",
    .service = Dsf(false),
    .printed = kPrintedByDsf,
    .refuses_printing = "com retorno de Consulta de Lote",
    .prints_once_consulted = true,
}};

const Row kDsfSync{{
    .provider = "DSF",
    .city = "CAMPINAS",
    .synchronous = true,
    .service = Dsf(true),
    .printed = kPrintedByDsf,
    .refuses_printing = "com retorno do Envio",
    .prints_once_consulted = true,
}};

// The São Paulo model, in the namespace `uri`. Only São Paulo's own schemas are published.
Dialect SaoPauloModel(const std::string& uri, bool published) {
  const auto schema = [&](const std::string& root) { return published ? "SaoPaulo/" + root + "_v01.xsd" : ""; };
  const auto operation = [&](const std::string& root, const std::string& key, const std::string& action,
                             const std::string& answer_root, const std::string& header, const std::string& content) {
    const auto message = [&](bool success, const std::string& more, const std::string& body) {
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
                     .rejection = message(false, "", kError)};
  };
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
  const std::string batch =
      "<InformacoesLote><NumeroLote>{{$protocol}}</NumeroLote><InscricaoPrestador>12345678</InscricaoPrestador>"
      "<CPFCNPJRemetente>{{*CPFCNPJRemetente}}</CPFCNPJRemetente><DataEnvioLote>{{$issued}}</DataEnvioLote>"
      "<QtdNotasProcessadas>{{$count}}</QtdNotasProcessadas><TempoProcessamento>1</TempoProcessamento>"
      "<ValorTotalServicos>0</ValorTotalServicos></InformacoesLote>";
  const auto other = [&](const std::string& root) {
    return Operation{.root = root, .signatures = 1, .schema = schema(root), .answer = "<R/>"};
  };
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

const Row kSaoPaulo{{
    .provider = "SaoPaulo",
    .config = {{"InscricaoMunicipal", "12345678"}},
    .service = SaoPauloModel("http://www.prefeitura.sp.gov.br/nfe", true),
    // The simulated note leaves the taker's document out, so that it comes from the RPS that was sent.
    .printed = {"{{$number}}", "{{$taker}}", "{{$provider}}", "{{CPFCNPJTomador}}"},
}};

const Row kBlumenau{{
    .provider = "BLUMENAU",
    .service = SaoPauloModel("http://nfse.blumenau.sc.gov.br", false),
}};

}  // namespace
}  // namespace test
