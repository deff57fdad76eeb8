#include "tests/journey/rows/row.h"

namespace test {
namespace {

Journey El() {
  const auto operation =
      [](const char* root, const char* key, const std::string& element) {
        return Operation{.root = root, .key = key, .action = "", .answer = "<return>{{#notes}}<" + element + R"(>
        <numero>{{$number}}</numero><codigoVerificacao>{{$code}}</codigoVerificacao>
        <dataEmissao>{{$issued}}</dataEmissao><rpsNumero>{{$rps}}</rpsNumero>
        {{#cancelled}}<situacao>C</situacao>{{/cancelled}}</)" + element + ">{{/notes}}</return>"};
      };
  return {.provider = "El",
          .extras = "Senha=s3gr&do<",
          .service = {.rps = {.record = "Rps", .taker = "DadosTomador/RazaoSocial"},
                      .send = {.root = "LoteRps",
                               .action = "",
                               .schema = "El/el-nfse.xsd",
                               .answer = "<return><numeroProtocolo>{{$protocol}}</numeroProtocolo></return>"},
                      .situation = {.key = "numeroProtocolo",
                                    .answer = "<return><situacaoLoteRps>4</situacaoLoteRps></return>"},
                      .batch = operation("ConsultarLoteRpsEnvio", "numeroProtocolo", "notasFiscais"),
                      .by_rps = operation("ConsultarNfseRpsEnvio", "identificacaoRps", "nfeRpsNotaFiscal"),
                      .by_number = operation("ConsultarNfseEnvio", "numeroNfse", "notasFiscais"),
                      .cancel = operation("CancelarNfseEnvio", "numeroNfse", "nfeRpsNotaFiscal"),
                      .rejection = "<return><mensagens>{{$error}} - {{$reason}}</mensagens></return>",
                      .form = Form::kInline,
                      .wrapper = "%s"},
          .printed = {"{{$number}}", "{{$taker}}", "{{DadosPrestador/RazaoSocial}}", "{{Servico/Descricao}}"}};
}

const Row kEl{El()};

}  // namespace
}  // namespace test
