#include <gmock/gmock.h>

#include "tests/providers/rig/rig.h"
#include "tests/support/raises.h"

namespace test {
namespace {

using platform::ReplaceAll;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
using testing::StartsWith;

constexpr const char* kProviders[] = {"IPM", "Agili", "Osasco", "LONDRINA"};

TEST(SingleNoteProviders, ResultsTellASuccessFromARejection) {
  for (const char* provider : kProviders) {
    SCOPED_TRACE(provider);
    Rig rig(provider);
    rig.row.extras += ";Cabecalho=true";
    rig.Service().RejectNext("E1", "Recusada");
    EXPECT_THAT(rig.Send(), StartsWith("-1;"));
    EXPECT_EQ(ValueAt(rig.Send(), "TipoRetorno"), "LoteNotas");

    EXPECT_EQ(ValueAt(rig.proxy.CancelarNota("7001", rig.row.extras), "Cancelada"), "true");
    const std::string again = rig.proxy.CancelarNota("7001", rig.row.extras);
    EXPECT_EQ(ValueAt(again, "Cancelada"), "false");
    EXPECT_THAT(ValueAt(again, "Obs"), HasSubstr("já está cancelada"));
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
    rig.Run(alias, {{parameter, "4321"}});
    EXPECT_THAT(rig.Service().Last().http.body, HasSubstr(">4321<")) << provider << ' ' << alias;
  }
}

TEST(Ipm, PostsAFormWhoseFileIsLatin1AndNotTheMaskedLog) {
  Rig rig("IPM");
  rig.Send(ReplaceAll(rig.Sign(), "</nf>", "<token>t0k3n</token></nf>"));
  const HttpRequest form = rig.Service().Last().http;
  EXPECT_THAT(form.Header("Content-Type"), StartsWith("multipart/form-data"));
  EXPECT_EQ(form.fields.at("login") + " " + form.fields.at("senha") + " " + form.fields.at("cidade"),
            "empresa s3gr&do 8233");
  EXPECT_THAT(form.fields.at("f1"), StartsWith("<?xml version='1.0' encoding='iso-8859-1'?><nfse>"));
  EXPECT_THAT(form.fields.at("f1"), HasSubstr("P\xE3o &amp; A\xE7"
                                              "a\xED"));
  EXPECT_THAT(form.fields.at("f1"), HasSubstr("t0k3n"));

  rig.proxy.CancelarNota("7001_2", rig.row.extras + ";CodMunicipio= 1234");
  EXPECT_EQ(rig.Service().Last().http.fields.at("cidade"), "1234");
  EXPECT_EQ(rig.Service().Last().Value("observacao"), "NFSe cancelada a pedido do prestador.");

  rig.nfse.SetProxy("127.0.0.1:1");
  EXPECT_THAT([&] { rig.Send(); }, Raises<nfse::EzunNFSeComunicationServerErrorException>("com o servidor: "));
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  EXPECT_THAT([&] { rig.Send(); }, Raises<nfse::EzunNFSeProxyException>("Homologação"));
}

TEST(Ipm, ConsultsBySeriesOrCodeAndGivesTheLinkAndThePage) {
  Rig rig("IPM");
  rig.Send();
  rig.proxy.ConsultarNota("VERI7001", rig.row.extras);
  EXPECT_EQ(rig.Service().Last().Value("codigo_autenticidade"), "VERI7001");
  const std::string answer = rig.proxy.ConsultarNota("7001", rig.row.extras + ";SerieNFSe=1");
  EXPECT_EQ(rig.Service().Last().Value("cadastro"), kInscricaoMunicipal);
  EXPECT_THAT(rig.Logs("7001_1"), SizeIs(2));

  EXPECT_EQ(rig.Run("ObterLinkImpressaoNfse", {{"XML", answer}}), rig.Service().Url() + "/nota?n=7001&s=1");
  for (const auto& [text, page] :
       {std::pair<std::string, std::string>{answer, "<html><p>Padaria Pão & Açaí Ltda<hr></html>"},
        {"<br><codigo_html>&lt;!DOCTYPE html&gt;&lt;html&gt;</codigo_html>", "<!DOCTYPE html><html>"},
        {"<html><p>Nota</html>", "<p>Nota"}}) {
    EXPECT_EQ(rig.Run("ObterHtmlImpressaoNfse", {{"XML", text}}), page);
  }
  EXPECT_THAT([&] { rig.Run("ObterHtmlImpressaoNfse", {{"XML", "<retorno/>"}}); }, Raises("o Html da nfse"));

  rig.nfse.SetInscricaoMunicipal("");
  EXPECT_THAT([&] { rig.proxy.ConsultarNota("7001", rig.row.extras + ";SerieNFSe=1"); }, Raises("é obrigatória"));
}

TEST(Agili, PostsPlainXmlWithTheUnitAndKeyInEveryDeclaration) {
  Rig rig("Agili");
  const std::string one = rig.Sign();
  const std::string declaration = nfse::ObterXmlElementoNFSe(one, "DeclaracaoPrestacaoServico");
  const std::string second = ReplaceAll(ReplaceAll(declaration, "<Numero>1<", "<Numero>2<"), "1500.00", "99.00");
  const std::string answer = rig.Send(ReplaceAll(one, "</GerarNfseEnvio>", second + "</GerarNfseEnvio>"));
  const Exchange send = rig.Service().Last();
  EXPECT_THAT(send.http.body, StartsWith("<GerarNfseEnvio"));
  EXPECT_EQ(send.Value("=count(//UnidadeGestora[. = '10150050000109'][following-sibling::*[1]/"
                       "IdentificacaoPrestador/*[1][self::ChaveDigital] = 's3gr&do'])"),
            "2");

  rig.nfse.ConfiguracoesImpressao().ModoImpressao = nfse::printNFSe;
  const std::string records = rig.Run("GerarRegisterXml", {{"XML", answer}, {"RpsLogEnvio", send.message}});
  EXPECT_EQ(ValueAt(records, "=concat(/*/*[2]/Nfse/Nfse/Numero, ' ', /*/*[2]/Rps//ValorServicos)"), "7002 99.00");

  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("7002", rig.row.extras), "Nfse/Numero"), "7002");
  EXPECT_EQ(rig.Service().Last().Value("NumeroNfseFinal"), "7002");
  rig.proxy.CancelarNota("123_2", rig.row.extras);
  EXPECT_EQ(
      rig.Service().Last().Value("=concat(//Numero, ' ', //CodigoCancelamento, ' ', //JustificativaCancelamento)"),
      "123_2 27 NFSe cancelada à pedido do prestador.");
}

TEST(Osasco, ATestIsFlaggedEvenWithoutADescription) {
  Rig rig("Osasco");
  rig.nfse.SetAmbiente(nfse::akHomologacao);
  const nfse::TzunXPath note(rig.Sign());
  note.No("//InformacoesAdicionais").Remove();
  const std::string answer = rig.Send(note.ObterXml());

  const nfse::TzunXPath sent(rig.Service().Last().message);
  std::string members;
  for (const nfse::Node member : sent.Nos("//NotaFiscal/*[position() > 1 and position() < 9]")) {
    EXPECT_THAT(std::string(member.NamespaceUri()), testing::EndsWith(".Prestador"));
    members += std::string(member.LocalName()) + "=" + member.Text() + " ";
  }
  EXPECT_EQ(members,
            "Atividade=1.07 CEPPrestacaoServico= ChaveAutenticacao=s3gr&do CidadePrestacaoServico= "
            "EnderecoPrestacaoServico= EstadoPrestacaoServico= Homologacao=true ");
  EXPECT_EQ(rig.Run("ObterLinkImpressaoNfse", {{"XML", answer}}), rig.Service().Url() + "/nota?n=7001&c=1");

  rig.Service().FaultNext("Indisponível");
  EXPECT_THAT(rig.Send(), StartsWith("-1;"));
  note.No("//Atividade").Remove();
  EXPECT_THAT([&] { rig.Send(note.ObterXml()); }, Raises<nfse::EzunNFSeXmlInvalidoServico>("atividade"));
}

TEST(Osasco, EachNotePrintsWhatWasSentForIt) {
  Rig rig("Osasco");
  const std::string first = rig.Send();
  const std::string second = rig.Send(ReplaceAll(rig.Sign(), "1500.00", "99.00"));
  rig.nfse.ConfiguracoesImpressao().ModoImpressao = nfse::printNFSe;
  EXPECT_EQ(ValueAt(rig.Run("GerarRegisterXml", {{"XML", first}}), "Rps/Valor"), "1500.00");
  EXPECT_EQ(ValueAt(rig.Run("GerarRegisterXml", {{"XML", second}}), "Rps/Valor"), "99.00");
}

TEST(Londrina, CredentialsGoIntoEveryRecordAndAConsultedNoteComesAsElements) {
  Rig rig("LONDRINA");
  rig.row.extras = "Login= 98765432100 ;Senha=s3gr&do";
  rig.Send(rig.Sign() + ReplaceAll(rig.Sign(), "<rps_num>1", "<rps_num>2"));
  EXPECT_EQ(rig.Service().Last().Value("=count(//DescricaoRps[cpf = '98765432100' and senha = 's3gr&do'])"), "2");
  EXPECT_EQ(ValueAt(rig.proxy.ConsultarNota("7002", rig.row.extras), "RetornoNfse/Nfse/Tomador"),
            "Padaria Pao & Acai Ltda");

  EXPECT_THAT([&] { rig.proxy.CancelarNota("7001", rig.row.extras + ";CodigoCancelamento=3"); }, Raises("2 ou 4"));
  rig.Service().ReplyNext({.drop = true});
  EXPECT_THAT([&] { rig.Send(); }, Raises<nfse::EzunNFSeException>("comunicação com o servidor."));
}

}  // namespace
}  // namespace test
