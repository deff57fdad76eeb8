/*
 * Fixes the behaviour of the Base helpers with literal cases: error logging, parameter strings,
 * file lookup, XML handling, dates and the masking of secrets. Many tests are tables of input and
 * expected result that run through one function, so a new case is often just a new row. The
 * fixture gives each test a fresh host folder for its log, templates and schemas. The log folder
 * setting and the known secrets live outside the fixture, so a test that changes them must restore
 * them or let them end with their scope.
 */
#include <gmock/gmock.h>

#include "Base/Preencher.h"
#include "Base/Segredos.h"
#include "Base/zunNFSeException.h"
#include "Base/zunNFSeUtils.h"
#include "Base/zunNFSeXmlUtils.h"
#include "platform/text/text.h"
#include "tests/support/folders.h"
#include "tests/support/raises.h"

namespace nfse {
namespace {

using test::Raises;
using Casos = std::vector<std::pair<std::string, std::string>>;

class Base : public testing::Test {
 protected:
  // A log that was never written reads as no lines. The folder is put straight before the file
  // name, so it must end in a slash.
  std::vector<std::string> LogDeErros(const std::string& pasta = "") const {
    const std::string arquivo = host_.Path(pasta + "nfse_exception.log");
    return platform::SplitLines(platform::FileExists(arquivo) ? platform::ReadText(arquivo) : "");
  }

  test::TempHostFolder host_;
};

TEST_F(Base, OnlyTheNfseBranchLogsAndEachFailureOnce) {
  // This exception is outside the logging branch: three throws in this test leave only two lines
  // in the log.
  EXPECT_THAT([] { throw EzunXSDTx2EmptyParent("x"); }, Raises<EzunXSDEmptyParent>());
  // The log shows the carriage return as a space, which keeps the entry on one line. Passing
  // through NaFronteira does not log the failure again.
  EXPECT_THAT([] { NaFronteira([] { throw EzunNFSeUnavailableService("a\r{}", 1); }); },
              Raises<EzunNFSeCollectionException>("a\r1"));
  // A foreign exception is turned into one of the logging branch. The braces in its text must not
  // be taken for a format placeholder.
  EXPECT_THAT([] { NaFronteira([] { throw std::logic_error("{abc}"); }); }, Raises<EzunNFSeUnknownException>());
  EXPECT_THAT(LogDeErros(),
              testing::ElementsAre(
                  testing::MatchesRegex(R"(\[../../.... ..:..:..:...\] [0-9]+ - EzunNFSeUnavailableService : a 1)"),
                  testing::EndsWith("EzunNFSeUnknownException : Ocorreu um erro inesperado: {abc}")));
}

TEST_F(Base, AnErrorLogThatCannotBeWrittenHidesNoFailure) {
  // The path runs through an ordinary file, so the folder cannot be created. The exception must
  // still arrive with its own message.
  DefinirDiretorioLogErro(host_.Write("arquivo", "") + "/pasta");
  EXPECT_THAT([] { throw EzunNFSeCheckParams("X"); }, Raises<EzunNFSeCheckParams>("X"));
  // This folder does not exist yet and is made when the log is written. Registrar logs without
  // throwing.
  DefinirDiretorioLogErro(host_.Path("a/b"));
  EzunNFSeCheckParams::Registrar("Y");
  // Puts the setting back, since it would outlast this test.
  DefinirDiretorioLogErro("");
  // Only Y is here; X had nowhere to be written.
  EXPECT_THAT(LogDeErros("a/b/"), testing::SizeIs(1));
}

TEST_F(Base, ReadsExtras) {
  // The first of two equal names wins, and only the first "=" divides name from value. Quotes
  // around an entry protect its ";", a doubled quote stands for one, and an unclosed quote runs to
  // the end. A space next to the name keeps it from matching, hence the empty result for "Login =
  // x; Login=y".
  for (const auto& [extras, login] : Casos{{"a=1;LOGIN=ab cd;Login=2", "ab cd"},
                                           {"a=1\r\n\tLogin==x", "=x"},
                                           {R"(;;"Login=a;""b";c=1)", "a;\"b"},
                                           {R"("Login=aberta)", "aberta"},
                                           {"Login = x; Login=y", ""},
                                           {"Login", ""}}) {
    EXPECT_EQ(LerParametroExtra(extras, "login"), login) << extras;
  }
  // With the third argument true, a missing value is an error and not an empty string.
  EXPECT_THAT([] { LerParametroExtra("", "Senha", true); },
              Raises<EzunNFSeCheckParams>("Parâmetro Extra \"Senha\" não possui valor"));
}

TEST_F(Base, FindsTheMostSpecificFile) {
  const auto localizar = [](TipoArquivo tipo) {
    // The names are given in capitals while the folders below are Ginfes and Itu, so the lookup
    // must ignore case.
    return LocalizarArquivoTemplate("T", "E", "ITU", "GINFES", "a.xml", tipo);
  };
  EXPECT_THAT([&] { localizar(TipoArquivo::kTemplate); },
              Raises<EzunNFSeFileNotFoundException>("Arquivo de template não encontrado: \"a.xml\""));
  // The order matters: each file is added while the earlier ones remain, and the newest must win.
  // In another order a less specific file would be expected to beat a better one.
  for (const char* arquivo : {"T/a.xml", "T/Ginfes/a.xml", "T/Itu/a.xml", "T/Itu/aCustom.xml", "a.xml"}) {
    const std::string caminho = host_.Write(arquivo, "");
    EXPECT_EQ(localizar(TipoArquivo::kTemplate), caminho);
  }
}

TEST_F(Base, UnwrapsAMessageAndNothingElse) {
  const std::string cabecalho = CodificarEntidadesXml("<cabecalho><versaoDados>1.00</versaoDados></cabecalho>");
  // Exactly one level of escaping comes off, so &amp;amp; becomes &amp;. A CDATA section that was
  // split to carry "]]>" is joined again. A header or a login beside the message is passed over,
  // and a loose & stays as it is.
  for (const auto& [texto, mensagem] : Casos{
           {"<x>&lt;a&gt;1 &amp;amp; 2&lt;/a&gt;</x>", "<a>1 &amp; 2</a>"},
           {"<x>\n<![CDATA[<a>]]]]><![CDATA[></a>]]>\n</x>", "<a>]]></a>"},
           {"<x><c>" + cabecalho + "</c><d>&lt;a/&gt;</d></x>", "<a/>"},
           {"<x><login>eu</login><d>&lt;a&gt;&lt;b/&gt;&lt;/a&gt;</d></x>", "<a><b/></a>"},
           {"&lt;a&gt;&amp;bull;&lt;/a&gt;", "<a>&bull;</a>"},
           {"<x>&lt;a&gt;A & B&lt;/a&gt;</x>", "<a>A & B</a>"},
       }) {
    EXPECT_EQ(ObterConteudoEscapado(texto), mensagem);
  }
  // Escaped signs alone do not make a message. A lone "<urgente>", a message cut short or a note's
  // field with a bit of markup leaves the document as it was.
  for (const char* documento : {"<n><d>a &lt; b</d></n>", "<n><p><![CDATA[123]]></p></n>", "<n>&lt;urgente&gt;</n>",
                                "<n><i>1</i><d>&lt;b&gt;x&lt;/b&gt;</d></n>", "<x>&lt;a&gt;cortad", "texto"}) {
    EXPECT_EQ(ObterConteudoEscapado(documento), documento);
  }
  // Line breaks that travelled escaped stay text; in CDATA they are markup, or text, as they were written.
  for (const auto& [texto, mensagem] : Casos{
           {"<x>&lt;a&gt;(&amp;lt;5)&lt;BR /&gt;&lt;/a&gt;</x>", "<a>(&lt;5)&lt;br /&gt;</a>"},
           {"<x>&lt;a&gt;1&lt;br&gt;2&lt;/br&gt;&lt;/a&gt;", "<a>1&lt;br&gt;2&lt;/br&gt;</a>"},
           {"<x><![CDATA[<a>1<br />2</a>]]></x>", "<a>1<br />2</a>"},
           {"<x><![CDATA[<a>1&lt;br&gt;2</a>]]></x>", "<a>1&lt;br&gt;2</a>"},
           {"<n><d>1&lt;BR&gt;2</d></n>", "<n><d>1&lt;BR&gt;2</d></n>"},
       }) {
    // Escaped breaks stay escaped but are written in lower case, so BR becomes br. The last row
    // carries no message and returns untouched, capitals included.
    EXPECT_EQ(ObterConteudoEscapadoPreservandoBr(texto), mensagem) << texto;
  }
  // An ampersand is left alone only where it begins a usable reference: "&#;" has no digits and
  // "&c;" is no predefined name. CDATA is not touched.
  EXPECT_EQ(EscaparEComercialSolto("& &amp; &#xD; &#; &c; <![CDATA[&]]>"),
            "&amp; &amp; &#xD; &amp;#; &amp;c; <![CDATA[&]]>");
  // Only the doubly escaped < and > lose a level; &amp;amp; keeps both of its own.
  EXPECT_EQ(RepararEComercial("A & B &amp;lt;5&amp;gt; &amp;amp; &amp; &lt; &quot; &#233; <![CDATA[&amp;lt;]]>"),
            "A &amp; B &lt;5&gt; &amp;amp; &amp; &lt; &quot; &#233; <![CDATA[&amp;lt;]]>");
}

// Opens the envelope and its body; kFim must close them.
constexpr char kSoap[] = R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>)";
constexpr char kFim[] = "</s:Body></s:Envelope>";

TEST_F(Base, FindsAnUndefinedEntityOrADocumentTypeInAnAnswerAndInTheMessageThatItCarries) {
  // The entity's name is not quoted: it may be the end of a secret that holds "&".
  constexpr char kIndefinida[] = "refere-se a uma entidade que não está definida.";
  // An empty reason means that the answer may be read. XML predefines only five entities, so
  // HTML's nbsp and bull count as undefined where they act as markup. The search goes down through
  // the layers: in one row &x; appears only after a CDATA section and then an escaped message are
  // opened.
  for (const auto& [resposta, motivo] : Casos{
           {"<x>&lt;a&gt;1 &amp;amp; 2&lt;/a&gt;</x>", ""},
           // The values of a message are text, whatever they look like.
           {"<x>&lt;a&gt;&lt;b&gt;S&amp;lt;br/&amp;gt;T&amp;amp;nbsp;&amp;lt;!DOCTYPE html&amp;gt;]]&amp;gt;&lt;/b&gt;"
            "&lt;c&gt;1&lt;/c&gt;&lt;/a&gt;</x>",
            ""},
           {"<x><![CDATA[<a><b>S&lt;br/&gt;&amp;nbsp;&lt;!DOCTYPE html&gt;</b><c>1</c></a>]]></x>", ""},
           {"<x>Lote: &lt;Protocolo&gt;&amp;e10;&lt;/Protocolo&gt;</x>", ""},
           {"<x a='&quot;'>&#233; &#x3C;b/&#x3E; A & B &e10</x>", ""},
           {"<x><![CDATA[<a>&</a>]]><!-- <!DOCTYPE a> &e; --></x>", ""},
           {"<x>P&amp;D; a &lt; b &amp;c; (&lt;y&gt;)</x><y><![CDATA[P&D; <b>]]></y>", ""},
           {"<?xml version='1.0'?>\n<!doctype x><x/>", "DOCTYPE"},
           {"<x><![CDATA[<!DOCTYPE a [<!ENTITY e 'b'>]><a>&e;</a>]]></x>", "DOCTYPE"},
           {"<x>&lt;!DOCTYPE a&gt;&lt;a/&gt;</x>", "DOCTYPE"},
           {"<x><n>&e10;</n></x>", kIndefinida},
           {"<x>&lt;Protocolo&gt;&amp;e10;&lt;/Protocolo&gt;</x>", kIndefinida},
           {"<x a='&e;'/>", kIndefinida},
           {"<x>?&lt;?xml version=\"1.0\"?&gt;&#xD;&lt;a&gt;&amp;x;&lt;/a&gt;</x>", kIndefinida},
           {"<x><![CDATA[<y>&lt;a&gt;&amp;x;&lt;/a&gt;</y>]]></x>", kIndefinida},
           {"<x>&lt;a&gt;&amp;bull;&lt;/a&gt;</x>", kIndefinida},
           // Only the body, the operation's answer and its parts carry a message; every one of them is examined.
           {std::string(kSoap) + "<r><n><Nota>1</Nota><d>&lt;p&gt;&amp;nbsp;RPS&lt;/p&gt;</d></n></r>" + kFim, ""},
           {std::string(kSoap) +
                "<r><return>&lt;a&gt;&lt;b&gt;1&lt;/b&gt;&lt;/a&gt;</return><x>&lt;!DOCTYPE a&gt;&lt;a/&gt;"
                "</x></r>" +
                kFim,
            "DOCTYPE"},
           {std::string(kSoap) + "<r>&lt;p&gt;&amp;nbsp;&lt;/p&gt;</r>" + kFim, kIndefinida},
       }) {
    const std::string achado = MotivoParaNaoLerResposta(resposta);
    if (motivo.empty()) {
      EXPECT_EQ(achado, "") << resposta;
    } else {
      // The second matcher keeps the rule above: the reason must not quote the entity.
      EXPECT_THAT(achado, testing::AllOf(testing::HasSubstr(motivo), testing::Not(testing::HasSubstr("&"))))
          << resposta;
    }
  }
}

TEST_F(Base, TakesPartsOutOfADocument) {
  const std::string envelope =
      R"(<e:Envelope xmlns:e="urn:12" xmlns:p="urn:p"><e:Body> <p:a p:b="1"/></e:Body></e:Envelope>)";
  // The part taken out must stand alone, so the declaration of p moves from the envelope to the
  // element; that of e is not needed there.
  EXPECT_EQ(ExtrairCorpoSoap(envelope), R"(<p:a xmlns:p="urn:p" p:b="1"/>)");
  // Text that does not load as XML comes back unchanged.
  EXPECT_EQ(ExtrairCorpoSoap("<Envelope>"), "<Envelope>");
  EXPECT_EQ(RemoverNamespaces(envelope), R"(<Envelope><Body> <a b="1"/></Body></Envelope>)");
  EXPECT_THAT([] { ObterXmlRaiz("<a>"); }, Raises("could not load xml"));
  // The tag a is not mistaken for ab, attributes are allowed, and a stray closing tag before the
  // opening one is skipped. A self-closed tag opens nothing, so the x after it is not content.
  for (const auto& [texto, conteudo] :
       Casos{{"<ab>0</ab><a x='1'>1</a>", "1"}, {"fora do tag</a>", ""}, {"</a><a>2</a>", "2"}, {"<a/>x</a>", ""}}) {
    EXPECT_EQ(LerConteudoTag("a", texto), conteudo) << texto;
  }
}

TEST_F(Base, SelectsByDeclaredPrefixes) {
  TzunXPath documento("<r xmlns='urn:a' xmlns:x='urn:b=c'><n>1</n><x:n>2</x:n><n>3</n></r>");
  // In XPath 1.0 a name without a prefix matches only elements in no namespace, so even the
  // default namespace needs one here. Only the URI counts: b finds what the document calls x. Both
  // kinds of quotes, and a "=" inside the URI, must be read properly.
  documento.DefinirNamespaces("xmlns:a='urn:a' xmlns:b=\"urn:b=c\"");
  EXPECT_EQ(documento.Valor("//b:n"), "2");
  ASSERT_TRUE(documento.SelecionarNos("//a:n"));
  EXPECT_EQ(documento.ListaNosAtual().back().Text(), "3");
  EXPECT_TRUE(documento.SelecionarNo("/a:r"));
  // A selection that finds nothing also clears the current node, which the line before had set.
  EXPECT_FALSE(documento.SelecionarNo("/b:r") || documento.NoAtual());
}

TEST_F(Base, ValidationThrowsTheFirstErrorAndListsAll) {
  // The folder is E/ITU, while the calls below pass "E\" and "Itu": the separator and the letter
  // case must both be resolved.
  host_.Write("E/ITU/a.xsd", R"(<schema xmlns="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:a">
      <element name="a"><complexType><attribute name="x" type="int"/><attribute name="y" type="int"/></complexType>
      </element></schema>)");
  std::vector<std::string> erros;
  const auto validar = [&](const char* xml, const char* pasta = "Itu") {
    ValidarXmlContraEsquema(xml, "urn:a", "E\\", pasta, "a.xsd", erros);
  };
  // The exception carries the first error only; the list gets both.
  EXPECT_THAT([&] { validar("<a xmlns='urn:a' x='um' y='dois'/>"); }, Raises<EzunException>("esquema:\r\nElement"));
  EXPECT_THAT(erros, testing::ElementsAre(testing::HasSubstr("'um'"), testing::HasSubstr("'dois'")));
  // Without its namespace the element has no schema to be checked against, which is an error and
  // not a pass.
  EXPECT_THAT([&] { validar("<a/>"); }, Raises<EzunException>("Nenhum esquema"));
  EXPECT_THAT([&] { validar("<a/>", "Outra"); }, Raises<EzunException>("Invalid Schema Folder"));
  validar("<a xmlns='urn:a' x='1'/>");
  // A valid document empties the list of what earlier runs left in it.
  EXPECT_THAT(erros, testing::IsEmpty());
}

TEST_F(Base, CompactsAndFormats) {
  // White space between tags goes. Within text, a line break and its indentation shrink to one
  // space, and the tab at the end is dropped.
  EXPECT_EQ(CompactarXml("<a>\r\n  <b>um\n   dois\t</b>\r</a>\n"), "<a><b>um dois</b></a>");
  // An empty pair becomes a self-closed tag, a br becomes a line break, and the "><" inside CDATA
  // is not split.
  EXPECT_EQ(FormatarXml("<a><b></b><c><![CDATA[><]]></c><d>1<br>2</d></a>"),
            "<a>\n<b/>\n<c><![CDATA[><]]></c>\n<d>1\n2</d>\n</a>");
  // Text that is not well-formed is still laid out.
  EXPECT_EQ(FormatarXml("<a><b>"), "<a>\n<b>");
}

TEST_F(Base, ReadsDatesAndNumbers) {
  using platform::DateTime;
  // The offset is not applied: 14:30:15 at -03:00 stays 14:30:15. A fraction is read as
  // milliseconds, so .25 gives 250 and further digits are dropped.
  EXPECT_EQ(ConverterXsdDateTime("2012-05-10T14:30:15.25-03:00"), (DateTime{2012, 5, 10, 14, 30, 15, 250}));
  EXPECT_EQ(ConverterXsdDateTime("2012-05-10T14:30:15.1234567"), (DateTime{2012, 5, 10, 14, 30, 15, 123}));
  EXPECT_EQ(ConverterXsdDateTime("10/05/2012 14:30:15"), (DateTime{2012, 5, 10, 14, 30, 15}));
  EXPECT_EQ(ConverterXsdDateTime("2012-05-10"), (DateTime{2012, 5, 10}));
  // Empty text, a day that does not exist and a year out of range are all refused.
  for (const char* texto : {"", "2012-02-30", "99999999999-01-01"}) {
    EXPECT_THAT([&] { ConverterXsdDateTime(texto); }, Raises<EzunNFSeException>("xsdDateTime")) << texto;
  }
  // Comma and point both serve as decimal mark: 1234.5 + 0.25 gives 1234.75.
  EXPECT_EQ(FloatToStrPonto(StrToFloatPonto("1234,5") + StrToFloatPonto("0.25")), "1234.75");
  // The width counts characters and not bytes: the text has two characters in four bytes, so two
  // zeros are added.
  EXPECT_EQ(PreencherTexto("çã", 4, '0', true), "00çã");
  // This is what UTF-8 bytes look like when read as Windows-1252. A true capital Ã before a plain
  // letter must not be mistaken for it.
  EXPECT_TRUE(ContemAcentoUtf8("aÃ§Ã£o"));
  EXPECT_FALSE(ContemAcentoUtf8("AÇÃO"));
}

TEST_F(Base, AValueCannotChangeATemplate) {
  // A quote is escaped in the attribute but not in the text. A %s inside a value is not filled in
  // turn, an existing &amp; is not escaped again, and only a Fragmento goes in as markup.
  EXPECT_EQ(Preencher(R"(<a b="%s">%s 1%%%s</a>)", "\"", "<&\"%s&amp;", Fragmento("<c/>")).Xml(),
            R"(<a b="&quot;">&lt;&amp;"%s&amp; 1%<c/></a>)");
  const std::string mensagem = "<m><![CDATA[<]]></m>";
  // The message has a CDATA section of its own, whose "]]>" would close the template's too early.
  // It must survive the way in and out again.
  EXPECT_EQ(ObterConteudoEscapado(Preencher("<x><![CDATA[%s]]></x>", Fragmento(mensagem)).Xml()), mensagem);
  // The template has two places but gets one value.
  EXPECT_THAT([] { PreencherModelo("a.xml", "%s%s", {"1"}); }, Raises<EzunNFSeException>("\"a.xml\" tem 2"));
}

TEST_F(Base, MasksSecretsByField) {
  // Fields match in any letter case and with any prefix, whether plain, escaped or half escaped,
  // as elements or attributes. The b element keeps its 1 although the secret also begins with 1.
  // "Chave" is masked because the call below names it.
  for (const auto& [texto, mascarado] : Casos{
           {"<a><p:SENHA t='x'>1<![CDATA[2]]></p:SENHA><b>1</b></a>", "<a><p:SENHA t='x'>***</p:SENHA><b>1</b></a>"},
           {"&lt;senha&gt;a&amp;amp;b&lt;/senha&gt;", "&lt;senha&gt;***&lt;/senha&gt;"},
           {"<x>&lt;w:Password>a&lt;/w:Password></x>", "<x>&lt;w:Password>***&lt;/w:Password></x>"},
           {"<a b='>'\n  senha='k' token='l'/>", "<a b='>'\n  senha='***' token='***'/>"},
           {"<a Chave=\"k\"/>&lt;a chave=&quot;k&quot;", "<a Chave=\"***\"/>&lt;a chave=&quot;***&quot;"},
       }) {
    EXPECT_EQ(MascararSegredos(texto, {"Chave"}), mascarado);
  }
  // Prose about a password, a longer field name and empty fields must all stay as they are.
  const std::string inocente =
      "<Senha/><d>troca de senha </d><SenhaOk>1</SenhaOk><Senha></Senha><d>Novo token='A3' e senha=\"x\"</d>";
  EXPECT_EQ(MascararSegredos(inocente), inocente);
}

// Only a municipality's message is masked by value; a note, an answer or a log keeps the same letters or digits.
TEST_F(Base, MasksTheValuesOfTheRunsSecretsInAMessageWhileTheRunLasts) {
  const std::string recusa = "E5 - Senha S3gr&do< incorreta";
  const std::string nota = "<Numero>123456</Numero><Cnpj>11222333000181</Cnpj><Nome>abre-te-sesamo</Nome>";
  {
    SegredosConhecidos segredos;
    // The spaces and the tab around a value are not part of the secret. Six characters are enough
    // for masking; the five of 12345 are not.
    for (const char* valor : {"S3gr&do<", " abre-te-sesamo\t", "123456", "12345", "11222333000181"}) {
      segredos.Conhecer(valor);
    }
    {
      // A nested run knows the same secret. When it ends, the outer run must still know it.
      SegredosConhecidos outra_execucao;
      outra_execucao.Conhecer("S3gr&do<");
    }
    // A secret is found as written, escaped once or twice, or with numeric references.
    for (const auto& [texto, mascarado] : Casos{
             {recusa, "E5 - Senha *** incorreta"},
             {"<m>S3gr&amp;do&lt;</m>&lt;m&gt;S3gr&amp;amp;do&amp;lt;&lt;/m&gt;<m>S3gr&#38;do&#60;</m>",
              "<m>***</m>&lt;m&gt;***&lt;/m&gt;<m>***</m>"},
             {"frase \"abre-te-sesamo\".", "frase \"***\"."},
             // Another number that has the digits stays, and so does a value too short to be masked safely.
             {"Senha 123456 recusada para 11123456000199, PIN 12345",
              "Senha *** recusada para 11123456000199, PIN 12345"},
         }) {
      EXPECT_EQ(MascararSegredosConhecidos(texto), mascarado);
    }
    // MascararSegredos goes by field name, so the note keeps its values although each equals a
    // known secret.
    EXPECT_EQ(MascararSegredos(nota), nota);
    EXPECT_EQ(MascararSegredos("<Senha>outra</Senha>"), "<Senha>***</Senha>");
  }
  // The run's object is gone, so nothing is masked any more.
  EXPECT_EQ(MascararSegredosConhecidos(recusa), recusa);
}

// The same digits in the library's words (a note's number) stay; the municipality's are masked only where a person
// reads them, before they are cut, and an exception that is raised again keeps which words are whose.
TEST_F(Base, MasksOnlyTheMunicipalitysWordsOfAMessageWhereAPersonReadsThem) {
  SegredosConhecidos segredos;
  segredos.Conhecer("1234567");
  // The limit of 12 applies to the municipality's words only. Unmasked, they are cut to "PIN
  // 1234567" once the last space goes. Masked first, "PIN *** errado" is cut to "PIN *** erra".
  // Masking after the cut could leave half a secret that no longer matches.
  const Mensagem mensagem = Mensagem("NFSe Nº 1234567: ") + TextoDoMunicipio{"PIN 1234567 errado", 12} + ".";
  EXPECT_EQ(mensagem.Texto(), "NFSe Nº 1234567: PIN 1234567.");
  EXPECT_EQ(mensagem.ParaPessoa(), "NFSe Nº 1234567: PIN *** erra.");
  EXPECT_THAT(mensagem.DoMunicipio(), testing::ElementsAre("PIN 1234567"));

  // The prefix counts as the library's words, so its number stays readable in the log below while
  // the PIN is masked.
  EXPECT_THAT([&] { RelancarComo<EzunNFSeCheckParams>([&] { throw EzunException(mensagem); }, "Lote 1234567: "); },
              Raises<EzunNFSeCheckParams>("Lote 1234567: NFSe Nº 1234567: PIN 1234567."));
  // There is one line only: the inner EzunException is not logged, the exception raised in its
  // place is.
  EXPECT_THAT(
      LogDeErros(),
      testing::ElementsAre(testing::EndsWith("EzunNFSeCheckParams : Lote 1234567: NFSe Nº 1234567: PIN *** erra.")));
}

}  // namespace
}  // namespace nfse
