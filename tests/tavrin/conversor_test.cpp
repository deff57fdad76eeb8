/*
 * Drives the TX2 and CSV conversions from outside, against a simulated host for the provider
 * ABRASF22. Every test starts from the fixture, which loads the configuration before the converter
 * is used.
 */
#include <gmock/gmock.h>

#include "Base/zunNFSeException.h"
#include "Componente/zunNFSe.h"
#include "tavrin/zunTavrin.h"
#include "tests/host/host.h"
#include "tests/support/raises.h"

namespace nfse {
namespace {

using testing::HasSubstr;

class Conversor : public testing::Test {
 protected:
  Conversor() { nfse_.LoadConfig(""); }

  // The order of these members counts: the host must exist before the component loads its
  // configuration, and the converter refers to the component, so it is built last and destroyed
  // first.
  test::Host host_{{.provider = "ABRASF22", .dialect = test::Abrasf2()}};
  TzunNFSe nfse_;
  TzunTavrin conversor_{nfse_};
};

TEST_F(Conversor, MakesTheBatchThatTheParametersAskFor) {
  EXPECT_THAT(conversor_.GerarXmlDoTx2(test::SourcePath("examples/tx2/ABRASF22.tx2"), ""),
              HasSubstr("<EnviarLoteRpsEnvio"));
  // The same provider makes a different request when the parameters ask for synchronous sending.
  EXPECT_THAT(conversor_.GerarXmlDoTx2(test::SourcePath("examples/tx2/ABRASF22-sincrono.tx2"), ";EnvioSincrono=true"),
              HasSubstr("<GerarNfseEnvio"));
}

TEST_F(Conversor, WritesCsv) {
  const auto nota = [](const std::string& numero) {
    return "<CompNfse><Nfse><InfNfse><Numero>" + numero + "</Numero></InfNfse></Nfse></CompNfse>";
  };
  // Each note gives one row ending in CR LF, with absent fields left empty.
  EXPECT_THAT(conversor_.RetornoLoteParaCsv("<R>" + nota("7") + nota("8") + "</R>"),
              testing::EndsWith(";Tipo\r\nSUCESSO;;;;;;7;;;AUTORIZADA;;;\r\nSUCESSO;;;;;;8;;;AUTORIZADA;;;\r\n"));
  EXPECT_THAT(conversor_.RetornoConsultaRpsParaCsv(nota("7")), HasSubstr("\r\nSUCESSO;;;;;;7;"));
  // A field with a semicolon or quotes is quoted and its inner quotes are doubled. The missing
  // protocol still leaves its separator.
  EXPECT_EQ(conversor_.RetornoEnvioParaCsv("<MensagemRetorno><Mensagem>a;\"b\"</Mensagem></MensagemRetorno>"),
            "Status;Motivo;Protocolo\r\nERRO;\"a;\"\"b\"\"\";\r\n");
}

TEST_F(Conversor, ReportsAMissingMap) {
  // The backslash must work as a separator here: the message names the path with a slash.
  conversor_.DiretorioScripts = "Nenhum\\";
  EXPECT_THAT([&] { conversor_.RetornoLote(""); }, test::Raises<EzunNFSeFileNotFoundException>("ABRASF22/Retorno.ini"));
}

}  // namespace
}  // namespace nfse
