// The variants of ABRASF 1.0, provider by provider. Salvador has a file to itself.
#include <gmock/gmock.h>

#include "Base/zunNFSeUtils.h"
#include "Componente/Comandos/zunCollectionItem.h"
#include "Componente/Impressao/NfsePrint.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "tavrin/zunTavrin.h"
#include "tests/providers/common.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using enum nfse::StatusRetorno;
using platform::ReplaceAll;
using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

// Sets the parameter when the command has it.
void Offer(Rig& rig, std::string_view alias, std::string_view name, std::string_view value) {
  // The parameters are taken by reference so that the value lands on the command itself, where a
  // later rig.Run of the same alias finds it without listing it. For a command without the
  // parameter the call does nothing, which lets one test body serve providers with different
  // signatures.
  nfse::TzunParams& parameters = rig.nfse.ObterComando(alias).Parametros();
  if (parameters.Existe(name)) parameters.DefinirValor(name, value);
}

// The parameter is a provider name. It selects the rig's row and is also the stem of the example
// file under examples/tx2, so a name added to the list below needs both.
class Abrasf1Variant : public testing::TestWithParam<std::string> {};

// What the host's road does not reach, with validation on.
TEST_P(Abrasf1Variant, ConsultsASituationAndANumber) {
  Rig rig(GetParam());
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  const std::string protocol = rig.Send();
  // Extras is set ahead of the run because the run itself lists just the protocol, and not each
  // provider's command declares Extras.
  Offer(rig, "ConsultarSituacaoLoteRPS", "Extras", rig.row.extras);
  const std::string situation = rig.Run("ConsultarSituacaoLoteRPS", {{"Protocolo", protocol}});
  // The answer may carry its content as escaped XML, so it is unwrapped before Situacao is looked
  // up.
  EXPECT_EQ(ValueAt(nfse::ObterConteudoEscapado(situation), "Situacao"), "4");

  // FissLex refuses to consult a note without the taker's CNPJ, as its own test below shows, so
  // the row's extras are replaced before ConsultarNota uses them.
  if (GetParam() == "FissLex") {
    rig.row.extras = "TomadorCPFCNPJ=11444777000161";
    Offer(rig, "ConsultarNFSe", "TomadorIM", "77");
  }
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("7001", rig.row.extras), "InfNfse/Numero"), "7001");
  // The rig's service collects what it objects to instead of raising, so the list has to be
  // checked after the exchanges.
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());

  // SIMPLISS and PUBLICA leave here because the last expectation does not fit them. SIMPLISS, for
  // one, answers the same call with EzunNFSeProxyException. The other eight must report that no
  // synchronous send exists.
  if (GetParam() == "SIMPLISS" || GetParam() == "PUBLICA") return;
  EXPECT_THAT([&] { rig.proxy.EnviarSincrono("<a/>", ""); }, Raises<nfse::EzunNFSeEnvioSincronoInexistente>());
}

// Follows the path of a host that calls the commands one by one: generate from the example file,
// sign, send. Each step's result is the XML of the next.
TEST_P(Abrasf1Variant, SendsByTheDirectAliases) {
  Rig rig(GetParam());
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  const std::string batch =
      rig.Run("GerarXMLPorTX2", {{"ArquivoTX2", SourcePath("examples/tx2/") + GetParam() + ".tx2"}});
  // Both offers come before the nested call below, in which AssinarXML runs first and its result
  // becomes the XML of EnviarLoteRPS. Neither run lists the offered parameter.
  Offer(rig, "AssinarXML", "NumeroLote", "1");
  Offer(rig, "EnviarLoteRPS", "Extras", rig.row.extras);
  rig.Run("EnviarLoteRPS", {{"XML", rig.Run("AssinarXML", {{"XML", batch}})}});
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  // Two notes in the service show that the whole batch was taken, not just its first RPS.
  EXPECT_EQ(rig.Service().Notes().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Providers, Abrasf1Variant,
                         testing::Values("CSM", "SIMPLISS", "WebIss", "THEMA", "FissLex", "PUBLICA", "Lexsom",
                                         "INTERSOL", "NATAL", "Tinus"),
                         [](const auto& info) { return info.param; });

TEST(Auad, ChecksTheTokenBeforeAnyExchange) {
  Rig rig("AUAD");
  // The batch is signed once while validation is still off, so that each refusal below comes from
  // the send itself and not from the signing.
  const std::string batch = rig.Sign();
  const std::string& extras = rig.row.extras;
  using Wrong = nfse::EzunNFSeCollectionException;
  EXPECT_THAT([&] { rig.proxy.Enviar(batch, ""); }, Raises<Wrong>("Certificado vazio."));
  // Renaming uuid to id leaves extras that are present but lack the expected element, which gives
  // another message than the empty extras above.
  EXPECT_THAT([&] { rig.proxy.Enviar(batch, ReplaceAll(extras, "uuid", "id")); },
              Raises<Wrong>("Certificado inválido."));
  // The sequence ]]> would end a CDATA section, so extras that contain it are refused even though
  // the token in them is complete.
  EXPECT_THAT([&] { rig.proxy.CancelarNota("1", extras + "]]><a/>"); }, Raises("Certificado inválido."));
  EXPECT_THAT([&] { rig.proxy.ConsultarNota("1", extras); }, Raises("Utilize a consulta por RPS."));
  // Validation is switched on this late because this provider refuses to send with it at all, and
  // that message would hide the ones checked above.
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  EXPECT_THAT([&] { rig.Send(batch); }, Raises("validar esquema antes do envio não está disponível"));
  // No exchange at this point proves that all the refusals above happened locally.
  EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());
}

// Both answers hold protocol 5, one with nothing beside it and one with an error list. Neither
// counts as accepted, so the send returns text starting with -1; and the result object reports
// status 2.
TEST(Auad, TakesAProtocolOnlyWithItsConfirmation) {
  Rig rig("AUAD");
  for (const std::string& messages : {std::string(), ErrorList("ARQUIVO COM ERRO")}) {
    const std::string answer = "<R><Protocolo>5</Protocolo>" + messages + "</R>";
    // The reply is queued for the next exchange, so it has to be set again in each round before
    // rig.Send.
    rig.Service().ReplyNext({.body = answer});
    EXPECT_THAT(rig.Send(), StartsWith("-1;"));
    // The same answer is read a second time through the result object, which must agree with the
    // text that the send returned.
    EXPECT_EQ(static_cast<int>(nfse::TzunTavrin(rig.nfse).RetornoEnvio(answer).Status), 2);
  }
  EXPECT_THAT(rig.Service().Last().OuterValue("certificado"), HasSubstr("<uuid>7f3a-c0de</uuid>"));
  EXPECT_THAT(rig.Service().Last().message, HasSubstr("xmlns:ns2="));
}

TEST(BeloHorizonte, KeepsEachBatchToItsKindOfSend) {
  Rig rig("BeloHorizonte");
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  const std::string tx2 = SourcePath("examples/tx2/BeloHorizonte.tx2");
  // The NomeServico extra decides which kind of batch is generated. This one is for the
  // synchronous send, whereas a plain rig.Sign() gives the asynchronous kind.
  const std::string synchronous = rig.Sign(rig.proxy.GerarXMLPorTX2(tx2, "NomeServico=gerarnfseenvio"));
  using Wrong = nfse::EzunNFSeXmlInvalidoServico;
  // The two refusals mirror each other: a synchronous batch given to Enviar, then an asynchronous
  // one given to EnviarSincrono. Each message names the send that fits.
  EXPECT_THAT([&] { rig.proxy.Enviar(synchronous, ""); }, Raises<Wrong>("utilizar o envio Síncrono."));
  EXPECT_THAT([&] { rig.proxy.EnviarSincrono(rig.Sign(), ""); }, Raises<Wrong>("utilizar o envio Assíncrono."));
  EXPECT_THAT([&] { rig.proxy.GerarXMLPorTX2(tx2, "NomeServico=Outro"); }, Raises("NomeServico \"Outro é inválido."));
  EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());

  // The taker's document is passed with punctuation and must go out as digits: 123.456.789-09
  // becomes 12345678909, under Cpf because it has eleven of them.
  rig.nfse.ConsultarNFSe("", "", "", "123.456.789-09");
  EXPECT_EQ(rig.Service().Last().Value("Tomador/Cpf"), "12345678909");
  EXPECT_THAT(rig.Service().Last().http.body, HasSubstr("<ws:ConsultarNfseRequest "));
}

TEST(Betha, SendsInstalmentsWithoutAccentsAndCancelsInItsOwnMunicipality) {
  Rig rig("BETHA");
  // Accent removal is switched off so that the unaccented name below can come only from what the
  // provider does itself.
  rig.nfse.SetRemoverAcentos(false);
  rig.Send();
  EXPECT_EQ(rig.Service().Last().Value("Parcelas/Valor"), "750.00");
  EXPECT_EQ(rig.Service().Last().Value("Tomador/RazaoSocial"), "Padaria Pao & Acai Ltda");

  // The extras ask for municipality 1, but the request must carry 4204608, so the value from the
  // caller does not win.
  rig.proxy.CancelarNota("7001", "CodigoMunicipioIBGE=1;CodigoCancelamento=1");
  EXPECT_EQ(rig.Service().Last().Value("CodigoMunicipio"), "4204608");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());

  // The escaped ampersand is decoded once and the text then goes into a CDATA section: A &amp; B
  // is stored as A & B, where the bare ampersand is legal.
  const std::string note = "<ComplNfse><InfNfse><OutrasInformacoes>A &amp; B</OutrasInformacoes></InfNfse></ComplNfse>";
  EXPECT_THAT(rig.RegisterXml(note), HasSubstr("<![CDATA[A & B]]>"));
}

TEST(Csm, EveryRequestCarriesTheCredentialsAndNoneLeavesWithoutThem) {
  // The two providers share the credential rule, and the refusal names the provider in use, so the
  // expected message is built from the loop variable.
  for (const std::string provider : {"CSM", "SIMPLISS"}) {
    Rig rig(provider);
    const std::string batch = rig.Sign();
    // The calls capture the rig and the batch by reference and must not outlive this round.
    // Holding them as one type lets the same two checks run against all five operations.
    const std::function<void(const char*)> calls[] = {
        [&](const char* extras) { rig.proxy.Enviar(batch, extras); },
        [&](const char* extras) { rig.proxy.ConsultarLote("1", extras); },
        [&](const char* extras) { rig.proxy.ConsultarNota("1", extras); },
        [&](const char* extras) { rig.proxy.ConsultarNFSePorRPS("1", "NF", "1", extras); },
        [&](const char* extras) { rig.proxy.CancelarNota("1", extras); }};
    for (const auto& call : calls) {
      // A login of a single blank counts as missing.
      EXPECT_THAT([&] { call("Login= ;Senha=1"); }, Raises<nfse::EzunNFSeProxyException>("padrão " + provider + " é"));
      // Blanks around the login are trimmed, so " empresa " arrives as empresa. The password holds
      // markup characters and must read back unchanged, which requires that it be escaped once in
      // the envelope.
      call("Login= empresa ;Senha=a&<b>");
      EXPECT_EQ(rig.Service().Last().OuterValue("P1"), "empresa");
      EXPECT_EQ(rig.Service().Last().OuterValue("P2"), "a&<b>");
    }
    // There is one exchange per operation. The refused call in each round would have made it two,
    // so this also proves that nothing was sent without credentials.
    EXPECT_EQ(rig.Service().Exchanges().size(), std::size(calls));
  }
}

// With validation on, a consultation that does not have the form the service expects would show up
// among its faults.
TEST(Devel, LeavesEveryConsultationUnsignedAndNamesItsLogs) {
  Rig rig("DEVEL");
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  rig.Run("ConsultarSituacaoLoteRPS", {{"Protocolo", rig.Send()}});
  rig.proxy.ConsultarNota("7002", "");
  rig.proxy.ConsultarNFSePorRPS("2", "NF", "1", "");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
  // Logs are found by what was asked for: the protocol, the note's number, or number, series and
  // type joined by hyphens, as in 2-NF-1.
  for (const char* identifier : {"900001", "7002", "2-NF-1"})
    EXPECT_THAT(rig.Logs(identifier), Not(IsEmpty())) << identifier;
}

TEST(FissLex, NeedsTheTakerAndReadsItsOwnErrors) {
  Rig rig("FissLex");
  EXPECT_THAT([&] { rig.proxy.ConsultarNota("1", ""); }, Raises<nfse::EzunNFSeException>("CNPJ do tomador"));
  rig.proxy.ConsultarNota("1", "TomadorCPFCNPJ=11444777000161");
  // No municipal registration was given, and the element is still written, empty and last inside
  // the taker.
  EXPECT_THAT(rig.Service().Last().http.body, HasSubstr("<InscricaoMunicipal></InscricaoMunicipal></Tomador>"));
  // The error stands in tcMensagemRetorno, this provider's own element name. Finding a code in it
  // must turn the situation into 3.
  rig.AnswerNext("<L><tcMensagemRetorno><Codigo>E1</Codigo></tcMensagemRetorno></L>", Form::kEscaped);
  EXPECT_EQ(rig.Situation(), "3");
}

TEST(Ginfes, WrapsEachRequestForItsEnvironment) {
  Rig rig("GINFES");
  // The first element spells out std::pair so that the list's type can be deduced, and the braced
  // second one converts to it. The environment is set before each request because it decides the
  // wrapper.
  for (const auto& [environment, mark] :
       {std::pair{nfse::akProducao, "producao"}, {nfse::akHomologacao, "homologacao"}}) {
    rig.nfse.SetAmbiente(environment);
    rig.proxy.ConsultarLote("1", "");
    EXPECT_THAT(rig.Service().Last().http.body, HasSubstr(mark));
  }
}

TEST(Ginfes, WritesAnIssuersCpfIntoTheCnpj) {
  Rig rig("GINFES");
  const std::string example = platform::ReadText(SourcePath("examples/tx2/GINFES.tx2"));
  // Generates a batch from the given text and counts the CNPJ elements that hold the CPF form. An
  // opening tag that ends in a namespace declaration is first shortened to Cnpj>, so that tags
  // with and without the declaration are counted by one pattern.
  const auto generate = [&](const std::string& tx2) {
    const std::string batch = rig.proxy.GerarXMLPorTX2(rig.Write("cpf.tx2", tx2), "");
    return nfse::ContarOcorrencias("Cnpj>CPF12345678909<", ReplaceAll(batch, "tipos_v03.xsd\">", "Cnpj>"));
  };
  // The replacement reaches the issuer of the RPS alone, because CnpjPrestador= does not contain
  // Cnpj=. The batch's own issuer needs the second replacement below, and with both in place three
  // elements carry the CPF.
  const std::string rps_by_cpf = ReplaceAll(example, "CnpjPrestador=11222333000181", "CpfPrestador=12345678909");
  EXPECT_EQ(generate(ReplaceAll(rps_by_cpf, "Cnpj=11222333000181", "Cpf=12345678909")), 3);
  // A batch of a CNPJ issuer is left as it was written.
  EXPECT_EQ(generate(rps_by_cpf), 0);
}

// An answer that arrives is not yet a cancellation. After one send, the key 7001_2 gives true
// while the bare number 7001 gives false.
TEST(Ginfes, ReportsACancellationByItsSucesso) {
  Rig rig("GINFES");
  rig.Send();
  EXPECT_EQ(rig.Cancelled("7001_2"), "true");
  EXPECT_EQ(rig.Cancelled("7001"), "false");
}

TEST(GovBr, RefusesValidationBeforeSending) {
  Rig rig("GOVBR");
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  EXPECT_THAT([&] { rig.Send(); }, Raises("validar esquema antes do envio não está disponível"));
}

TEST(GovBr, TakesTheBatchsPlaceholderNamespaceOffItsRootAndTheTypesEverywhere) {
  Rig rig("GOVBR");
  const std::string batch = "http://tempuri.org/servico_enviar_lote_rps_envio.xsd";
  const std::string types = "http://tempuri.org/tipos_complexos.xsd";
  // The batch namespace stands on the root and again on X, and the types namespace on L and on T.
  // Expected is that the root loses the first and X keeps it, while L and T both lose the second.
  // ContrucaoCivil is corrected to ConstrucaoCivil on the way.
  const std::string xml = "<E xmlns=\"" + batch + "\"><L xmlns=\"" + types +
                          "\"><ContrucaoCivil>1</ContrucaoCivil><X xmlns=\"" + batch + "\"/></L><T xmlns=\"" + types +
                          "\"/></E>";
  EXPECT_EQ(rig.Run("CorrigirXml", {{"XML", xml}}),
            "<E><L><ConstrucaoCivil>1</ConstrucaoCivil><X xmlns=\"" + batch + "\"/></L><T/></E>");
}

TEST(Intersol, SendsNoAccentAndBelievesOnlyASuccess) {
  Rig rig("INTERSOL");
  // The setting is off, so the missing accents in the taker's name come from the provider.
  rig.nfse.SetRemoverAcentos(false);
  rig.Send();
  EXPECT_EQ(rig.Service().Last().Value("Tomador/RazaoSocial"), "Padaria Pao & Acai Ltda");
  // The answer holds the cancellation element but says false in Sucesso, so the element alone must
  // not count. It serves one call. The next cancellation gets the service's regular answer and
  // succeeds.
  rig.AnswerNext("<InfPedidoCancelamento/><Sucesso>false</Sucesso>", Form::kInline);
  EXPECT_EQ(rig.Cancelled(), "false");
  EXPECT_EQ(rig.Cancelled(), "true");
}

TEST(IssIntel, PrintsEachNoteWithItsOwnCancellationAndSubstitution) {
  const auto note = [](const std::string& number) {
    return "<Nfse><InfNfse><Numero>" + number + "</Numero></InfNfse></Nfse>";
  };
  // The cancellation names its note by number, and that number, not its position, ties the two
  // together.
  const std::string cancellation =
      "<NfseCancelamento><IdentificacaoNfse><Numero>1</Numero></IdentificacaoNfse></NfseCancelamento>";
  const std::string substitution = "<NfseSubstituicao>3</NfseSubstituicao>";
  Rig rig("ISSIntel");
  const std::string answer =
      "<R><A>" + note("1") + "</A><A>" + note("2") + substitution + "</A>" + note("3") + cancellation + "</R>";
  // In the answer the cancellation of note 1 stands after note 3, and the substitution stands
  // beside note 2. The records must show the first moved to note 1, the second kept with note 2,
  // and note 3 with neither.
  const std::string records = rig.RegisterXml(answer);
  for (const std::string& content : {note("1") + cancellation, note("2") + substitution, note("3")}) {
    EXPECT_THAT(records, HasSubstr("<Nfse>" + content + "</Nfse>"));
  }

  // Three layouts of the same facts: the cancellation right after its note, after both notes, and
  // inside the note's own CompNfse.
  for (const std::string& notes :
       {note("1") + cancellation + note("2"), note("1") + note("2") + cancellation,
        "<CompNfse>" + note("1") + cancellation + "</CompNfse><CompNfse>" + note("2") + "</CompNfse>"}) {
    const auto batch = nfse::TzunTavrin(rig.nfse).RetornoLote("<R>" + notes + "</R>");
    // An assertion rather than an expectation, because the next line indexes both notes.
    ASSERT_THAT(batch.Notas, SizeIs(2));
    // Joining the two keys checks them at once: 1/ means that the first note has key 1 and the
    // second has none.
    EXPECT_EQ(batch.Notas[0].ChaveCancelamento + "/" + batch.Notas[1].ChaveCancelamento, "1/") << notes;
  }
}

TEST(IssNetOnline, TheKeyNamesTheMunicipality) {
  Rig rig("ISSNETONLINE");
  // A bare number is refused because this provider reads the municipality from the key, as in
  // 7_5201405, where it follows the underscore.
  EXPECT_THAT([&] { rig.proxy.CancelarNota("7", ""); }, Raises("código IBGE do município na chave"));
  EXPECT_EQ(rig.Run("RetornaChave", {{"NumeroNFSe", "7"}}), "7_5201405");
  // The environment changes the municipality as well: the key built before this line ends in
  // 5201405, and the cancellation sent after it carries 999.
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  rig.proxy.CancelarNota(rig.Run("RetornaChave"), "");
  EXPECT_EQ(rig.Service().Last().Value("CodigoMunicipio"), "999");
}

TEST(IssNetOnline, ValidatesTheBatchAndLeavesItsAnswerWrapped) {
  Rig rig("ISSNETONLINE");
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  // Renaming NumeroLote after signing breaks the schema, so validation must stop the send. The
  // empty log list that follows shows that it stopped before anything was logged.
  EXPECT_THAT([&] { rig.Send(ReplaceAll(rig.Sign(), "NumeroLote", "Lote")); }, Raises("validação de esquema "));
  EXPECT_THAT(rig.Logs(), IsEmpty());
  EXPECT_THAT(rig.Run("ConsultarLote_ViaProxy", {{"Protocolo", rig.Send()}}), HasSubstr("Envelope"));
}

TEST(IssNetOnline, ServesTheDirectOperations) {
  Journey row = JourneyNamed("ISSNETONLINE");
  // The number of signatures the service expects is changed on a local copy of the row, before the
  // rig is built from it.
  row.service.send.signatures = 3;
  Rig rig(row);
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  const std::string list = rig.nfse.GerarXMLPorTX2(SourcePath("examples/tx2/ISSNETONLINE.tx2"));
  rig.nfse.EnviarLoteRPS(rig.nfse.AssinarXML(list, "1"));
  EXPECT_EQ(ValueAt(rig.nfse.ConsultarSituacaoLoteRPS("900001"), "Situacao"), "4");
  rig.nfse.ConsultarNFSe("7002", "2024-01-01", "2024-12-31", "12345678909");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(IssSimples, RefusesWhatItInheritsButDoesNotOffer) {
  Rig rig("ISSSIMPLES_sync");
  // The commands run without any parameters, so the refusal has to come from the operation itself
  // and not from a bad value. Generating from the example file must keep working.
  for (const char* alias : {"ConsultarLoteRPS", "ConsultarNFSePorRPS", "ConsultarNFSeServicoPrestado",
                            "ConsultarNfseServicoTomado", "CancelarNFSe"}) {
    EXPECT_THAT([&] { rig.Run(alias); }, Raises<nfse::EzunNFSeOperacaoIndisponivelException>()) << alias;
  }
  EXPECT_THAT(rig.nfse.GerarXMLPorTX2(SourcePath("examples/tx2/ISSSIMPLES.tx2")), StartsWith("<EnviarLoteRpsEnvio"));
}

TEST(Natal, WrapsEachRequestForItsEnvironment) {
  Rig rig("NATAL");
  // A recognisable template is written for the homologation environment. The request takes the
  // place of %s, and the &lt; expected after either wrapper shows that it goes in escaped.
  rig.Write("Templates/NATAL/ConsultarLoteRpsEnvHom.xml", "<Teste>%s</Teste>");
  for (const auto& [environment, wrapper] :
       {std::pair{nfse::akProducao, "<nfseDadosMsg>&lt;"}, {nfse::akHomologacao, "<Teste>&lt;"}}) {
    rig.nfse.SetAmbiente(environment);
    rig.proxy.ConsultarLote("123", "");
    EXPECT_THAT(rig.Service().Last().http.body, HasSubstr(wrapper));
  }
}

TEST(Simpliss, AFailedSynchronousSendLeavesTheNextOneAsynchronous) {
  Rig rig("SIMPLISS");
  // The failing call must not leave the component in synchronous mode. If it did, the send below
  // would not return the protocol 900001.
  EXPECT_THAT([&] { rig.proxy.EnviarSincrono("<a/>", ""); }, Raises<nfse::EzunNFSeProxyException>());
  EXPECT_EQ(rig.Send(), "900001");
}

TEST(Simpliss, PrintsASynchronousNoteWithTheDataOfItsRequest) {
  Rig rig("SIMPLISS_sync");
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  rig.nfse.ConfiguracoesImpressao().ModoImpressao = nfse::printNFSe;
  nfse::TzunNfsePrint& print = rig.nfse.Impressao();
  // The synchronous send returns the note itself, which is loaded for printing. The taker's name
  // must be filled too, from the request's data.
  print.CarregarXml(rig.Send());
  EXPECT_EQ(print.Campo("NumeroNfse").AsString(), "7001");
  EXPECT_THAT(print.Campo("RazaoSocialTomador").AsString(), StartsWith("Padaria"));

  const std::string tx2 = SourcePath("examples/tx2/SIMPLISS-sincrono.tx2");
  // The delimiter frames the generated XML on both sides, so the text begins with # before the
  // first tag and ends with # after the last.
  EXPECT_THAT(rig.Run("GerarXMLPorTX2", {{"ArquivoTX2", tx2}, {"Extras", "EnvioSincrono=true;Delimitador=#"}}),
              AllOf(StartsWith("#<"), EndsWith("</GerarNovaNfseEnvio>#")));
}

TEST(TecSystem, AsksForTheSituationOfTheBatch) {
  Rig rig("TECSYSTEM");
  const std::string protocol = rig.Send();
  EXPECT_EQ(rig.Service().Last().form, Form::kEscaped);
  // Set after the send, so the batch is already known to the service and the consultation finds it
  // still being processed.
  rig.Service().SetInProcessing(true);
  const std::string result = rig.proxy.ConsultarLote(protocol, "Cabecalho=true");
  EXPECT_EQ(ValueAt(result, "TipoRetorno") + " " + ValueAt(result, "SituacaoLote"), "ListaErros 2");
  EXPECT_EQ(rig.Service().Last().kind, Kind::kSituation);

  // Three kinds of text are decoded in one answer: the bare ampersand survives, &amp;lt;5&amp;gt;
  // loses both levels and becomes <5>, and &#233; becomes é.
  rig.AnswerNext("<ConsultarLoteRpsResposta><T>A & B &amp;lt;5&amp;gt; &#233;</T></ConsultarLoteRpsResposta>",
                 Form::kEscaped);
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarLote(protocol, ""), "T"), "A & B <5> é");
}

TEST(Thema, AProtocolCountsUnlessAnErrorCodeStandsBesideIt) {
  Rig rig("THEMA");
  const std::string batch = rig.Sign();
  // A code with text rejects the batch, with or without a namespace prefix. An empty or
  // self-closed Codigo does not, even with a Mensagem beside it.
  for (const auto& [message, accepted] : {std::pair{"<Codigo>E1</Codigo>", false},
                                          {"<n:Codigo xmlns:n='urn:n'>E1</n:Codigo>", false},
                                          {"<Codigo></Codigo><Mensagem>OK</Mensagem>", true},
                                          {"<Codigo/>", true}}) {
    SCOPED_TRACE(message);
    const std::string answer =
        std::string("<A><Protocolo>5</Protocolo><MensagemRetorno>") + message + "</MensagemRetorno></A>";
    rig.AnswerNext(answer, Form::kEscaped);
    EXPECT_THAT(rig.Send(batch), StartsWith(accepted ? "5" : "-1;"));
    // The result object reads the same answer and must reach the same verdict as the text returned
    // by the send.
    EXPECT_EQ(Reader(rig, "Envio", answer).Envio().Status, accepted ? kSucesso : kErro);
  }
}

TEST(Thema, MontenegroTakesANoteOutOfItsBatch) {
  Rig rig(InCity("THEMA", "MONTENEGRO"));
  // The protocol in the extras is what switches both consultations below to the batch: the service
  // is asked for the whole batch, and the one note wanted is cut out of the answer.
  const std::string extras = "Protocolo=" + rig.Send();
  const auto only_the_second = AllOf(HasSubstr(">7002<"), Not(HasSubstr(">7001<")));
  EXPECT_THAT(rig.proxy.ConsultarNFSePorRPS("2", "NF", "1", extras),
              AllOf(StartsWith("<ConsultarNfseRpsResposta"), only_the_second));
  EXPECT_EQ(rig.Service().Last().kind, Kind::kBatch);
  EXPECT_THAT(rig.proxy.ConsultarNota("7002", extras), AllOf(HasSubstr("<ListaNfse><CompNfse"), only_the_second));
  EXPECT_EQ(rig.Service().Last().kind, Kind::kBatch);
  // Without a protocol the same method falls back to the service's own consultation by RPS.
  rig.proxy.ConsultarNFSePorRPS("2", "NF", "1", "");
  EXPECT_EQ(rig.Service().Last().kind, Kind::kByRps);
}

TEST(Thema, EachMunicipalityConfirmsACancellationInItsOwnWay) {
  // The second value is the result for the service's regular answer, the third for the queued one,
  // which has a cancellation date and an empty message. The two cities must judge them in opposite
  // ways.
  for (const auto& [city, with_ok, with_empty_message] :
       {std::tuple{"PASSOFUNDORS", "true", "false"}, {"LAJEADORS", "false", "true"}}) {
    Rig rig(InCity("THEMA", city));
    rig.Send();
    EXPECT_EQ(rig.Cancelled(), with_ok) << city;
    rig.AnswerNext(
        "<DataHoraCancelamento>2024-03-09</DataHoraCancelamento><ListaMensagemRetorno><MensagemRetorno/></"
        "ListaMensagemRetorno>",
        Form::kInline);
    EXPECT_EQ(rig.Cancelled(), with_empty_message) << city;
  }
}

TEST(Tinus, CorrectsNamesButNoValue) {
  Rig rig("Tinus");
  // The attribute id becomes Id inside the tag, while id="b" in the element's text stays as it is.
  // The root is renamed to RecepcionarLoteRps, keeps its namespace, and its content is wrapped in
  // Arg.
  EXPECT_EQ(rig.nfse.CorrigirXml(R"(<EnviarLoteRpsEnvio xmlns="urn:t"><L id="1">)"
                                 R"(<ContrucaoCivil>a id="b"</ContrucaoCivil></L></EnviarLoteRpsEnvio>)"),
            R"(<RecepcionarLoteRps xmlns="urn:t"><Arg><L Id="1">)"
            R"(<ConstrucaoCivil>a id="b"</ConstrucaoCivil></L></Arg></RecepcionarLoteRps>)");
}

}  // namespace
}  // namespace test
