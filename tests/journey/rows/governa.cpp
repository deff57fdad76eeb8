#include "tests/journey/rows/row.h"

namespace test {
namespace {

Journey Governa() {
  const auto result = [](const std::string& flag, const std::string& text, const std::string& more = "") {
    return "<tcRetorno><tsFlgRet>" + flag + "</tsFlgRet><tsDesOco>" + text + "</tsDesOco>" + more + "</tcRetorno>";
  };
  const std::string note =
      "<tsNumNot>{{$number}}</tsNumNot><tsNumRps>{{$rps}}</tsNumRps><tsCodVer>{{tsCodVer}}</tsCodVer>"
      "<tsDatEms>{{$today}}</tsDatEms>";
  return {.provider = "Governa",
          .name = "Governa",
          .synchronous = true,
          .extras = "ChaveAcesso=s3gr&do<",
          .service = {.rps = {"tcInfRps", "tsNumRps", "tsCodVer", "tsNomTom", "tsVlrSer"},
                      .send = {.root = "tcLoteRps", .answer = result("V", "RPS Importado com sucesso.", note)},
                      .by_rps = {.root = "tcConsultaRps",
                                 .key = "tsNumRPS",
                                 .answer = "<tcInfRetConsultaRPS>" + note + "</tcInfRetConsultaRPS>"},
                      .cancel = {.root = "tcCancelamento",
                                 .key = "tsNumNot",
                                 .answer = result("V", "Nota Fiscal cancelada com sucesso.")},
                      .rejection = result("F", "{{$reason}}")},
          .cancel_key = "{{$number}}_{{tsCodVer}}",
          .printed = {"{{$number}}", "{{$taker}}", "{{tsCodCadBic}}", "{{tsDesSer}}", kIssuerInDatabase},
          .verification_code = "{{tsCodVer}}"};
}

const Row kGoverna{Governa()};

}  // namespace
}  // namespace test
