/*
 * Defines one row in which every operation described names its own request schema, through a
 * helper that completes the file name. The answers are not checked against a schema.
 */
#include "tests/journey/rows/row.h"

namespace test {
namespace {

// Expects the middle of the file name in lower case with underscores: "consultar_nfse" gives
// BETHA/servico_consultar_nfse_envio_v01.xsd.
std::string Betha(const std::string& name) { return "BETHA/servico_" + name + "_envio_v01.xsd"; }

// "CompNfse" is matched without brackets, so the edit renames opening and closing tags alike.
const Row kBetha{{
    .provider = "BETHA",
    .city = "CRICIUMA",
    .service = {.check_answers = false,  // Its published answer schemas do not compile.
                .send = {.signatures = 3, .schema = Betha("enviar_lote_rps")},
                .situation = {.schema = Betha("consultar_situacao_lote_rps")},
                .batch = {.schema = Betha("consultar_lote_rps")},
                .by_rps = {.root = "ConsultarNfsePorRpsEnvio", .schema = Betha("consultar_nfse_rps")},
                .by_number = {.schema = Betha("consultar_nfse")},
                .cancel = {.signatures = 1, .schema = Betha("cancelar_nfse")},
                .types_namespace = "",
                .answer_edits = {{"CompNfse", "ComplNfse"}},
                .wrapper = "%s"},
}};

}  // namespace
}  // namespace test
