#include "tests/journey/rows/row.h"

namespace test {
namespace {

Journey Equiplano() {
  const std::string notes = R"({{#notes}}<nfse>
      <nrNfse>{{$number}}</nrNfse><cdVerificacao>{{$code}}</cdVerificacao><dtEmissaoNfs>{{$issued}}</dtEmissaoNfs>
      <nrRps>{{$rps}}</nrRps><nrEmissorRps>{{$series}}</nrEmissorRps>
      {{#cancelled}}<cancelamento><dtCancelamento>{{$cancelled}}</dtCancelamento></cancelamento>{{/cancelled}}
      </nfse>{{/notes}})";
  const auto answer = [](const std::string& content) { return "<resposta>" + content + "</resposta>"; };
  const auto operation = [&](const std::string& name, const char* key, const std::string& content) {
    return Operation{.root = name + "Envio",
                     .key = key,
                     .action = "urn:equiplano:servicos/" + name,
                     .signatures = 1,
                     .answer = answer(content)};
  };
  return {.provider = "EQUIPLANO",
          .service = {.rps = {"rps", "nrRps", "nrEmissorRps", "nmTomador", "vlServico"},
                      .send = {.root = "enviarLoteRpsEnvio",
                               .action = "urn:equiplano:servicos/envioLoteRPS",
                               .signatures = 1,
                               .answer = answer("<nrLote>{{$protocol}}</nrLote>")},
                      .situation = operation("esConsultarSituacaoLoteRps", "nrLoteRps", "<situacao>4</situacao>"),
                      .batch = operation("esConsultarLoteRps", "nrLoteRps", notes),
                      .by_rps = operation("esConsultarNfsePorRps", "nrRps", notes),
                      .by_number = operation("esConsultarNfse", "nrNfse", notes),
                      .cancel = operation("esCancelarNfse", "nrNfse", "<sucesso>true</sucesso>"),
                      .rejection = answer(R"(<sucesso>false</sucesso><mensagemRetorno><listaErros><erro>
                          <cdMensagem>{{$error}}</cdMensagem><dsMensagem>{{$reason}}</dsMensagem>
                          </erro></listaErros></mensagemRetorno>)")},
          .printed = {"{{$number}}", "{{$taker}}", "{{prestador/nrCnpj}}", "{{dsDiscriminacaoServico}}"}};
}

const Row kEquiplano{Equiplano()};

}  // namespace
}  // namespace test
