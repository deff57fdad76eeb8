#include "tests/journey/rows/common.h"

namespace test {
namespace {

// `note` is how a batch's result gives each note.
Journey Infisc(const std::string& name, const std::string& city, const std::string& tx2, const std::string& schema,
               const std::string& note) {
  const std::string result =
      "<resultadoLote><sit>100</sit>{{#notes}}<NFS-e>" + note + "</NFS-e>{{/notes}}</resultadoLote>";
  const std::string number = "=substring(//chvAcessoNFS-e, 22, 9)";
  const auto own = [](const char* root, std::optional<std::string> own_schema) {
    return Operation{
        .root = root, .action = "", .schema = std::move(own_schema), .answer = "<retorno><sit>100</sit></retorno>"};
  };
  return {
      .provider = "INFISC",
      .name = name,
      .city = city,
      .tx2 = tx2,
      .extras = "MotivoCancelamento=1",
      .service =
          {.schema = schema,
           .check_answers = false,
           .rps = {.record = "NFS-e",
                   .number = "nNFS-e",
                   .series = "serie",
                   .taker = "TomS/xNome",
                   .amount = "total/vServ"},
           .send = {.root = "envioLote",
                    .action = "",
                    .signatures = 1,
                    .answer = "<confirmaLote><cLote>{{$protocol}}</cLote><sit>100</sit></confirmaLote>"},
           .batch = {.root = "pedidoStatusLote", .key = "cLote", .action = "", .signatures = 1, .answer = result},
           .by_number =
               {.root = "pedidoNFSe|pedidoLoteNFSe", .key = number, .action = "", .signatures = 1, .answer = result},
           // Only this version's schema has the cancellation under that name.
           .cancel = {.root = "pedCancelaNFSe",
                      .key = number,
                      .action = "",
                      .signatures = 1,
                      .schema = "INFISC/NFSe-Infisc-SapucaiaDoSul_RS_v1.xsd",
                      .answer = "<resCancelaNFSe><sit>100</sit></resCancelaNFSe>",
                      .rejection = "<resCancelaNFSe><sit>200</sit><mot>{{$reason}}</mot></resCancelaNFSe>"},
           .others = {own("pedConsultaTrans", {}), own("pedidoLoteNFSePNG", {}), own("solicitacaoInutilizacao", "")},
           .rejection = "<retorno><sit>200</sit><motivos><mot>{{$reason}}</mot></motivos></retorno>",
           .form = Form::kEscaped,
           .wrapper = kReturnWrapper,
           .inner_declaration = true},
      .cancel_key = "{{refNF}}",
      .printed = {"{{$number}}", "{{$taker}}", "{{xNome}}", "{{xServ}}"},
      .verification_code = "{{refNF}}",
      .refuses_consultation = "não é suportada para cidades do padrão INFISC",
  };
}

const Row kInfisc{Infisc("INFISC", "CAMPOBOM", "INFISC.tx2", "INFISC/NFSe-Infisc-v1.xsd", "{{*}}")};
const Row kInfiscByKey{Infisc("INFISC_by_key", "SAPUCAIADOSULRS", "INFISC-SAPUCAIADOSULRS.tx2",
                              "INFISC/NFSe-Infisc-SapucaiaDoSul_RS_v1.xsd",
                              "<chvAcessoNFS-e>{{refNF}}</chvAcessoNFS-e><sit>100</sit>")};

}  // namespace
}  // namespace test
