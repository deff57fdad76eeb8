/*
 * Defines one row on the first national schema whose answers are edited to carry a success message
 * beside the protocol and an extra element in the confirmation of a cancellation.
 */
#include "tests/journey/rows/common.h"

namespace test {
namespace {

// The uuid stands both inside the certificate in the extras and in the secrets, so a change to one
// must be made in the other.
const Row kAuad{{
    .provider = "AUAD",
    .extras = "Certificado=<certificado><nome>Empresa</nome><cpfCnpj>11222333000181</cpfCnpj>"
              "<inscricaoMunicipal>123456</inscricaoMunicipal><uuid>7f3a-c0de</uuid></certificado>",
    .secrets = {"7f3a-c0de"},
    .service = {.schema = "ABRASF/nfse.xsd",
                .check_answers = false,
                .answer_edits = {{"</Protocolo>",
                                  "</Protocolo><ListaMensagemRetorno><MensagemRetorno><Codigo>ARQUIVO ENVIADO COM "
                                  "SUCESSO</Codigo></MensagemRetorno></ListaMensagemRetorno>"},
                                 {"</Confirmacao>", "<InfConfirmacaoCancelamento/></Confirmacao>"}}},
    .refuses_batch = kUnsupported,
}};

}  // namespace
}  // namespace test
