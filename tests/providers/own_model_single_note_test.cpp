// Providers that issue one note for each call, in a message model of their own: Agili, Consist, FGMAISS, Governa, IPM,
// LONDRINA, MAKERPLANET, Osasco, Saturno and SIGISS.
#include <gmock/gmock.h>

#include "platform/files/files.h"
#include "platform/text/date_time.h"
#include "platform/text/text.h"
#include "tests/providers/common.h"
#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using nfse::EzunNFSeCheckParams;
using nfse::EzunNFSeCollectionException;
using nfse::EzunNFSeOperacaoIndisponivelException;
using platform::DateTime;
using platform::ReplaceAll;
using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
using testing::StartsWith;

// These rows run through the shared check of results, which needs the same refusals and
// cancellation answers from each of them.
constexpr const char* kProviders[] = {"IPM", "Agili", "Osasco", "LONDRINA"};

TEST(Agili, PostsPlainXmlWithTheUnitAndKeyInEveryDeclaration) {
  Rig rig("Agili");
  const std::string one = rig.Sign();
  const std::string declaration = nfse::ObterXmlElementoNFSe(one, "DeclaracaoPrestacaoServico");
  // The copy differs in both number and value, so the two declarations can be told apart in the
  // answer and in the printed records.
  const std::string second = ReplaceAll(ReplaceAll(declaration, "<Numero>1<", "<Numero>2<"), "1500.00", "99.00");
  const std::string answer = rig.Send(ReplaceAll(one, "</GerarNfseEnvio>", second + "</GerarNfseEnvio>"));
  const Exchange send = rig.Service().Last();
  EXPECT_THAT(send.http.body, StartsWith("<GerarNfseEnvio"));
  // This counts the management units whose very next sibling is an issuer's identification that
  // begins with the digital key. Two means that both declarations were completed and that the
  // order of the elements is right, which a search for the values alone would not show.
  EXPECT_EQ(send.Value("=count(//UnidadeGestora[. = '10150050000109'][following-sibling::*[1]/"
                       "IdentificacaoPrestador/*[1][self::ChaveDigital] = 's3gr&do'])"),
            "2");

  const std::string records = rig.RegisterXml(answer, send.message);
  // The second record must join note 7002 with the RPS worth 99.00. A pairing that always took the
  // first RPS would give 1500.00.
  EXPECT_EQ(ValueAt(records, "=concat(/*/*[2]/Nfse/Nfse/Numero, ' ', /*/*[2]/Rps//ValorServicos)"), "7002 99.00");

  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("7002", rig.row.extras), "Nfse/Numero"), "7002");
  // One number is sent as a range, so the end of the range must be filled as well.
  EXPECT_EQ(rig.Service().Last().Value("NumeroNfseFinal"), "7002");
  rig.proxy.CancelarNota("123_2", rig.row.extras);
  EXPECT_EQ(
      rig.Service().Last().Value("=concat(//Numero, ' ', //CodigoCancelamento, ' ', //JustificativaCancelamento)"),
      "123_2 27 NFSe cancelada à pedido do prestador.");
}

// After a rejected emission the provider asks the service to validate the same note, to learn more
// about the reasons. If validation finds errors, they are returned; if it finds none or fails
// itself, the emission's own rejection is returned. Whatever happens, the result starts with -1,
// since no note was issued.
TEST(Consist, ARejectedEmissionStaysRejectedWhateverItsValidationFinds) {
  Rig rig("Consist");
  rig.Service().RejectNext("1", "Recusada");
  EXPECT_THAT(rig.Send(), AllOf(StartsWith("-1;"), HasSubstr("enviar_lote_rps_resposta")));
  EXPECT_EQ(rig.Service().Last().root, "ValidaNFe");

  rig.Service().RejectNext("1", "Recusada");
  // Two rejections are queued: the first meets the emission and the second the validation that
  // follows it.
  rig.Service().RejectNext("1", "Atividade inválida");
  EXPECT_THAT(rig.Send(), AllOf(StartsWith("-1;"), HasSubstr("validar_nfse_resposta")));

  rig.Service().RejectNext("1", "Recusada");
  // The validation now fails with status 503. That must not hide the rejection already received.
  rig.Service().ReplyNext({.status = 503});
  EXPECT_THAT(rig.Send(), AllOf(StartsWith("-1;"), HasSubstr("enviar_lote_rps_resposta")));

  // A fault on the emission itself is different: there is no rejection to explain, so the
  // exception reaches the caller.
  rig.Service().FaultNext("Fora do ar");
  EXPECT_THAT([&] { rig.Send(); }, Raises("falha: Fora do ar"));
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(Consist, PutsThePasswordInEachRequestAndGivesThePrintLink) {
  Rig rig("Consist");
  // Removal of accents is switched off, yet the customer's name is expected without them, so the
  // provider must strip them whatever the setting says.
  rig.nfse.SetRemoverAcentos(false);
  EXPECT_THAT([&] { rig.proxy.EnviarSincrono(rig.Sign(), "Senha= "); },
              Raises<nfse::EzunNFSeCheckParams>("Parâmetro Senha é obrigatório."));
  const std::string result = rig.proxy.EnviarSincrono(rig.Sign(), rig.row.extras + ";Cabecalho=true");
  ExpectSent(rig, {{"senha", "s3gr&do<"}, {"rzSocial", "Padaria Pao & Acai Ltda"}});
  EXPECT_EQ(ValueAt(result, "TipoRetorno"), "LoteNotas");
  // The link is taken from the result just received, which therefore has to carry both the note's
  // number and its verification code.
  EXPECT_THAT(rig.Run("ObterLinkImpressaoNfse", {{"XML", result}}), EndsWith("/nota?n=7001&v=1"));

  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("7001", rig.row.extras), "hashCode"), "VERI7001");
  rig.proxy.CancelarNota("7001", rig.row.extras);
  ExpectSent(rig, {{"senha", "s3gr&do<"}, {"motivo", "NFSe cancelada a pedido do prestador."}});
  EXPECT_THAT(rig.Service().Faults(), IsEmpty());
}

TEST(FgMaiss, PunctuatesTheCnpjsAndFillsTheCredentials) {
  Rig rig("FGMAISS");
  // The issuer's CNPJ goes out punctuated whether or not it was given so, while an 11-digit CPF
  // goes out as bare digits. The town's CNPJ follows the city unless cnpj_prefeitura replaces it,
  // and it is punctuated in either case.
  for (const auto& [issuer, extras, sent, town] :
       {std::tuple{"11222333000181", "", "11.222.333/0001-81", "44.430.783/0001-19"},
        {"11.222.333/0001-81", ";cnpj_prefeitura=11444777000161", "11.222.333/0001-81", "11.444.777/0001-61"},
        {"123.456.789-09", "", "12345678909", "44.430.783/0001-19"}}) {
    rig.proxy.EnviarSincrono(ReplaceAll(rig.Generate(), kCnpj, issuer), rig.row.extras + extras);
    EXPECT_EQ(rig.OnWire("usr"), sent);
    EXPECT_EQ(rig.OnWire("prf"), town);
    EXPECT_EQ(rig.OnWire("usuario") + " " + rig.OnWire("pass"), "empresa s3gr&do");
  }
  // This number is above 2147483647, the largest signed 32-bit integer, and must be refused, not
  // wrapped to another note's number.
  EXPECT_THAT([&] { rig.proxy.ConsultarNota("3000000000", rig.row.extras); },
              Raises<EzunNFSeCheckParams>("Valor inválido"));
}

TEST(FgMaiss, AnUnlistedMunicipalityMustGiveItsCnpj) {
  Journey row = JourneyNamed("FGMAISS");
  row.city = "BAURU";
  Rig rig(row);
  // The town's CNPJ can't be found for this city and the extras don't give it. The error must come
  // before anything is posted, which the empty list of exchanges confirms.
  EXPECT_THAT([&] { rig.Send(); }, Raises<EzunNFSeCollectionException>("CNPJ da Prefeitura de BAURU não encontrado."));
  EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());
}

TEST(Governa, SendsOneRpsWithItsKeyAndTakesARepeatedOneForAnError) {
  Rig rig("Governa");
  const auto one_only = Raises<nfse::EzunNFSeCollectionException>("mais de 1 RPS por lote");
  EXPECT_THAT([&] { rig.proxy.GerarXMLPorTX2(WithTwoRps(rig), ""); }, one_only);
  // The limit also holds for a message that was not made by GerarXMLPorTX2: the RPS are counted in
  // the text to be sent.
  EXPECT_THAT([&] { rig.Send("<tem:l><tem:tcInfRps/><tem:tcInfRps/></tem:l>"); }, one_only);
  const std::string batch = rig.Sign();
  EXPECT_THAT([&] { rig.proxy.EnviarSincrono(batch, ""); }, Raises<nfse::EzunNFSeCheckParams>("ChaveAcesso"));

  // The access key may also come under the name Senha. It must reach tsChvAcs whole, with the
  // angle bracket escaped on the way and read back unchanged.
  rig.proxy.EnviarSincrono(batch, "Senha=Senha<1");
  ExpectSent(rig, {{"tsChvAcs", "Senha<1"}, {"tsVrsArq", "3"}});
  EXPECT_TRUE(HasPointer("123456_1_1"));
  EXPECT_THAT(rig.RegisterXmlOfRps(batch), HasSubstr("<Registro><Rps><tcInfRps>"));

  // The service reports a repeated RPS as an occurrence in an otherwise ordinary reply. It has to
  // become an error result, or the caller would take the RPS for newly issued.
  rig.Service().ReplyNext({.body = "<r><tsFlgRet>V</tsFlgRet><tsDesOco>RPS já Importado.</tsDesOco></r>"});
  EXPECT_THAT(rig.Send(batch), StartsWith("-1;"));
}

TEST(Governa, FindsTheKeyAndTheVerificationCodeWhereHostsPutThem) {
  Rig rig("Governa");
  rig.Send();
  // Senha is given but blank, so the key is taken from Login. A blank extra must not hide a filled
  // one under another name.
  rig.proxy.ConsultarNFSePorRPS("1", "NF", "ABC", "Login=k1;Senha=");
  ExpectSent(rig, {{"tsChvAcs", "k1"}, {"tsCodVer", "ABC"}});
  EXPECT_THAT(rig.Logs("1-ABC"), SizeIs(2));

  EXPECT_THAT([&] { rig.proxy.CancelarNota("7001", rig.row.extras); },
              Raises<nfse::EzunNFSeCheckParams>("CodigoVerificacao"));
  // Here ChaveAcesso is the blank one and Senha supplies the key. The verification code comes from
  // the extras because the number has none attached.
  const std::string extras = "ChaveAcesso=;Senha=k2;CodigoVerificacao=DEF;Cabecalho=true";
  EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7001", extras), "Cancelada"), "true");
  ExpectSent(rig, {{"tsChvAcs", "k2"}, {"tsCodVer", "DEF"}, {"tsDesMot", "Cancelamento"}});
  // A code joined to the number by an underscore wins over the one in the extras: GHI is sent, not
  // DEF. The note was cancelled just above, so this second request gets the message for a repeat.
  EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7001_GHI", extras), "Obs"), "Essa NFS-e já está cancelada");
  ExpectSent(rig, {{"tsCodVer", "GHI"}});
}

TEST(Ipm, PostsAFormWhoseFileIsLatin1AndNotTheMaskedLog) {
  Rig rig("IPM");
  // The added token is a value that the log masks. It must be intact in the posted file, so the
  // masked text can't be what is sent.
  rig.Send(ReplaceAll(rig.Sign(), "</nf>", "<token>t0k3n</token></nf>"));
  const HttpRequest form = rig.Service().Last().http;
  EXPECT_THAT(form.Header("Content-Type"), StartsWith("multipart/form-data"));
  EXPECT_EQ(form.fields.at("login") + " " + form.fields.at("senha") + " " + form.fields.at("cidade"),
            "empresa s3gr&do 8233");
  EXPECT_THAT(form.fields.at("f1"), StartsWith("<?xml version='1.0' encoding='iso-8859-1'?><nfse>"));
  // The bytes are those of Latin-1, as the declaration announces. The literal is split after E7
  // because a hexadecimal escape takes in all the hex digits that follow, and the next letter, a,
  // would count as one.
  EXPECT_THAT(form.fields.at("f1"), HasSubstr("P\xE3o &amp; A\xE7"
                                              "a\xED"));
  EXPECT_THAT(form.fields.at("f1"), HasSubstr("t0k3n"));

  // CodMunicipio in the extras replaces the city's own code, and the space in front of it is
  // trimmed.
  rig.proxy.CancelarNota("7001_2", rig.row.extras + ";CodMunicipio= 1234");
  EXPECT_EQ(rig.Service().Last().http.fields.at("cidade"), "1234");
  EXPECT_EQ(rig.Service().Last().Value("observacao"), "NFSe cancelada a pedido do prestador.");

  // Nothing can be reached through this proxy, so the send ends in a communication error. The
  // proxy stays set below, where the different exception shows that the environment is checked
  // before any connection is tried.
  rig.nfse.SetProxy("127.0.0.1:1");
  EXPECT_THAT([&] { rig.Send(); }, Raises<nfse::EzunNFSeComunicationServerErrorException>("com o servidor: "));
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  EXPECT_THAT([&] { rig.Send(); }, Raises<nfse::EzunNFSeProxyException>("Homologação"));
}

TEST(Ipm, ConsultsBySeriesOrCodeAndGivesTheLinkAndThePage) {
  Rig rig("IPM");
  rig.Send();
  // Without a series the argument is taken as the authenticity code. With SerieNFSe it is a note's
  // number instead, and the municipal registration goes along with it.
  rig.proxy.ConsultarNota("VERI7001", rig.row.extras);
  EXPECT_EQ(rig.Service().Last().Value("codigo_autenticidade"), "VERI7001");
  const std::string answer = rig.proxy.ConsultarNota("7001", rig.row.extras + ";SerieNFSe=1");
  EXPECT_EQ(rig.Service().Last().Value("cadastro"), kInscricaoMunicipal);
  EXPECT_THAT(rig.Logs("7001_1"), SizeIs(2));

  EXPECT_EQ(rig.Run("ObterLinkImpressaoNfse", {{"XML", answer}}), rig.Service().Url() + "/nota?n=7001&s=1");
  // Three ways to hold the page: inside a full answer, escaped in codigo_html after text that is
  // not well-formed, and bare. The bare page comes back without its html tags, and the escaped one
  // is decoded.
  for (const auto& [text, page] :
       {std::pair<std::string, std::string>{answer, "<html><p>Padaria Pão & Açaí Ltda<hr></html>"},
        {"<br><codigo_html>&lt;!DOCTYPE html&gt;&lt;html&gt;</codigo_html>", "<!DOCTYPE html><html>"},
        {"<html><p>Nota</html>", "<p>Nota"}}) {
    EXPECT_EQ(rig.Run("ObterHtmlImpressaoNfse", {{"XML", text}}), page);
  }
  EXPECT_THAT([&] { rig.Run("ObterHtmlImpressaoNfse", {{"XML", "<retorno/>"}}); }, Raises("o Html da nfse"));

  // A consultation by number and series needs the registration, so an empty one must raise and not
  // go out blank.
  rig.nfse.SetInscricaoMunicipal("");
  EXPECT_THAT([&] { rig.proxy.ConsultarNota("7001", rig.row.extras + ";SerieNFSe=1"); }, Raises("é obrigatória"));
}

TEST(Londrina, CredentialsGoIntoEveryRecordAndAConsultedNoteComesAsElements) {
  Rig rig("LONDRINA");
  rig.row.extras = "Login= 98765432100 ;Senha=s3gr&do";
  // Two signed messages are simply put one after the other, which leaves the text without a single
  // root. Both records must still be found and given the credentials, with the spaces around the
  // login trimmed.
  rig.Send(rig.Sign() + ReplaceAll(rig.Sign(), "<rps_num>1", "<rps_num>2"));
  EXPECT_EQ(rig.Service().Last().Value("=count(//DescricaoRps[cpf = '98765432100' and senha = 's3gr&do'])"), "2");
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("7002", rig.row.extras), "RetornoNfse/Nfse/Tomador"),
            "Padaria Pao & Acai Ltda");

  // Cancellation codes other than 2 and 4 are refused. The extras given here are otherwise
  // complete, so the code is what causes the error.
  EXPECT_THAT([&] { rig.proxy.CancelarNota("7001", rig.row.extras + ";CodigoCancelamento=3"); }, Raises("2 ou 4"));
  // The service drops the connection without replying, which has to surface as a communication
  // error and not as an empty result.
  rig.Service().ReplyNext({.drop = true});
  EXPECT_THAT([&] { rig.Send(); }, Raises<nfse::EzunNFSeException>("comunicação com o servidor."));

  // Its refusal of validation is logged as a plain NFSe failure.
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  EXPECT_THAT([&] { rig.Send(); }, Raises("validar esquema antes do envio"));
  EXPECT_THAT(rig.ErrorLog(), HasSubstr("EzunNFSeException : A opção de validar esquema"));
}

TEST(MakerPlanet, RefusesWhatWouldShiftOrLoseValues) {
  Rig rig("MAKERPLANET_sync");
  const auto generate = [&](const std::string& tx2) {
    platform::ReplaceFile(rig.Path("a.tx2"), tx2);
    rig.proxy.GerarXMLPorTX2(rig.Path("a.tx2"), "");
  };
  // A vertical bar inside a value would be read as a separator and shift the values after it, so
  // generation is refused and names the field.
  EXPECT_THAT([&] { generate("INCLUIRRPS\nDiscriminacao=a|b\nSALVARRPS\n"); },
              Raises<EzunNFSeCheckParams>(R"("Discriminacao" não pode conter "|")"));
  // The message has room for one RPS. Two must be refused, or one of them would be lost without a
  // word.
  EXPECT_THAT([&] { generate("INCLUIRRPS\nNumeroRps=1\nSALVARRPS\nINCLUIRRPS\nNumeroRps=2\nSALVARRPS\n"); },
              Raises("tem 2 RPS"));
}

TEST(MakerPlanet, GivesTheLinkOfANote) {
  Rig rig("MAKERPLANET_sync");
  rig.Send();
  // The key is the note's number and a second part after an underscore. The request joins them the
  // other way round behind the issuer's CNPJ: 7001_45 ends in 457001. A key without the second
  // part can't be built and must raise.
  const std::string answer = rig.Run("ImprimirNFSe", {{"ChaveNota", "7001_45"}});
  EXPECT_EQ(rig.Service().Last().Value("Wsimpnota"), std::string(kCnpj) + "457001");
  EXPECT_THAT(
      [&] {
        rig.Run("ImprimirNFSe", {{"ChaveNota", "7001"}});
      },
      Raises<nfse::EzunNFSeException>("chave de impressão"));

  const auto link = [&](const std::string& text) { return rig.Run("ObterLinkImpressaoNfse", {{"XML", text}}); };
  // The link is recognised by the configured print host, so the first attempt, made before the
  // host is set, must name the missing setting.
  EXPECT_THAT([&] { link(answer); }, Raises<nfse::EzunNFSeLocaisIniException>("HostImpressao"));
  const std::string url = rig.Service().Url();
  rig.SetPlace("HostImpressao", url);
  EXPECT_EQ(link(answer), url + "/notas/7001.PDF");
  // The address stands in a sentence, and the full stop after it must not become part of the link.
  // The ending is matched in capitals, so the lower-case one in the next call is not found.
  EXPECT_EQ(link("veja " + url + "/a.PDF."), url + "/a.PDF");
  EXPECT_THAT([&] { link(url + "/a.pdf"); }, Raises<EzunNFSeCheckParams>("Erro ao obter o link"));
}

TEST(NotesWithALink, TheLinkIsReadByAlias) {
  for (const auto& [row, link] :
       {std::pair{"SIGISS", "/pdf?nota=7001&ccm=123456"}, {"FGMAISS", "/nota?ctr=7001&tipo=1"}}) {
    Rig rig(row);
    rig.row.extras += ";Cabecalho=true";
    EXPECT_EQ(ValueAt(rig.Send(), "TipoRetorno"), "LoteNotas");
    // The same note is sent a second time and must be refused, which tells a real success from a
    // reply that accepts anything.
    EXPECT_THAT(rig.Send(), StartsWith("-1;"));
    const std::string answer = rig.proxy.ConsultarNota("7001", rig.row.extras);
    // The link holds an ampersand. It has to be found in the escaped answer and also when the
    // caller passes text already unescaped, which is no longer well-formed XML.
    for (const std::string& text : {answer, ReplaceAll(answer, "&amp;", "&")}) {
      EXPECT_THAT(rig.Run("ObterLinkImpressaoNfse", {{"XML", text}}), testing::EndsWith(link));
    }
    EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7001", rig.row.extras), "Cancelada"), "true");
    EXPECT_THAT(ValueAt(rig.proxy.CancelarNota("7001", rig.row.extras), "Obs"), HasSubstr("já está cancelada"));
    // The union covers the customer's field under either name, so one expression serves both
    // message models. A single match is expected, since each batch holds one RPS.
    EXPECT_THAT(Printed(rig, rig.Generate(), "", ".//tomador_razao | .//cnpjn", nfse::printRPS),
                ElementsAre(StartsWith("Padaria")));
  }
}

TEST(Osasco, ATestIsFlaggedEvenWithoutADescription) {
  Rig rig("Osasco");
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  const nfse::TzunXPath note(rig.Sign());
  // The element is taken away to show that the mark for a test does not depend on it:
  // Homologacao=true must still be sent.
  note.No("//InformacoesAdicionais").Remove();
  const std::string answer = rig.Send(note.ObterXml());

  const nfse::TzunXPath sent(rig.Service().Last().message);
  std::string members;
  // Positions 2 to 8 are the seven members after the first. Joining them into one string also
  // checks their order, which is alphabetical. Members without a value must be present and empty,
  // and all of them have to be in the issuer's namespace.
  for (const nfse::Node member : sent.Nos("//NotaFiscal/*[position() > 1 and position() < 9]")) {
    EXPECT_THAT(std::string(member.NamespaceUri()), testing::EndsWith(".Prestador"));
    members += std::string(member.LocalName()) + "=" + member.Text() + " ";
  }
  EXPECT_EQ(members,
            "Atividade=1.07 CEPPrestacaoServico= ChaveAutenticacao=s3gr&do CidadePrestacaoServico= "
            "EnderecoPrestacaoServico= EstadoPrestacaoServico= Homologacao=true ");
  EXPECT_EQ(rig.Run("ObterLinkImpressaoNfse", {{"XML", answer}}), rig.Service().Url() + "/nota?n=7001&c=1");

  rig.Service().FaultNext("Indisponível");
  EXPECT_THAT([&] { rig.Send(); }, Raises("falha: Indisponível"));
  // The same parsed document is changed again, so this message lacks both elements. The missing
  // activity is the one that must be reported.
  note.No("//Atividade").Remove();
  EXPECT_THAT([&] { rig.Send(note.ObterXml()); }, Raises<nfse::EzunNFSeXmlInvalidoServico>("atividade"));
}

TEST(Osasco, EachNotePrintsWhatWasSentForIt) {
  Rig rig("Osasco");
  const std::string first = rig.Send();
  const std::string second = rig.Send(ReplaceAll(rig.Sign(), "1500.00", "99.00"));
  // The first note is printed after the second was sent. It must still find its own RPS, so what
  // was sent has to be kept for each note and not just for the latest one.
  EXPECT_EQ(ValueAt(rig.RegisterXml(first), "Rps/Valor"), "1500.00");
  EXPECT_EQ(ValueAt(rig.RegisterXml(second), "Rps/Valor"), "99.00");
}

TEST(Saturno, CutsANoteOutOfItsMonth) {
  Rig rig("Saturno_sync");
  rig.Send();
  rig.Send(platform::ReplaceAll(rig.Sign(), "<numeroRps>1<", "<numeroRps>2<"));
  const auto consult = [&](const char* number) { return rig.proxy.ConsultarNota(number, rig.row.extras); };
  // The service is asked for a month, not for a note, and both notes issued above belong to it.
  // The provider has to pick 7002 out of the answer.
  const std::string note = consult("7002");
  const Exchange last = rig.Service().Last();
  // The first seven characters of an ISO date are the year and the month, for example 2024-03, so
  // without a date in the extras the current month is expected.
  EXPECT_EQ(last.Value("ano") + "-" + last.Value("mes"), DateTime::Now().IsoDate().substr(0, 7));
  EXPECT_EQ(rig.Run("ObterLinkImpressaoNfse", {{"XML", note}}), rig.Service().Url() + "/nota?n=7002&v=VERI7002");
  EXPECT_THAT(platform::ReadText(rig.Logs("consultar_nfse_envio").at(0)), HasSubstr("<chave>***</chave>"));

  // The number holds both kinds of quote, which no XPath 1.0 literal can contain, so it can't
  // simply be quoted into an expression. It must count as a number that was not found, and the
  // message must repeat it unchanged.
  EXPECT_EQ(ValueAt(consult("\"'"), "nota"), "-1Nao foi possivel localizar a nota \"', verifique os dados.");
  // A refusal from the service is passed on with its own code, and must not be reported as a note
  // that could not be found.
  rig.Service().RejectNext("12", "Chave inválida");
  EXPECT_EQ(ValueAt(consult("7002"), "codigo"), "12");
  rig.Service().FaultNext("Fora do ar");
  EXPECT_THAT([&] { consult("7002"); }, Raises("falha: Fora do ar"));
  // The list comes inside CDATA and its address mixes a bare ampersand with an escaped one. Both
  // must read as one plain ampersand: repairing the bare one must not escape the other a second
  // time.
  rig.AnswerNext("<r><![CDATA[<notas><nota><numero>5</numero><url>n?a=1&b=2&amp;c=3</url></nota></notas>]]></r>");
  EXPECT_EQ(ValueAt(consult("5"), "url"), "n?a=1&b=2&c=3");
}

TEST(Saturno, PutsTheDelimiterAroundTheNote) {
  Rig rig("Saturno_sync");
  // The delimiter has to touch the note on both sides, with no declaration or line break between
  // them.
  EXPECT_THAT(rig.proxy.GerarXMLPorTX2(SourcePath("examples/tx2/Saturno.tx2"), "Delimitador=##"),
              AllOf(StartsWith("##<nota>"), testing::EndsWith("</nota>##")));
}

TEST(Saturno, RefusesToPrintWhateverTheXml) {
  Rig rig("Saturno_sync");
  for (const auto& [mode, refusal] :
       {std::pair{nfse::printNFSe, "Para impressão, utilize o comando auxiliar ObterLinkImpressaoNfse"},
        {nfse::printRPS, "Não existe Impressão de RPS implementada para este padrão."}}) {
    rig.nfse.ConfiguracoesImpressao().ModoImpressao = mode;
    // The XML is valid, broken and empty in turn, and the refusal stays the same. It must come
    // before any parsing, or a parser's error would hide the advice on what to use instead.
    for (const char* xml : {"<nota/>", "<nota>", ""}) {
      EXPECT_THAT(
          [&] {
            rig.Run("GerarRegisterXml", {{"XML", xml}});
          },
          Raises<EzunNFSeOperacaoIndisponivelException>(refusal))
          << xml;
    }
  }
}

TEST(Sigiss, FillsTheFirstEmptyPasswordAndTakesLongNumbers) {
  Rig rig("SIGISS");
  // The password goes into the first empty element and is escaped there, while the second one
  // stays as it was.
  rig.Send("<DescricaoRps><senha></senha><senha/></DescricaoRps>");
  EXPECT_THAT(rig.Service().Last().message, HasSubstr("<senha>s3gr&amp;do</senha><senha/>"));
  // This number is above the signed 32-bit limit and has to reach the service whole; FGMAISS
  // refuses the same number.
  rig.proxy.ConsultarNota("3000000000", rig.row.extras);
  EXPECT_EQ(rig.OnWire("Nota"), "3000000000");
  rig.nfse.SetValidarEsquemaAntesEnvio(true);
  EXPECT_THAT([&] { rig.Send(); }, Raises<EzunNFSeOperacaoIndisponivelException>("validar esquema"));
}

TEST(SingleNoteProviders, ResultsTellASuccessFromARejection) {
  for (const char* provider : kProviders) {
    SCOPED_TRACE(provider);
    Rig rig(provider);
    rig.row.extras += ";Cabecalho=true";
    // One rejection is queued, so the first send fails and the second, with the same contents,
    // succeeds. The rejected send must leave nothing behind that blocks the retry.
    rig.Service().RejectNext("E1", "Recusada");
    EXPECT_THAT(rig.Send(), StartsWith("-1;"));
    EXPECT_EQ(ValueAt(rig.Send(), "TipoRetorno"), "LoteNotas");

    EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7001", rig.row.extras), "Cancelada"), "true");
    const std::string again = rig.proxy.CancelarNota("7001", rig.row.extras);
    EXPECT_EQ(ValueAt(again, "Cancelada"), "false");
    EXPECT_THAT(ValueAt(again, "Obs"), HasSubstr("já está cancelada"));
    // This answer says neither that the note was cancelled nor that it was refused. The result
    // must be undefined, because false would claim a refusal that the service never gave.
    rig.Service().ReplyNext({.body = "<Nada/>"});
    EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7001", rig.row.extras), "Cancelada"), "undefined");
  }
}

TEST(SingleNoteProviders, NothingIsPostedWithoutItsExtras) {
  const struct {
    const char* provider;
    const char* extras;
    const char* send;
    const char* cancel;
  } cases[] = {
      {"IPM", "Login= ;Senha=x", "Parâmetro Login é obrigatório.", "Parâmetro Login"},
      {"IPM", "Login=x", "Parâmetro Senha é obrigatório.", "Parâmetro Senha"},
      {"Agili", "", "Parâmetro Senha é obrigatório.", "Parâmetro Senha"},
      {"Osasco", "", "Chave de Autenticação vazia.", "Chave de Autenticação vazia."},
      {"LONDRINA", "Senha=x;CodigoCancelamento=2", "Extras para envio", "Extras para cancelamento"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.provider);
    Rig rig(each.provider);
    EXPECT_THAT([&] { rig.proxy.EnviarSincrono(rig.Sign(), each.extras); }, Raises(each.send));
    EXPECT_THAT([&] { rig.proxy.CancelarNota("7001", each.extras); }, Raises(each.cancel));
    // The extras are complete this time, so the refusal is of the call itself: these providers
    // issue one note at a time and do not accept Enviar. As none of the three calls may post, the
    // list of exchanges stays empty.
    EXPECT_THAT([&] { rig.proxy.Enviar(rig.Sign(), rig.row.extras); }, Raises<nfse::EzunNFSeException>(" não "));
    EXPECT_THAT(rig.Service().Exchanges(), IsEmpty());
  }
}

TEST(SingleNoteProviders, InheritedConsultationsHaveTheirTemplates) {
  const struct {
    const char* provider;
    const char* alias;
    const char* parameter;
  } cases[] = {{"IPM", "ConsultarSituacaoLoteRPS", "Protocolo"},
               {"Agili", "ConsultarSituacaoLoteRPS", "Protocolo"},
               {"Agili", "ConsultarLoteRPS", "Protocolo"},
               {"Agili", "ConsultarNFSePorRPS", "NumeroRPS"}};
  for (const auto& [provider, alias, parameter] : cases) {
    Rig rig(provider);
    rig.Service().ReplyNext({.body = "<Nada/>"});
    // The answer means nothing to the provider, as just the request matters here. Matching the
    // value between angle brackets shows that it fills an element completely, whatever the
    // template calls that element.
    rig.Run(alias, {{parameter, "4321"}});
    EXPECT_THAT(rig.Service().Last().http.body, HasSubstr(">4321<")) << provider << ' ' << alias;
  }
}

}  // namespace
}  // namespace test
