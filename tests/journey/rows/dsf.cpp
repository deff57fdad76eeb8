#include <fmt/core.h>

#include "tests/journey/rows/common.h"

namespace test {
namespace {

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
  operation.rejection = message(false, fmt::format("<Erros>{}</Erros>", kNumberedError));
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

}  // namespace
}  // namespace test
