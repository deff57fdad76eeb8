/*
 * Checks the providers EQUIPLANO, Governa, El, Consist and Conam through a Rig: first the rules
 * that several share, in tests that loop over a table of providers, then what is particular to
 * each. A test sends or consults through rig.proxy or a named command of rig.Run, then compares
 * the values of the last request with ExpectSent. Scripted rejections, faults and replies are
 * taken up in the order in which they were queued, one for each request. Parameters given to Run
 * outlast the call, so the order of the steps within a test matters.
 */
#include <gmock/gmock.h>

#include "tests/journey/rows/set_up.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using platform::ReplaceAll;
using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

// Each path of the last request, with its value.
void ExpectSent(Rig& rig, const Edits& values) {
  // Reads the last request only, so it has to follow the call that it checks directly; the path is
  // printed when a value differs.
  for (const auto& [path, value] : values) EXPECT_EQ(rig.Service().Last().Value(path), value) << path;
}

// Tells only that the file for this key exists, not what it points to.
bool HasPointer(const std::string& key) { return platform::FileExists(nfse::TzunNFSe::ArquivoPonteiro(key)); }

std::string Register(Rig& rig, nfse::TzunModoImpressaoNFSe mode, const std::string& xml, const std::string& log = "") {
  // The mode stays set on the rig after the call, so each use passes the mode that it needs.
  rig.nfse.ConfiguracoesImpressao().ModoImpressao = mode;
  return rig.Run("GerarRegisterXml", {{"XML", xml}, {"RpsLogEnvio", log}});
}

// The example with a second copy of its one RPS.
std::string WithTwoRps(Rig& rig) {
  const std::string tx2 = platform::ReadText(ExampleOf(rig.row));
  // Everything from the first INCLUIRRPS to the end is appended once more, so the header before it
  // is not repeated. An example without that word makes substr throw.
  return rig.Write("two.tx2", tx2 + tx2.substr(tx2.find("INCLUIRRPS")));
}

TEST(OneWayOfSending, ValidatesTheExampleAndRefusesTheOtherSend) {
  for (const auto& [provider, element, refusal] :
       {std::tuple{"EQUIPLANO", "nrLote", "Envio Síncrono de NFS-e não disponível"},
        {"Governa", "tsNumRps", "Envio Assíncrono de NFS-e não disponível"},
        {"El", "QuantidadeRps", "Envio Síncrono de NFS-e não disponível"},
        {"Consist", "", "Envio Assíncrono de NFS-e não disponível"},
        {"Conam", "SerRps", "Envio Síncrono não disponível.\rUse o serviço de Envio Assíncrono."}}) {
    SCOPED_TRACE(provider);
    Rig rig(provider);
    rig.nfse.SetValidarEsquemaAntesEnvio(true);
    const std::string batch = rig.Sign();
    // Consist alone validates nothing.
    if (const std::string invalid = ReplaceAll(batch, element, "Errado"); invalid != batch) {
      EXPECT_THAT([&] { rig.Send(invalid); }, Raises("Errado"));
    }
    rig.Send(batch);
    EXPECT_THAT(rig.Service().Notes(), Not(IsEmpty()));
    // Flips the way of sending that Send chooses by. It comes last because each provider here
    // takes only one way, so no later send would pass.
    rig.row.synchronous = !rig.row.synchronous;
    EXPECT_THAT([&] { rig.Send(); }, Raises<nfse::EzunNFSeException>(refusal));
  }
}

TEST(EquiplanoAndConam, TellTheStateOfABatchAndOfACancellation) {
  for (const auto& [provider, waiting, key] :
       {std::tuple{"EQUIPLANO", Rejection{"1604", "Aguarde"}, "7001_2"},
        {"Conam", Rejection{"1", "Lote em processamento, aguarde"}, "7001_E_NF_1_1500.00"}}) {
    SCOPED_TRACE(provider);
    Rig rig(provider);
    const std::string extras = rig.row.extras + ";Cabecalho=true";
    const std::string protocol = rig.Send();
    const auto situation = [&] { return ValueAt(rig.proxy.ConsultarLote(protocol, extras), "SituacaoLote"); };
    EXPECT_EQ(situation(), "4");
    // The rejection holds for one request, so the same protocol can be asked about again. The
    // situations that result are 4 when processed, 2 while waiting, 3 for any other rejection used
    // here and 1 when the service faults.
    rig.Service().RejectNext(waiting.code, waiting.message);
    EXPECT_EQ(situation(), "2");
    rig.Service().RejectNext("7", "Lote com erro");
    EXPECT_EQ(situation(), "3");
    rig.Service().FaultNext("Fora do ar");
    EXPECT_EQ(situation(), "1");

    EXPECT_EQ(ValueAt(rig.proxy.CancelarNota(key, extras), "Cancelada"), "true");
    // The second cancellation of the same key must not count as a success: it gives false, with
    // the reason in Obs.
    EXPECT_THAT(rig.proxy.CancelarNota(key, extras),
                HasSubstr("<Cancelada>false</Cancelada><Obs>Essa NFS-e já está cancelada</Obs>"));
    EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  }
}

TEST(Equiplano, SignsEachRequestWithItsDefaultsAndItsOwnMunicipalityCode) {
  Journey row = JourneyNamed("EQUIPLANO");
  // The city has to be set before the Rig is built from the row. It decides the cdMunicipio of the
  // requests, which is 136 for TOLEDO.
  row.city = "TOLEDO";
  Rig rig(row);
  const std::string protocol = rig.Send();
  rig.Run("ConsultarSituacaoLoteRps", {{"Protocolo", protocol}});
  ExpectSent(rig, {{"cdMunicipio", "136"}, {"cnpj", kCnpj}, {"nrLoteRps", protocol}});
  EXPECT_THAT(rig.Run("ConsultarLoteRPS", {{"Protocolo", protocol}}), HasSubstr("7002"));
  rig.proxy.ConsultarNFSePorRPS("2", "NF", "9", "");
  // The issuer goes out as 1, although the call passed "9" as its third argument.
  ExpectSent(rig, {{"nrRps", "2"}, {"nrEmissorRps", "1"}});
  rig.proxy.CancelarNota("7002", "");
  ExpectSent(rig, {{"dsMotivoCancelamento", "Cancelamento NFse"}});
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarLote(protocol, "Cabecalho=true"), "NotasCanceladas"), "7002");

  rig.Run("ConsultarNFSe", {{"DtInicial", "2024-03-01"}});
  // A period needs both of its ends: with the start alone, the whole element is left out.
  EXPECT_THAT(rig.Service().Last().message, Not(HasSubstr("periodoEmissao")));
  // Only the end is passed, yet both dates go out, because DtInicial is kept from the call before.
  rig.Run("ConsultarNFSe", {{"DtFinal", "2024-03-31"}});
  ExpectSent(rig, {{"dtInicial", "2024-03-01"}, {"dtFinal", "2024-03-31"}});
  EXPECT_THAT(
      [&] {
        // The period left from the calls above clashes with the note's number. ConsultarNota,
        // called next on the proxy, succeeds all the same, so it does not take up that period.
        rig.Run("ConsultarNFSe", {{"NumeroNfse", "7001"}});
      },
      Raises<nfse::EzunNFSeCollectionException>("por NFSe e por período"));
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("7001", ""), "nrNfse"), "7001");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(Equiplano, RefusesAMunicipalityWithoutACode) {
  // CURITIBA stands for a municipality that has no code for this provider.
  Rig rig(Journey{.provider = "EQUIPLANO", .city = "CURITIBA"});
  EXPECT_THAT([&] { rig.proxy.ConsultarLote("1", ""); },
              Raises<nfse::EzunNFSeCollectionException>("Cidade EQUIPLANO não suportada"));
}

TEST(Equiplano, PrefixesTheRootBeforeSigningAndKeysEachSendByItsOwnIssuer) {
  Rig rig("EQUIPLANO");
  const std::string batch = rig.Generate();
  const auto numbered = [&](const std::string& tens) {
    // Puts a digit before each RPS number, so that "1" turns 1 and 2 into 11 and 12. Each send
    // then leaves pointer files of its own.
    return rig.Sign(ReplaceAll(batch, "<nrRps>", "<nrRps>" + tens));
  };
  // Takes the prefix off the root and its namespace declaration. The message must go out with "es"
  // back on the root, and signing has to come after that, since a change to signed content would
  // break the signature.
  rig.Send(rig.Sign(ReplaceAll(ReplaceAll(batch, "es:enviar", "enviar"), "xmlns:es", "xmlns")));
  EXPECT_THAT(rig.Service().Last().message, StartsWith("<es:enviarLoteRpsEnvio xmlns:es="));
  rig.Run("EnviarLoteRPS", {{"XML", numbered("1")}, {"CNPJPrestador", "99"}});
  rig.nfse.SetCNPJ("11444777000161");
  rig.Send(numbered("2"));
  // The keys join issuer, RPS number and 1. The issuer is the default CNPJ in the first send, the
  // CNPJPrestador parameter in the second and the CNPJ set later in the third.
  for (const char* key : {"11222333000181_2_1", "99_11_1", "11444777000161_21_1"}) EXPECT_TRUE(HasPointer(key)) << key;
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(Equiplano, CompletesAPrintedRpsAndReadsCommonFields) {
  Rig rig("EQUIPLANO");
  const std::string batch = rig.Generate();
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  // The expected count of 2 means that both RPS get the element, each time as the last one after
  // prestador.
  EXPECT_EQ(
      nfse::ContarOcorrencias("</prestador><tpAmbiente>1</tpAmbiente></rps>", Register(rig, nfse::printRPS, batch)), 2);
  // The note names RPS 2, so printing it looks into the logged batch, where the provider's element
  // has been renamed and cannot be found.
  const std::string note = "<nfse><nrNfse>9</nrNfse><nrRps>2</nrRps></nfse>";
  EXPECT_THAT([&] { Register(rig, nfse::printNFSe, note, ReplaceAll(batch, "prestador", "outro")); },
              Raises<nfse::EzunNFSeImpressaoException>("o nó prestador"));

  // Each row is a field number, the record's position and the expected value. A field that the XML
  // lacks gives "<NULL>", and the accents of a name are kept.
  for (const auto& [field, index, value] : {std::tuple{"0", "2", "2"},
                                            {"1", "1", "<NULL>"},
                                            {"4", "1", kCnpj},
                                            {"5", "2", "12345678909"},
                                            {"6", "2", "José Antônio Gonçalves"},
                                            {"7", "1", "2"}}) {
    EXPECT_EQ(rig.Run("RetornaCampoComum", {{"XML", batch}, {"CampoComum", field}, {"Indice", index}}), value);
  }
}

TEST(Governa, SendsOneRpsWithItsKeyAndTakesARepeatedOneForAnError) {
  Rig rig("Governa");
  const auto one_only = Raises<nfse::EzunNFSeCollectionException>("mais de 1 RPS por lote");
  EXPECT_THAT([&] { rig.proxy.GerarXMLPorTX2(WithTwoRps(rig), ""); }, one_only);
  // The limit of one RPS is checked again on sending, so XML that did not come from GerarXMLPorTX2
  // cannot get round it.
  EXPECT_THAT([&] { rig.Send("<tem:l><tem:tcInfRps/><tem:tcInfRps/></tem:l>"); }, one_only);
  const std::string batch = rig.Sign();
  EXPECT_THAT([&] { rig.proxy.EnviarSincrono(batch, ""); }, Raises<nfse::EzunNFSeCheckParams>("ChaveAcesso"));

  // Senha serves as the access key when ChaveAcesso is not given. The value repeats the
  // parameter's name and holds a "<", and it must arrive whole as "Senha<1".
  rig.proxy.EnviarSincrono(batch, "Senha=Senha<1");
  ExpectSent(rig, {{"tsChvAcs", "Senha<1"}, {"tsVrsArq", "3"}});
  EXPECT_TRUE(HasPointer("123456_1_1"));
  EXPECT_THAT(Register(rig, nfse::printRPS, batch), HasSubstr("<Registro><Rps><tcInfRps>"));

  // The description of the occurrence decides here: a repeated RPS gives "-1;" in place of a
  // protocol.
  rig.Service().ReplyNext({.body = "<r><tsFlgRet>V</tsFlgRet><tsDesOco>RPS já Importado.</tsDesOco></r>"});
  EXPECT_THAT(rig.Send(batch), StartsWith("-1;"));
}

TEST(Governa, FindsTheKeyAndTheVerificationCodeWhereHostsPutThem) {
  Rig rig("Governa");
  rig.Send();
  // An empty Senha is passed over and Login supplies the key. The third argument is sent as the
  // verification code.
  rig.proxy.ConsultarNFSePorRPS("1", "NF", "ABC", "Login=k1;Senha=");
  ExpectSent(rig, {{"tsChvAcs", "k1"}, {"tsCodVer", "ABC"}});
  EXPECT_THAT(rig.Logs("1-ABC"), SizeIs(2));

  EXPECT_THAT([&] { rig.proxy.CancelarNota("7001", rig.row.extras); },
              Raises<nfse::EzunNFSeCheckParams>("CodigoVerificacao"));
  // The empty ChaveAcesso does not hide Senha, so k2 is the key that is sent.
  const std::string extras = "ChaveAcesso=;Senha=k2;CodigoVerificacao=DEF;Cabecalho=true";
  EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7001", extras), "Cancelada"), "true");
  ExpectSent(rig, {{"tsChvAcs", "k2"}, {"tsCodVer", "DEF"}, {"tsDesMot", "Cancelamento"}});
  // A code joined to the note's number takes precedence over the parameter: GHI is sent, not DEF.
  // The note is still 7001, which the call above cancelled.
  EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7001_GHI", extras), "Obs"), "Essa NFS-e já está cancelada");
  ExpectSent(rig, {{"tsCodVer", "GHI"}});
}

TEST(El, SendsTheBatchEscapedBesideThePasswordAndOnlyInProduction) {
  Rig rig("El");
  // The unusual batch number makes the log files of this send easy to tell from others.
  const std::string batch = ReplaceAll(rig.Sign(), "<NumeroLote>1<", "<NumeroLote>987654<");
  EXPECT_THAT([&] { rig.proxy.Enviar(batch, ""); }, Raises<nfse::EzunNFSeCheckParams>("Senha"));
  const std::string protocol = rig.Send(batch);
  EXPECT_EQ(rig.Service().Last().form, Form::kEscaped);
  // The password stands outside the escaped batch, so it is read from the outer message. Its "&"
  // and "<" must survive the escaping there.
  EXPECT_EQ(rig.Service().Last().OuterValue("senha"), "s3gr&do<");
  EXPECT_THAT(rig.Logs("987654"), SizeIs(2));
  EXPECT_TRUE(HasPointer("11222333000181_2"));

  rig.Run("ConsultarSituacaoLoteRPS", {{"Protocolo", protocol}});
  ExpectSent(rig, {{"identificacaoPrestador", kCnpj}, {"numeroProtocolo", protocol}});
  // A start date without an end date is sent as empty, so half a period does not narrow the
  // search. The next call gives both ends, and both then go out.
  rig.proxy.ConsultarNota("7002", "DataInicial=2024-03-01;TomadorCPFCNPJ=12345678909");
  ExpectSent(rig, {{"numeroNfse", "7002"}, {"dataInicial", ""}, {"identificacaoTomador", "12345678909"}});
  rig.proxy.ConsultarNota("7002", "DataInicial=2024-03-01;DataFinal=2024-03-31;IntermediarioCPFCNPJ=5");
  ExpectSent(rig, {{"dataFinal", "2024-03-31"}, {"identificacaoIntermediario", "5"}});

  rig.nfse.SetAmbiente(nfse::akHomologacao);
  EXPECT_THAT([&] { rig.Send(batch); }, Raises<nfse::EzunNFSeProxyException>("servidores de Homologação"));
}

TEST(Consist, ARejectedEmissionStaysRejectedWhateverItsValidationFinds) {
  Rig rig("Consist");
  rig.Service().RejectNext("1", "Recusada");
  EXPECT_THAT(rig.Send(), AllOf(StartsWith("-1;"), HasSubstr("enviar_lote_rps_resposta")));
  // A rejected emission is followed by a validation request, so the last request is no longer the
  // emission.
  EXPECT_EQ(rig.Service().Last().root, "ValidaNFe");

  rig.Service().RejectNext("1", "Recusada");
  // The first rejection answers the emission and the second the validation. The result then
  // carries the validation's answer, which says more, and still starts with "-1;".
  rig.Service().RejectNext("1", "Atividade inválida");
  EXPECT_THAT(rig.Send(), AllOf(StartsWith("-1;"), HasSubstr("validar_nfse_resposta")));

  rig.Service().RejectNext("1", "Recusada");
  // When the validation itself fails with HTTP 503, the answer of the emission is returned, so the
  // rejection is not lost.
  rig.Service().ReplyNext({.status = 503});
  EXPECT_THAT(rig.Send(), AllOf(StartsWith("-1;"), HasSubstr("enviar_lote_rps_resposta")));

  // Both the emission and its follow-up fault, which leaves no answer to return, and the result is
  // empty.
  rig.Service().FaultNext("Fora do ar");
  rig.Service().FaultNext("Fora do ar");
  EXPECT_EQ(rig.Send(), "");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(Consist, PutsThePasswordInEachRequestAndGivesThePrintLink) {
  Rig rig("Consist");
  rig.nfse.SetRemoverAcentos(false);
  // A password of blanks counts as missing.
  EXPECT_THAT([&] { rig.proxy.EnviarSincrono(rig.Sign(), "Senha= "); },
              Raises<nfse::EzunNFSeCheckParams>("Parâmetro Senha é obrigatório."));
  const std::string result = rig.proxy.EnviarSincrono(rig.Sign(), rig.row.extras + ";Cabecalho=true");
  // The name goes out without accents although their removal is switched off above, and its "&" is
  // kept.
  ExpectSent(rig, {{"senha", "s3gr&do<"}, {"rzSocial", "Padaria Pao & Acai Ltda"}});
  EXPECT_EQ(ValueAt(result, "TipoRetorno"), "LoteNotas");
  // The link is found in the result of the send, so that result has to be kept until it is needed.
  EXPECT_THAT(rig.Run("ObterLinkImpressaoNfse", {{"XML", result}}), EndsWith("/nota?n=7001&v=1"));

  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("7001", rig.row.extras), "hashCode"), "VERI7001");
  rig.proxy.CancelarNota("7001", rig.row.extras);
  ExpectSent(rig, {{"senha", "s3gr&do<"}, {"motivo", "NFSe cancelada a pedido do prestador."}});
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(Conam, LogsInEachRequestAndCancelsByAKeyOfFiveParts) {
  Rig rig("Conam");
  EXPECT_THAT([&] { rig.proxy.GerarXMLPorTX2(WithTwoRps(rig), ""); }, Raises("não aceita inclusão em lote"));
  EXPECT_THAT([&] { rig.proxy.Enviar(rig.Sign(), "CodigoUsuario=a;CodigoContribuinte= "); },
              Raises<nfse::EzunNFSeCheckParams>("são obrigatórios"));

  // An RPS without federal taxes, and with the operation's name in a value.
  const std::string tx2 = ReplaceAll(platform::ReadText(ExampleOf(rig.row)), "de gestão", "PROCESSARPS");
  // Cuts the text at INCLUIRTRIBUTO, which drops the taxes and whatever follows them.
  rig.Send(rig.proxy.GerarXMLPorTX2(rig.Write("a.tx2", tx2.substr(0, tx2.find("INCLUIRTRIBUTO"))), ""));
  // The description must come through with PROCESSARPS intact, so the operation's name may not be
  // replaced wherever it occurs in the message.
  ExpectSent(rig, {{"CodigoUsuario", "usu&rio<"}, {"DiscrSrv", "Instalacao e configuracao de software PROCESSARPS"}});

  // Four parts are refused because the note's value is missing. The full key 7001_E_NF_1_1500.00
  // gives note number, note series, RPS series, RPS number and value, as the request below shows.
  EXPECT_THAT([&] { rig.proxy.CancelarNota("7001_E_NF_1", rig.row.extras); }, Raises("valor da chave"));
  rig.proxy.CancelarNota("7001_E_NF_1_1500.00", rig.row.extras);
  ExpectSent(rig, {{"SerieNota", "E"},
                   {"SerieRPS", "NF"},
                   {"NumeroRps", "1"},
                   {"ValorNota", "1500.00"},
                   {"PodeCancelarGuia", "N"},
                   {"MotivoCancelamento", "NFSe cancelada a pedido do prestador."}});
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(Conam, PrintsEachNoteOfAnAnswer) {
  Rig rig("Conam");
  // Being a raw string, this holds two backslashes in "a\\b"; together they are one line break and
  // print as "|".
  const std::string printed = Register(rig, nfse::printNFSe, R"(<XML_Notas><Reg20>
      <Reg20Item><NumNf>5</NumNf></Reg20Item><Reg20Item><NumNf>6</NumNf><DiscrSrv>a\\b</DiscrSrv></Reg20Item>
      </Reg20></XML_Notas>)");
  // Each item of the answer gets a Registro of its own, so the second one holds note 6.
  EXPECT_EQ(ValueAt(printed, "=//Registro[2]//NumNf"), "6");
  EXPECT_EQ(ValueAt(printed, "DiscrSrv"), "a|b");
}

}  // namespace
}  // namespace test
