// What the providers refuse before any exchange, in tables across them.
#include <gmock/gmock.h>

#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using nfse::EzunNFSeCheckParams;
using nfse::EzunNFSeException;
using testing::HasSubstr;
using testing::IsEmpty;

// TIPLAN refuses homologation outright, while GOVBR sends there until its address is emptied and
// then gives the same message. The address, not the environment alone, decides for GOVBR.
TEST(Homologation, IsRefusedWhereThereIsNone) {
  Rig tiplan("TIPLAN");
  // The cancellation key joins number and code, 10 and 2 giving 10_2. A bare 10 has no code to
  // split off, so cancelling with it is refused.
  EXPECT_EQ(tiplan.Run("RetornaChave", {{"NumeroNFSe", "10"}, {"CodigoCancelamento", "2"}}), "10_2");
  EXPECT_THAT([&] { tiplan.proxy.CancelarNota("10", ""); }, Raises("código de cancelamento na chave"));
  tiplan.nfse.SetAmbiente(nfse::akHomologacao);
  EXPECT_THAT([&] { tiplan.Send(); }, Raises<nfse::EzunNFSeProxyException>("Não existem servidores de Homologação"));

  Rig govbr("GOVBR");
  govbr.nfse.SetAmbiente(nfse::akHomologacao);
  EXPECT_EQ(govbr.Send(), "900001");
  govbr.SetServer("NFSe", "");
  EXPECT_THAT([&] { govbr.Send(); }, Raises<nfse::EzunNFSeProxyException>("Não existem servidores de Homologação"));
}

// The two flags are homologation and schema validation. SIL's Enviar shows the order of its
// checks: no Extras are given in either case, but in homologation the missing server is reported
// and only in production the missing credentials. Its ConsultarLote asks for
// InscricaoMunicipalEmissor even in homologation.
TEST(OwnModels, RefusalsSendNothing) {
  const struct {
    const char* row;
    const char* alias;
    bool homologation;
    bool validation;
    const char* message;
  } cases[] = {
      {"SIL", "Enviar_ViaProxy", true, false, "Não existem servidores de Homologação"},
      {"SIL", "ConsultarLote_ViaProxy", true, false, "InscricaoMunicipalEmissor"},
      {"SIL", "ConsultarNota_ViaProxy", true, false, "Não existem servidores de Homologação"},
      {"SIL", "EnviarSincrono_ViaProxy", false, false, "Envio Síncrono de NFS-e não disponível"},
      {"SIL", "Enviar_ViaProxy", false, false, "Extras CpfUsuario e Senha"},
      {"INFISC", "EnviarSincrono_ViaProxy", false, false, "Envio Síncrono de NFS-e não disponível"},
      {"ISSONLINE", "Enviar_ViaProxy", false, true, "validar esquema antes do envio"},
      {"ISSONLINE", "Enviar_ViaProxy", false, false, "Parâmetros Extras para envio:"},
      {"SIGISS", "Enviar_ViaProxy", false, false, "Envio Assíncrono de NFS-e não disponível"},
      {"SIGISS", "EnviarSincrono_ViaProxy", false, false, "senha"},
      {"FGMAISS", "EnviarSincrono_ViaProxy", true, false, "Não existem servidores de Homologação"},
      {"FGMAISS", "CancelarNota_ViaProxy", true, false, "Não existem servidores de Homologação"},
      {"FGMAISS", "ConsultarLote_ViaProxy", false, false, "não é suportada"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(std::string(each.row) + " " + each.alias);
    Rig rig(each.row);
    rig.nfse.SetAmbiente(each.homologation ? nfse::akHomologacao : nfse::akProducao);
    rig.nfse.SetValidarEsquemaAntesEnvio(each.validation);
    // Run with no parameters of its own, so what the case lacks is lacking by design.
    EXPECT_THAT([&] { rig.Run(each.alias); }, Raises<EzunNFSeException>(each.message));
    EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());
  }
}

// Most cases give one credential and expect the message to name the other, in the spelling that
// provider uses: senha for SAATRI, Senha for ISSDIGITAL. A password may also be present and
// refused, as b|c is for its bar.
TEST(PasswordProviders, SendNothingWithoutTheirCredentials) {
  const struct {
    const char* row;
    const char* extras;
    const char* message;
  } cases[] = {
      {"SAATRI", "login=a", R"(Extra "senha")"},
      {"ISSSIMPLES_sync", "senha=a", R"(Extra "login")"},
      {"ISSDIGITAL", "Login=a", R"(Extra "Senha")"},
      {"ISSDIGITAL_sync", "Senha=a", R"(Extra "Login")"},
      {"MAKERPLANET_sync", "login=a", R"(Extra "senha")"},
      {"MAKERPLANET_sync", "login=a;senha=b|c", R"("senha" não pode conter "|")"},
      {"Saturno_sync", "", R"(Extra "senha")"},
  };
  for (const auto& [row, extras, message] : cases) {
    Rig rig(row);
    // Replaces the row's Extras instead of adding to them, since the journey's own credentials
    // would otherwise satisfy the check.
    rig.row.extras = extras;
    EXPECT_THAT([&] { rig.Send(); }, Raises<EzunNFSeCheckParams>(message)) << row;
    EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());
  }
}

// The refusal does not depend on the batch, so a bare element is enough. The rows share only a
// general exception type here; the message tells a provider that points to the synchronous service
// from one that merely lacks the operation.
TEST(PasswordProviders, RefuseTheAsynchronousRoad) {
  for (const auto& [row, message] : Edits{{"ISSSIMPLES_sync", "Use o serviço de Envio Síncrono."},
                                          {"MAKERPLANET_sync", "Use o serviço de Envio Síncrono."},
                                          {"Actcon_sync", "Envio Assíncrono de NFS-e não disponível"},
                                          {"SISTEMAS4R_sync", "Envio Assíncrono de NFS-e não disponível"},
                                          {"Saturno_sync", "Envio Assíncrono de NFS-e não disponível"},
                                          {"ISSWEB_sync", "não é suportada"}}) {
    Rig rig(row);
    EXPECT_THAT([&] { rig.proxy.Enviar("<a/>", ""); }, Raises<nfse::EzunException>(message)) << row;
  }
  Rig rig("SISTEMAS4R_sync");
  const std::string tx2 = SourcePath("examples/tx2/SISTEMAS4R.tx2");
  // Both the name and the value of EnvioSincrono are read without regard to case, and an unrelated
  // Extra before it does no harm.
  EXPECT_THAT(rig.proxy.GerarXMLPorTX2(tx2, "a=b;enviosincrono=TRUE"), HasSubstr("<LoteRps"));
  // An explicit false asks for an asynchronous batch, which this provider does not have, so the
  // refusal comes while the XML is generated, before anything could be sent.
  EXPECT_THAT([&] { rig.proxy.GerarXMLPorTX2(tx2, "EnvioSincrono=false"); },
              Raises<nfse::EzunNFSeEnvioAssincronoInexistente>("pelo padrão Sistemas4R."));
  // Set last, because the environment stays on the component and would also apply to the
  // generation above.
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1", ""); },
              Raises<nfse::EzunNFSeOperacaoIndisponivelException>("homologação"));
}

// These providers share one exception type and wording. The name is added to the failure text, as
// the message itself does not say which provider was running.
TEST(SynchronousSend, IsRefusedWhereThereIsNone) {
  for (const char* provider :
       {"ABACO", "Curitiba", "RioDeJaneiro", "TIPLAN", "GINFES", "DEVEL", "BETHA", "GOVBR", "TecnoSistemas"}) {
    Rig rig(provider);
    EXPECT_THAT([&] { rig.proxy.EnviarSincrono("<a/>", ""); },
                Raises<nfse::EzunNFSeEnvioSincronoInexistente>("não disponível para este padrão"))
        << provider;
  }
}

}  // namespace
}  // namespace test
