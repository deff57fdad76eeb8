/*
 * Runs batches, consultations and cancellations for the providers DSF, SaoPaulo and BLUMENAU, and
 * checks both the answer and the request that the rig's service recorded. The usual path is
 * Generate or GerarXMLPorTX2, then Sign, Send, and ConsultarLote with the protocol that Send
 * returned. A scripted reply or rejection has to be queued before the call that is to receive it,
 * and Last() has to be read before another request takes its place. Digests and signatures are
 * checked with sha1sum, base64 and openssl, run through a shell in the rig's folder.
 */
#include <fmt/core.h>
#include <gmock/gmock.h>

#include <cstdlib>

#include "Collections/RpsComAssinatura.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using platform::ReplaceAll;
using platform::ReplaceFirst;
using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

// Runs a shell command in the host's folder.
bool Succeeds(const Rig& rig, const std::string& command) {
  // The parentheses make the redirection cover the whole command, also one joined with &&. The cd
  // lets commands use bare names such as "text" for files that rig.Write made. The path stands in
  // single quotes, so it may hold spaces but not a single quote.
  const std::string line = fmt::format("cd '{}' && ({}) >/dev/null 2>&1", rig.Path(), command);
  // A missing tool gives a nonzero status as well, so it shows up as a false result, with its
  // message discarded.
  return std::system(line.c_str()) == 0;  // NOLINT(concurrency-mt-unsafe,cert-env33-c)
}

// The line given to sha1sum -c is a digest, two spaces and a file name. It hashes the file of that
// name, so the text has to be written as "text" first.
bool IsSha1Of(const Rig& rig, const std::string& digest, const std::string& text) {
  rig.Write("text", text);
  return Succeeds(rig, fmt::format("echo '{}  text' | sha1sum -c", digest));
}

// By the key of the certificate that `message` carries.
bool IsSignatureOf(const Rig& rig, const std::string& message, const std::string& signature, const std::string& text) {
  rig.Write("certificate", ValueAt(message, "X509Certificate"));
  rig.Write("signature", signature);
  rig.Write("text", text);
  // The certificate is decoded to DER, its public key is written to "key", the signature is
  // decoded to "bytes", and openssl then verifies the SHA-1 signature over the text. The && chain
  // makes a failure in x509, in decoding the signature or in verifying give false. Each call
  // overwrites the files of the call before.
  return Succeeds(rig,
                  "base64 -d certificate | openssl x509 -inform der -pubkey -noout >key && base64 -d signature >bytes "
                  "&& openssl dgst -sha1 -verify key -signature bytes text");
}

// The parentheses count over the whole document. Without them, [2] would mean the second among
// siblings, and would find nothing where each record holds one such element.
std::string Second(const std::string& xml, const std::string& element) {
  return nfse::TzunXPath(xml).Valor("(//" + element + ")[2]");
}

// The nine common fields of an XML's second record, separated by ";".
std::string CommonFields(Rig& rig, const std::string& xml) {
  std::vector<std::string> values;
  // Both ends are included, and stepping by one relies on the field constants being consecutive.
  for (int field = nfse::cacNumeroRps; field <= nfse::cacDataAutorizacao; ++field) {
    values.push_back(
        rig.Run("RetornaCampoComum", {{"XML", xml}, {"CampoComum", std::to_string(field)}, {"Indice", "2"}}));
  }
  // A field without a value keeps its place as "-". In a batch that has no note yet, the fourth
  // field is such a gap: "2;NF;RPS;-;11222333000181;...".
  return ReplaceAll(platform::Join(values, ";"), "<NULL>", "-");
}

TEST(Amounts, BecomeExactCents) {
  // A single dot is a decimal point, but repeated dots, or dots before a comma, group thousands:
  // "1.234.567" is 123456700 cents and "1.234,56" is 123456. Further decimals are rounded, so
  // "1.0050", which is 100.5 cents, becomes 101. Empty text counts as zero.
  const std::pair<const char*, int64_t> cases[] = {
      {"100", 10000},           {"100.5", 10050}, {"100,50", 10050}, {"1.234,56", 123456},
      {"1.234.567", 123456700}, {"1.0050", 101},  {"-0.10", -10},    {"", 0}};
  for (const auto& [text, cents] : cases) EXPECT_EQ(nfse::EmCentavos(text), cents) << text;
  // Text that is not a plain number throws, and so does one of twenty nines, which does not fit
  // into 64 bits.
  for (const char* text : {"R$ 1", "1e3", "99999999999999999999"}) EXPECT_ANY_THROW(nfse::EmCentavos(text)) << text;
}

TEST(DSF, EachRpsCarriesTheDigestOfItsKeyFields) {
  Rig rig("DSF");
  // The punctuation must not reach the digest: the second record's expected text still ends in
  // 00012345678909, the bare digits padded to 14.
  const std::string batch = rig.Sign(ReplaceFirst(rig.Generate(), ">12345678909<", ">123.456.789-09<"));
  // The hashed text has fixed widths: the series is filled with spaces to 5 characters, the RPS
  // number with zeros to 12, and each amount is 15 digits in cents. So 320.40 appears as
  // 000000000032040 in the second record.
  EXPECT_TRUE(
      IsSha1Of(rig, ValueAt(batch, "Assinatura"),
               "00000123456NF   00000000000120240311T NN000000000150000000000000000000062091000011444777000161"));
  EXPECT_TRUE(
      IsSha1Of(rig, Second(batch, "Assinatura"),
               "00000123456NF   00000000000220240312T NS000000000032040000000000002000062091000000012345678909"));
}

TEST(DSF, NothingGoesOutUnsigned) {
  Rig rig("DSF");
  const std::string batch = rig.Generate();
  const auto sign = [&](const char* id) {
    rig.Run("AssinarXML", {{"XML", batch}, {"ElementoXML", "Lote"}, {"IdElementoXML", id}, {"CnpjMatriz", "1"}});
  };
  using Error = nfse::EzunNFSeSignatureException;
  EXPECT_THAT([&] { rig.Sign(ReplaceFirst(batch, " Id=\"lote:1\"", "")); }, Raises<Error>("\"Id\" do Lote"));
  EXPECT_THAT([&] { sign("outro"); }, Raises<Error>("outro"));
  // The replaced template leaves its element open, so the signature built from it is not
  // well-formed XML.
  rig.Write("Templates/DSF/signature_info.xml", "<Signature>%s");
  EXPECT_THAT([&] { sign("lote:1"); }, Raises<Error>());
  // The calls through the sign lambda passed CnpjMatriz=1 and threw. The CNPJ of the provider must
  // be unchanged after such a failure, or later requests would go out under the wrong one.
  EXPECT_EQ(rig.nfse.CNPJ(), kCnpj);
}

TEST(DSF, TheOperationFollowsTheModeAndTheEnvironment) {
  Rig rig("DSF_sync");
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  // The operation is the first element inside the SOAP body. The lambda reads the last request
  // anew at each call, so it has to follow the send that it checks.
  const auto operation = [&] { return nfse::TzunXPath(rig.Service().Last().http.body).No("//Body/*").QualifiedName(); };
  const std::string two = rig.Sign(rig.proxy.GerarXMLPorTX2(SourcePath("examples/tx2/DSF.tx2"), ""));
  // A synchronous send takes one RPS. The batch of two is refused before anything reaches the
  // service, which the empty list of exchanges confirms.
  EXPECT_THAT([&] { rig.Send(two); }, Raises<nfse::EzunNFSeUnknownException>("com mais de 1 Rps"));
  EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());
  // The same batch passes through the EnviarLoteRPS alias, which uses the asynchronous operation
  // whatever the mode of the row.
  rig.Run("EnviarLoteRPS", {{"XML", two}});
  EXPECT_EQ(operation(), "dsf:enviar");
  EXPECT_TRUE(platform::FileExists(rig.Path("XmlImpressao/000123456_2_NF_RPS.txt")));

  EXPECT_THAT(rig.Send(), StartsWith("-1;"));
  EXPECT_EQ(operation(), "dsf:enviarSincrono");
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  rig.Send();
  EXPECT_EQ(operation(), "dsf:testeEnviar");
  EXPECT_THAT([&] { rig.proxy.CancelarNota("7001", ""); }, Raises<nfse::EzunNFSeProxyException>("Homologação"));
  // This depends on the schema validation switched on at the start of the test.
  EXPECT_THAT([&] { rig.Send(ReplaceAll(two, "QtdRPS", "Qtd")); }, Raises<nfse::EzunSchemaValidationException>("Qtd"));
}

TEST(DSF, ARejectionThatNamesItsBatchGivesNoProtocol) {
  Rig rig("DSF");
  const std::string batch = rig.Sign();
  // Both answers carry batch number 5, so Sucesso alone decides: false gives "-1;" and true gives
  // "5".
  for (const auto& [success, result] : {std::pair{"false", "-1;"}, {"true", "5"}}) {
    rig.AnswerNext(fmt::format("<ns1:RetornoEnvioLoteRPS xmlns:ns1=\"http://localhost:8080/WsNFe2/lote\"><Cabecalho>"
                               "<Sucesso>{}</Sucesso><NumeroLote>5</NumeroLote></Cabecalho></ns1:RetornoEnvioLoteRPS>",
                               success),
                   Form::kEscaped);
    EXPECT_THAT(rig.Send(batch), StartsWith(result)) << success;
  }
}

TEST(DSF, TheHeadOfficeSendsEveryRequestOfAFullConsultation) {
  Rig rig("DSF");
  const std::string extras = "ConsultaCompleta=true;Cabecalho=true;CnpjMatriz=11444777000161";
  const std::string protocol = rig.Send(rig.Sign(rig.proxy.GerarXMLPorTX2(SourcePath("examples/tx2/DSF.tx2"), extras)));
  // Queued after Send, so that it meets one of the queries by number that ConsultarLote makes. One
  // refused query must not spoil the consultation: the situation is still 4 and notes 7001 and
  // 7002 are both in the result.
  rig.Service().RejectNext(Kind::kByNumber, "E78", "Nota indisponível");
  const std::string result = rig.proxy.ConsultarLote(protocol, extras);
  EXPECT_EQ(ValueAt(result, "SituacaoLote"), "4");
  EXPECT_EQ(ValueAt(result, "ConsultaNFSe/NumeroNFe"), "7001");
  EXPECT_EQ(ValueAt(result, "Nota/NumeroNota"), "7002");
  EXPECT_THAT(CommonFields(rig, result), StartsWith("2;NF;RPS;7002;11222333000181;"));
  // The count is asserted first because the loop below would pass on an empty list. The rejected
  // query counts as an exchange and must name the head office too.
  ASSERT_THAT(rig.Service().Exchanges(), SizeIs(4));
  for (const Exchange& each : rig.Service().Exchanges()) EXPECT_EQ(each.Value("CPFCNPJRemetente"), "11444777000161");
  // Comes last because it adds to the four exchanges counted above.
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarLote("1", extras), "SituacaoLote"), "3");
}

TEST(DSF, ACancellationHasDefaults) {
  Rig rig("DSF");
  rig.nfse.SetInscricaoMunicipal("12345");
  // 80 characters is the longest reason that is sent as given. With one more, the third case falls
  // back to the default text; the reason is not cut short.
  const std::string longest(80, 'x');
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"", "CANCELARNOTA", "CANCELAMENTO"},
      {"CodigoVerificacao=A&B;MotivoCancelamento=" + longest, "A&B", longest},
      {"MotivoCancelamento=x" + longest, "CANCELARNOTA", "CANCELAMENTO"}};
  for (const auto& [extras, code, reason] : cases) {
    // Of the key "7_2" only the part before the underscore is the note's number, as the 7 in the
    // message shows. The note does not exist, but the request was sent, so its values can still be
    // checked.
    EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7_2", extras + ";Cabecalho=true"), "Obs"), "NFS-e inexistente: 7");
    EXPECT_EQ(rig.Service().Last().Value("CodigoVerificacao"), code);
    EXPECT_EQ(rig.Service().Last().Value("MotivoCancelamento"), reason);
  }
  // The registration 12345 set above is padded with zeros to six digits.
  EXPECT_EQ(rig.Service().Last().Value("InscricaoMunicipalPrestador"), "012345");
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(DSF, RequestsNameTheMunicipalityAsItWants) {
  Rig rig("DSF");
  rig.Run("ConsultarNota", {{"dtInicio", "2024-03-01"}, {"dtFim", "2024-03-31"}});
  rig.Run("ConsultaSequencialRps", {{"SeriePrestacao", "99"}});
  const auto consult = [&] { rig.proxy.ConsultarNFSePorRPS("5", "NF", "1", ""); };
  consult();
  EXPECT_EQ(rig.Service().Last().Value("CodCidade"), "6291");
  // The value joins the registration padded to nine digits, the RPS number 5 and the 99 set
  // through SeriePrestacao: 000123456, 5, 99. The "1" passed as the third argument does not appear
  // in it.
  EXPECT_EQ(rig.Service().Last().Value("RPS"), "000123456599");
  EXPECT_THAT(rig.Logs("5-99"), SizeIs(2));
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());

  rig.SetPlace("NameSpaceCidade", "");
  EXPECT_THAT(consult, Raises<nfse::EzunNFSeLocaisIniException>("NameSpaceCidade"));
  // NameSpaceCidade is still empty here, yet the error is now about Cidades.db. The municipality's
  // code is therefore looked up before the namespace is needed.
  rig.nfse.Locais()["CAMPINAS"] = "3550308";
  EXPECT_THAT(consult, Raises("Cidades.db: Informação do município não encontrada: CodIBGE; Valor buscado: 3550308"));
}

TEST(DSF, ALineBreakSurvivesTheRoundTrip) {
  Rig rig("DSF");
  // Takes words from the middle of the description as the line break, so that the break must come
  // back as "|" in "Implantacao|de gestao", both in the RPS and in the note.
  rig.nfse.ConfiguracoesImpressao().LineDelimiter = " de software ";
  const std::string batch = rig.Sign();
  EXPECT_EQ(CommonFields(rig, batch), "2;NF;RPS;-;11222333000181;12345678909;Jose Antonio Goncalves;2;-");
  const std::string registers = rig.RegisterXml(rig.proxy.ConsultarLote(rig.Send(batch), rig.row.extras));
  for (const char* part : {"Rps", "Nfse"}) {
    EXPECT_EQ(ValueAt(registers, std::string(part) + "/DescricaoRPS"), "Implantacao|de gestao");
  }
}

TEST(SaoPaulo, EachRpsAndEachCancellationSignsItsKeyFields) {
  Rig rig("SaoPaulo");
  // Amounts written as 1500 and 320.4 must sign the same cents as 1500.00 and 320.40.
  const std::string batch =
      rig.Sign(ReplaceFirst(ReplaceFirst(rig.Generate(), ">1500.00<", ">1500<"), ">320.40<", ">320.4<"));
  EXPECT_TRUE(IsSignatureOf(rig, batch, ValueAt(batch, "Assinatura"),
                            "12345678NF   00000000000120240311TNN00000000015000000000000000000002919211444777000161"));
  // The digit before the last 14 tells the kind of taxpayer number: 2 for the 14 digits of the
  // first RPS, 1 for the 11 digits here, and 3 with all zeros when there is none, as in the next
  // check.
  EXPECT_TRUE(IsSignatureOf(rig, batch, Second(batch, "Assinatura"),
                            "12345678NF   00000000000220240312TNS00000000003204000000000000200007498100012345678909"));
  // The call passes the taxpayer alone. The rest of the signed text equals that of the second RPS,
  // the last one signed.
  EXPECT_TRUE(IsSignatureOf(rig, batch, rig.Run("GerarAssinaturaAdicional", {{"CPFCNPJTomador", ""}}),
                            "12345678NF   00000000000220240312TNS00000000003204000000000000200007498300000000000000"));

  rig.nfse.SetInscricaoMunicipal("1234567");
  rig.proxy.CancelarNota("42", "");
  // A cancellation signs 20 digits: the registration padded to 8 and the note's number padded to
  // 12. The batch is passed only for its certificate.
  EXPECT_TRUE(IsSignatureOf(rig, batch, rig.Service().Last().Value("AssinaturaCancelamento"), "01234567000000000042"));
}

TEST(SaoPaulo, AValueThatTheMunicipalityDoesNotKnowFailsTheSigning) {
  // Each row spoils one value and names the parameter that the error must report. Letters are
  // matched by case, so "n" and "False" fail, and a taxpayer number of three digits is neither of
  // the two valid lengths.
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      {"SaoPaulo", ">T<", ">I<", "TributacaoRPS"},
      {"BLUMENAU", ">T<", ">A<", "TributacaoRPS"},
      {"SaoPaulo", ">N<", ">n<", "StatusRPS"},
      {"SaoPaulo", ">false<", ">False<", "ISSRetido"},
      {"SaoPaulo", ">1500.00<", ">mil<", "ValorServicos"},
      {"SaoPaulo", ">12345678909<", ">123<", "CPFCNPJTomador"}};
  for (const auto& [provider, from, to, parameter] : cases) {
    Rig rig(provider);
    const std::string batch = ReplaceFirst(rig.Generate(), from, to);
    EXPECT_THAT([&] { rig.Sign(batch); },
                Raises<nfse::EzunNFSeSignatureException>(std::string("Valor inválido para o parâmetro ") + parameter));
  }
}

TEST(SaoPaulo, HomologationOnlyTestsABatchExceptInBlumenau) {
  for (const bool blumenau : {false, true}) {
    Rig rig(blumenau ? "BLUMENAU" : "SaoPaulo");
    const auto send_unnumbered = [&] {
      // The answer reports success with batch number 0. In production that gives "-1;", but a test
      // send of SaoPaulo returns the 0 itself.
      rig.Service().ReplyNext({.body = "<R><Sucesso>true</Sucesso><NumeroLote>0</NumeroLote></R>"});
      return rig.Send();
    };
    EXPECT_THAT(send_unnumbered(), StartsWith("-1;"));
    rig.nfse.SetAmbiente(nfse::akHomologacao);
    EXPECT_THAT(send_unnumbered(), StartsWith(blumenau ? "-1;" : "0"));
    EXPECT_THAT(rig.Service().Last().action, EndsWith(blumenau ? "/envioLoteRPS" : "/testeenvio"));
    EXPECT_EQ(platform::Contains(rig.Service().Last().http.body, "<TesteEnvioLoteRPSRequest"), !blumenau);

    const auto consult = [&] { rig.proxy.ConsultarNota("1", ""); };
    // Value() turns the matcher into a bool, so one line checks that SaoPaulo refuses the
    // consultation and that BLUMENAU does not refuse it for this reason.
    EXPECT_EQ(testing::Value(consult, Raises<nfse::EzunNFSeCollectionException>("homologação")), !blumenau);
    EXPECT_THAT([&] { rig.proxy.EnviarSincrono("<a/>", ""); }, Raises<nfse::EzunNFSeEnvioSincronoInexistente>());
  }
}

TEST(SaoPaulo, FurtherConsultationsFitThePublishedSchemas) {
  Rig rig("SaoPaulo");
  const auto run = [&](const char* alias, nfse::ValoresDeParametros parameters) {
    rig.Run(alias, parameters);
    EXPECT_TRUE(platform::EqualsIgnoreCase(rig.Service().Last().action,
                                           std::string("http://www.prefeitura.sp.gov.br/nfe/ws/") + alias));
    // The lambda returns the exchange by value, so a result such as taxpayer stays usable after
    // further requests.
    return rig.Service().Last();
  };
  const std::pair<std::string_view, std::string_view> from{"DtInicio", "2024-03-01"}, to{"DtFim", "2024-03-31"};
  EXPECT_EQ(run("ConsultaNFeRecebidas", {{"CPFCNPJTomador", "12345678909"}, from, to}).Value("CPF"), "12345678909");
  EXPECT_EQ(run("ConsultaNFeEmitidas", {{"CNPJEmissor", kCnpj}, {"InscricaoPrestador", "87654321"}, from, to})
                .Value("Inscricao"),
            "87654321");
  // Without a number the element is left out altogether, not sent empty.
  EXPECT_THAT(run("ConsultaInformacoesLote", {}).message, Not(HasSubstr("NumeroLote")));
  EXPECT_EQ(run("ConsultaInformacoesLote", {{"NumeroLote", "9"}}).Value("NumeroLote"), "9");
  run("ConsultaNFe", {{"NumeroNFe", "1"}, {"NumeroRPS", "1"}});
  const Exchange taxpayer = run("ConsultaCNPJ", {{"CNPJContribuinte", "11444777000161"}});
  EXPECT_THAT(CommonFields(rig, taxpayer.message), HasSubstr(";11444777000161;"));
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());

  // Only SerieRPS is passed here. The note number that it clashes with is left from the earlier
  // ConsultaNFe, since parameters outlast a call.
  EXPECT_THAT([&] { rig.Run("ConsultaNFe", {{"SerieRPS", "NF"}}); }, Raises("por NFe e por RPS"));
  // The punctuated number has 18 characters and is refused as it stands; here the punctuation is
  // not removed first.
  EXPECT_THAT([&] { rig.Run("ConsultaNFeEmitidas", {{"CNPJEmissor", "11.222.333/0001-81"}}); }, Raises("11 ou 14"));
}

TEST(SaoPaulo, HeadersTellWhatWasCancelled) {
  Rig rig("SaoPaulo");
  const std::string protocol = rig.Send();
  rig.Service().ReplyNext({.body =
                               "<RetornoCancelamentoNFe><Cabecalho><Sucesso>true</Sucesso></Cabecalho><Alerta>"
                               "<Codigo>1301</Codigo><Descricao>Paga</Descricao></Alerta></RetornoCancelamentoNFe>"});
  // Success is true in this answer, but its alert turns the header into false followed by the
  // alert's description. The next cancellation gets the service's own answer and gives a plain
  // true.
  EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7002", "Cabecalho=true"), "Header"), "falsePaga");
  EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7002", "Cabecalho=true"), "Header"), "true");
  const std::string notes = rig.proxy.ConsultarLote(protocol, "Cabecalho=true");
  EXPECT_EQ(ValueAt(notes, "NotasCanceladas"), "7002");
  EXPECT_THAT(CommonFields(rig, notes), StartsWith("2;NF;RPS;7002;11222333000181;-;Jose Antonio Goncalves;-;2"));
}

TEST(SaoPaulo, ANoteFindsItsRpsUnderAShortRegistration) {
  Journey row = JourneyNamed("SaoPaulo");
  // The registration of seven digits is widened to eight only for the service's validation; the
  // batch itself goes out with seven.
  row.service.before_validation = {{">1234567<", ">01234567<"}};
  Rig rig(row);
  const std::string notes =
      rig.proxy.ConsultarLote(rig.Send(rig.Sign(ReplaceAll(rig.Generate(), ">12345678<", ">1234567<"))), "");
  // The second note prints with its own RPS although the two may write the registration at
  // different widths.
  EXPECT_EQ(Second(rig.RegisterXml(notes), "RPS/ValorServicos"), "320.40");
  EXPECT_THAT([&] { rig.RegisterXml(ReplaceAll(notes, "TipoRPS", "Tipo")); },
              Raises<nfse::EzunNFSeImpressaoException>("o nó \"TipoRPS\""));
}

TEST(Blumenau, AmpersandsEndUpEscapedOnce) {
  Rig rig("BLUMENAU");
  // The four answers are the same note as XML with an escaped ampersand, as XML with a bare one,
  // and as escaped text with one or two levels of escaping. Each must end as a single "&amp;":
  // left bare it would not be well-formed, and escaped twice it would print as "&amp;".
  for (const char* answer :
       {"<R><N>A &amp; B</N></R>", "<R><N>A & B</N></R>", "<S>&lt;R&gt;&lt;N&gt;A &amp; B&lt;/N&gt;&lt;/R&gt;</S>",
        "<S>&lt;R&gt;&lt;N&gt;A &amp;amp; B&lt;/N&gt;&lt;/R&gt;</S>"}) {
    rig.Service().ReplyNext({.body = answer});
    EXPECT_EQ(rig.Run("ConsultaLote", {{"NumeroLote", "1"}}), "<R><N>A &amp; B</N></R>") << answer;
  }
}

// A note that names its RPS prints with it, which its pointer file finds; one that names none prints without.
TEST(Blumenau, EachNoteHasALinkAndPrintsWithTheRpsThatItNames) {
  Rig rig("BLUMENAU");
  const std::string batch = rig.Sign();
  const std::string notes = rig.proxy.ConsultarLote(rig.Send(batch), "");
  EXPECT_EQ(ValueAt(rig.RegisterXml(notes), "Rps/NumeroRPS"), "1");
  const size_t named = notes.find("<ChaveRPS>");
  ASSERT_NE(named, std::string::npos);
  // The 11 is the length of "</ChaveRPS>", so the closing tag goes too. Only the first note loses
  // its key.
  const std::string unnamed = std::string(notes).erase(named, notes.find("</ChaveRPS>") + 11 - named);
  EXPECT_EQ(ValueAt(rig.RegisterXml(unnamed), "Rps"), "");

  const auto links = [&](const std::string& xml) { return rig.Run("GerarLinkImpressaoNfse", {{"XML", xml}}); };
  EXPECT_THAT([&] { links(notes); }, Raises("HostImpressao"));
  rig.SetPlace("HostImpressao", "example.com");
  // There is one link for each note, with CR and LF between them, so the text starts with the link
  // of 7001 and ends with that of 7002.
  EXPECT_THAT(links(notes),
              AllOf(StartsWith("https://example.com/contribuinte/notaprint.aspx?inscricao=12345678&nf=7001&"
                               "verificacao=VERI7001\r\nhttps://"),
                    EndsWith("&nf=7002&verificacao=VERI7002")));
  EXPECT_THAT([&] { links(ReplaceAll(notes, "NumeroNFe", "N")); }, Raises("Erro ao obter o Número da Nota"));
  EXPECT_THAT([&] { links("<R/>"); }, Raises<nfse::EzunNFSeImpressaoException>("NFS-e no XML"));
}

}  // namespace
}  // namespace test
