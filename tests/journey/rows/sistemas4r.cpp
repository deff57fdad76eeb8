/*
 * Builds one synchronous row whose requests and answers are edited to fit a schema that they do
 * not meet as they stand.
 */
#include "tests/journey/rows/row.h"

namespace test {
namespace {

// The published schema demands signatures, which the commands do not make.
Journey Sistemas4R() {
  const std::string signature =
      R"(<Signature xmlns="http://www.w3.org/2000/09/xmldsig#"><SignedInfo><CanonicalizationMethod Algorithm="c"/>)"
      R"(<SignatureMethod Algorithm="s"/><Reference><DigestMethod Algorithm="d"/><DigestValue/></Reference>)"
      "</SignedInfo><SignatureValue/></Signature>";
  // Pairs an end tag with itself plus the stub signature, so `</LoteRps>` becomes
  // `</LoteRps><Signature ...` and the stub follows the element it belongs to.
  const auto sign = [&](const std::string& end_tag) { return std::pair{end_tag, end_tag + signature}; };
  const Edits signatures = {sign("</InfDeclaracaoPrestacaoServico>"), sign("</LoteRps>"),
                            sign("</InfPedidoCancelamento>")};
  // Answers need the stubs and three further edits that work as a set. The first opens a comment
  // at `<PrestadorServico>`, the second closes it after RazaoSocial and opens
  // EnderecoPrestadorServico, and the third closes that element. Dropping one leaves an open
  // comment or unbalanced tags. "Praça" ties the second edit to the address that begins with that
  // word.
  Edits answers = signatures;
  answers.insert(answers.end(),
                 {{"<PrestadorServico>", "<!--"},
                  {"</RazaoSocial><Endereco><Endereco>Praça", "--><EnderecoPrestadorServico><Endereco>Praça"},
                  {"</Endereco></PrestadorServico>", "</EnderecoPrestadorServico>"}});
  return {.provider = "SISTEMAS4R",
          .synchronous = true,
          .service = {.model = Model::kAbrasf2,
                      .schema = "SISTEMAS4R/nfsev20.xsd",
                      .before_validation = signatures,
                      .send = {.root = "EnviarLoteRpsSincronoEnvio",
                               .action = "Abrasf2action/ARECEPCIONARLOTERPSSINCRONO.Execute"},
                      .by_rps = {.action = "Abrasf2action/ACONSULTARNFSEPORRPS.Execute"},
                      .cancel = {.action = "Abrasf2action/ACANCELARNFSE.Execute"},
                      .answer_edits = answers},
          .printed = {"{{$number}}", "{{$taker}}", kIssuerInDatabase, "Praça da Matriz"}};
}

const Row kSistemas4R{Sistemas4R()};

}  // namespace
}  // namespace test
