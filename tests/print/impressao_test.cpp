/*
 * Tests printing from the component down to the text of the PDF. The fixture sets up a host folder
 * and a component for one provider; Pdf() exports a note and reads the text back, so most tests
 * state what a reader would see. Some notes leave out their customer, which must then come from
 * the RPS in a logged request, found through small pointer files. The last two tests do without
 * the fixture and cover the mapped datasets and the command that extracts a link.
 */
#include <fcntl.h>
#include <fmt/core.h>
#include <sys/file.h>
#include <unistd.h>

#include "Base/zunNFSeException.h"
#include "Componente/Impressao/NfsePrint.h"
#include "Componente/Impressao/ObterLinkImpressao.h"
#include "Componente/Impressao/zunMappingDataset.h"
#include "Componente/zunNFSe.h"
#include "platform/text/text.h"
#include "tests/host/host.h"
#include "tests/support/programs.h"
#include "tests/support/raises.h"

namespace nfse {
namespace {

using platform::ReplaceFirst;
using test::Raises;
using testing::HasSubstr;
using testing::Not;

std::string Nota(const std::string& nome) { return platform::ReadText(test::SourcePath("tests/print/notas/" + nome)); }

std::string Identificacao(int numero) {
  return fmt::format("<IdentificacaoRps><Numero>{}</Numero><Serie>NF</Serie><Tipo>1</Tipo></IdentificacaoRps>", numero);
}

// A note that leaves its customer to the RPS, and that RPS.
std::string NotaSemTomador(int rps, const std::string& prestador = "11222333000181") {
  // The note's number starts with 70, so note 3 is "703" and cannot be confused with the number of
  // its RPS.
  return fmt::format(
      "<CompNfse><Nfse><InfNfse><Numero>70{}</Numero>{}<IdentificacaoPrestador><Cnpj>{}</Cnpj></IdentificacaoPrestador>"
      "</InfNfse></Nfse></CompNfse>",
      rps, Identificacao(rps), prestador);
}
std::string Rps(int numero, const std::string& prestador = "11222333000181") {
  // The customer's name repeats the number, which shows on the page which RPS was used.
  return fmt::format(
      "<Rps><InfRps>{}<Prestador><Cnpj>{}</Cnpj></Prestador><Tomador><RazaoSocial>Cliente {}</RazaoSocial></Tomador>"
      "</InfRps></Rps>",
      Identificacao(numero), prestador, numero);
}
// A sent request as it is logged: the batch sits in CDATA, so it is text in the envelope and has
// to be parsed on its own.
std::string Requisicao(const std::string& lista) {
  return "<Envelope><Body><Cabecalho>&lt;cabecalho/&gt;</Cabecalho><Dados><![CDATA[<ListaRps>" + lista +
         "</ListaRps>]]></Dados></Body></Envelope>";
}

void EsperarTrechos(const std::string& texto, std::initializer_list<const char*> trechos) {
  // Checks the fragments one by one, in no order, and goes on after a miss so that a failure lists
  // all that are absent.
  for (const char* trecho : trechos) EXPECT_THAT(texto, HasSubstr(trecho));
}

class Impressao : public testing::Test {
 protected:
  explicit Impressao(const std::string& provedor = "ABRASF") : host_({.provider = provedor}) {
    // Runs after host_ is built, since the configuration comes from the host's folder.
    nfse_.LoadConfig("");
    nfse_.ConfiguracoesImpressao().ModoImpressao = printNFSe;
  }

  // Every call writes the same nota.pdf, so the text returned is that of the latest export. Each
  // page ends with a form feed.
  std::string Pdf(const std::string& xml, const std::string& modelo = "") {
    impressao_.Exportar(xml, modelo, "nota.pdf");
    return test::PdfText(host_.Path("nota.pdf"));
  }

  // Stores the request and, under the key, a file that holds the request's path. All keys share
  // Log/envio.xml, so a later call also changes what earlier keys lead to.
  void Apontar(const std::string& chave, const std::string& requisicao) {
    host_.Write("XmlImpressao/" + chave + ".txt", host_.Write("Log/envio.xml", requisicao) + "\r\n");
  }

  // The order matters: the host exists before the component and outlives it, and `impressao_`
  // refers into `nfse_`.
  test::Host host_;
  TzunNFSe nfse_;
  TzunNfsePrint& impressao_ = nfse_.Impressao();
};

// The provider has to be known when the base constructor loads the configuration, so it takes a
// fixture of its own and not a line in the test.
class ImpressaoAbaco : public Impressao {
 protected:
  ImpressaoAbaco() : Impressao("ABACO") {}
};

class Impressao22 : public Impressao {
 protected:
  Impressao22() : Impressao("ABRASF22") {}
};

TEST_F(Impressao, PrintsAWholeNoteWithoutItsRpsOrPictures) {
  impressao_.CarregarXml(Nota("abrasf1.xml"));
  // A missing picture, a file that is not one and an unknown setting must neither stop the
  // printing nor, as the last line checks, reach the error log.
  impressao_.DefinirConfiguracao("BrasaoMunicipio", "Templates\\Impressao\\nenhum.jpg");
  impressao_.DefinirConfiguracao("LogotipoEmitente", host_.Write("Logo.jpg", "not a picture"));
  impressao_.DefinirConfiguracao("Desconhecido", "x");
  const std::string texto = Pdf("");
  EsperarTrechos(texto, {"MUNICÍPIO DE BELO HORIZONTE", "202400000000417", "09/03/2024 14:05:06", "7F3K-9QZD",
                         "RPS nº 58, série NF, emitido em 08/03/2024", "Ipê Amarelo Sistemas Ltda.",
                         "11.222.333/0001-81", "30130-100", "Araújo & Conceição Comércio S.A.", "São Paulo UF: SP",
                         "Suporte técnico e manutenção", "01.07", "R$ 12.345,60", "R$ 345,60", "2,50%", "R$ 370,37",
                         "R$ 11.286,34", "Tributação no município", "Pagamento por boleto"});
  EXPECT_THAT(texto, Not(HasSubstr("CANCELADA")));
  EXPECT_EQ(ContarOcorrencias("\f", texto), 1);
  // A line break in a field reads as "|".
  EXPECT_THAT(impressao_.Campo("Discriminacao").AsString(), HasSubstr("contrato 2024/031.|Migração"));
  EXPECT_EQ(host_.ErrorLog(), "");
}

TEST_F(Impressao22, PrintsACancelledNoteWithTheMunicipalitysOwnFigures) {
  // The note comes as escaped text inside a reply, and Pdf() is given the path of the file instead
  // of its content. The expected figures agree: 3% of 1,234.56 is 37.04, which leaves 1,197.52.
  const std::string resposta = "<Resposta>" + CodificarEntidadesXml(Nota("abrasf2.xml")) + "</Resposta>";
  EsperarTrechos(Pdf(host_.Write("resposta.xml", resposta)),
                 {"MUNICÍPIO DE CURITIBA", "7001", "02/05/2024 09:30:00", "AB12CD34", "RPS nº 9, série A",
                  "CANCELADA EM 03/05/2024", "012.345.678-90", "Padaria Estrela", "99.888.777/0001-00", "R$ 1.234,56",
                  "3,00%", "R$ 37,04", "R$ 1.197,52", "Exigível"});
}

TEST_F(Impressao, TakesAnEmptyCancellationForNone) {
  // Some replies carry a cancellation element that was filled with blanks: number 0, or the first
  // day of year 1. Neither may mark the note.
  for (const char* vazio : {"<Numero>0</Numero>", "<DataHora>0001-01-01T00:00:00</DataHora>"}) {
    const std::string fim = fmt::format("<NfseCancelamento>{}</NfseCancelamento></CompNfse>", vazio);
    EXPECT_THAT(Pdf(ReplaceFirst(NotaSemTomador(1), "</CompNfse>", fim)), Not(HasSubstr("CANCELADA"))) << vazio;
  }
}

TEST_F(ImpressaoAbaco, MarksANoteWhoseFreeTextSaysItIsCancelled) {
  // There is no cancellation element here, so the free text is the sole sign of it.
  const std::string fim = "<OutrasInformacoes>NOTA CANCELADA EM: 01/02/2024</OutrasInformacoes></InfNfse>";
  EXPECT_THAT(Pdf(ReplaceFirst(NotaSemTomador(1), "</InfNfse>", fim)), HasSubstr("NFS-e CANCELADA"));
}

TEST_F(Impressao, PrintsTextAsWrittenAndWhole) {
  // Looks like HTML, like an XML entity and like a field of the template all at once, and must
  // come out letter for letter.
  const std::string marcacao = R"(<b>1 < 2</b> & "a" 'b' &lt; {{NumeroNfse}})";
  std::string descricao = CodificarEntidadesXml(marcacao);
  // Odd items follow an escaped break and even ones a bare <br> that is not closed, which a strict
  // XML parser would refuse. Seventy lines are enough to reach a second page.
  for (int i = 1; i <= 70; ++i)
    descricao += fmt::format("{}Item {} do contrato de serviços.", i % 2 ? "&lt;br /&gt;" : "<br>", i);
  // A word of 400 letters has no place to wrap, so it must be broken without losing any.
  impressao_.CarregarXml(ReplaceFirst(Nota("abrasf1.xml"), "Suporte", descricao + " P&D " + std::string(400, 'W')));
  // Fields are changed between EditarDados() and GravarDados(), and the change must show in the
  // print below.
  impressao_.EditarDados();
  impressao_.Campo("TipoServico").SetAsString("<i>" + std::string(300, 'Z'));
  impressao_.GravarDados();

  const std::string texto = Pdf("");
  EsperarTrechos(texto, {marcacao.c_str(), "P&D", "<i>", "Página 2 de 2", "R$ 11.286,34"});
  for (int i = 1; i <= 70; ++i) EXPECT_THAT(texto, HasSubstr(fmt::format("Item {} do contrato de serviços.", i)));
  EXPECT_EQ(ContarOcorrencias("W", texto), 400);
  // At least 300, because the note's own code, 7F3K-9QZD, has a Z too.
  EXPECT_GE(ContarOcorrencias("Z", texto), 300);
}

TEST_F(Impressao, BreaksLinesInAnyValue) {
  // Escaped once, escaped twice, bare, or as a carriage return with a line feed: each counts as a
  // single break.
  for (const char* quebra : {"&lt;br&gt;", "&lt;BR /&gt;", "&lt;/br&gt;", "&amp;lt;br&amp;gt;", "<br>", "&#13;\n"}) {
    impressao_.CarregarXml(ReplaceFirst(Nota("abrasf1.xml"), "Pagamento por", fmt::format("um{}dois", quebra)));
    EXPECT_THAT(impressao_.Campo("OutrasInformacoes").AsString(), HasSubstr("um|dois")) << quebra;
  }
}

TEST_F(Impressao, TheComponentPrintsReadyDataByItsOwnSettings) {
  nfse_.ConfiguracoesImpressao().ModoImpressao = smiRPS;
  nfse_.PrepararImpressao();
  // Names the file to write, since this way of exporting is not given one.
  nfse_.DefinirLinhaImpressao("SalvarComo", host_.Path("rps.pdf"));
  // The data is already in the layout of the print datasets, not in that of a provider.
  nfse_.Exportar("<Impressao><DadosRPS><Registro><NumeroRps>77</NumeroRps></Registro></DadosRPS></Impressao>");
  EXPECT_THAT(test::PdfText(host_.Path("rps.pdf")), AllOf(HasSubstr("Número do RPS"), HasSubstr(" 77 ")));

  // A missing template must be reported while preparing, before there is any data to print.
  nfse_.ConfiguracoesImpressao().ArquivoRtm = "Nenhum.rtm";
  EXPECT_THAT([&] { nfse_.PrepararImpressao(); }, Raises<EzunNFSeException>("\"Nenhum.rtm\" não foi encontrado"));
}

TEST_F(Impressao, GivesEachNoteItsOwnRps) {
  // Eleven digits with a leading zero. Note 3 gives it padded to 14 digits while its key is not,
  // and note 4 the other way round, so the two forms must match in both directions.
  const std::string cpf = "01234567890";
  // The batch is in another order than the notes, so taking the RPS by position would give the
  // wrong customers.
  const std::string requisicao = Requisicao(Rps(3, cpf) + Rps(2) + Rps(1) + Rps(4, cpf));
  for (const char* chave : {"11222333000181_1", "11222333000181_2", "01234567890_3", "00001234567890_4"}) {
    Apontar(std::string(chave) + "_NF_1", requisicao);
  }
  const auto paginas =
      platform::Split(Pdf(fmt::format("<Lista><A>{}</A><A>{}</A>{}{}{}</Lista>", NotaSemTomador(1), NotaSemTomador(2),
                                      NotaSemTomador(3, "000" + cpf), NotaSemTomador(4, cpf), NotaSemTomador(5))),
                      '\f');
  // Five pages, each ended by a form feed, leave an empty sixth piece. ASSERT stops the test here
  // because the lines below index the pages.
  ASSERT_EQ(paginas.size(), 6);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_THAT(paginas[i - 1], AllOf(HasSubstr(fmt::format("70{}", i)), HasSubstr(fmt::format("Cliente {}", i))));
  }
  // Nothing points to a request for note 5, so it prints without a customer and without an error.
  EXPECT_THAT(paginas[4], AllOf(HasSubstr("705"), Not(HasSubstr("Cliente"))));

  // With the request passed in, no pointer file is needed.
  impressao_.CarregarXml(NotaSemTomador(5), Requisicao(Rps(5)));
  EXPECT_EQ(impressao_.Campo("RazaoSocialTomador").AsString(), "Cliente 5");

  // The RPS follow the order of the notes: note 1 comes second, so the second RPS is its own.
  const std::string consulta =
      TzunMappingDatasets::MontarXmlConsulta("<L>" + NotaSemTomador(2) + NotaSemTomador(1) + "</L>");
  EXPECT_EQ(LerValorXPath(consulta, "/Impressao/Registro/Rps[2]/InfRps//RazaoSocial"), "Cliente 1");

  // The pointer is there but the logged request no longer holds RPS 1. That is an error, unlike a
  // note with no pointer at all.
  Apontar("11222333000181_1_NF_1", Requisicao(Rps(2)));
  EXPECT_THAT([&] { Pdf(NotaSemTomador(1)); }, Raises<EzunNFSeImpressaoException>("RPS no arquivo de log"));
}

TEST_F(Impressao, PrintsBareNotesAndBatchesOfRps) {
  // The notes lack their usual wrapper, and one has a namespace prefix. Each must still be found.
  EsperarTrechos(Pdf(R"(<L xmlns:a="urn:a"><a:InfNfse Id="1"><Numero>881</Numero></a:InfNfse>)"
                     "<InfNfse><Numero>882</Numero></InfNfse></L>"),
                 {"881", "882"});
  nfse_.ConfiguracoesImpressao().ModoImpressao = printRPS;
  const std::string texto = Pdf("<ListaRps>" + Rps(31) + Rps(32) + "</ListaRps>", "  ");
  EsperarTrechos(texto, {"RECIBO PROVISÓRIO", "Cliente 31", "Cliente 32", "11.222.333/0001-81"});
  EXPECT_EQ(ContarOcorrencias("\f", texto), 2);
}

TEST_F(Impressao, ReportsWhatStopsIt) {
  const std::string nota = Nota("abrasf1.xml");
  // Comes first, while no note is loaded: the other tests change a setting after CarregarXml().
  EXPECT_THAT([&] { impressao_.DefinirConfiguracao("NomeCidade", "x"); }, Raises("não foi criado"));
  // Well-formed but without a note. The next text is not well-formed, gives another exception and
  // is also logged.
  EXPECT_THAT([&] { Pdf("<Lista/>"); }, Raises<EzunNFSeImpressaoException>("encontrar NFSe na consulta"));
  EXPECT_THAT([&] { Pdf("<Lista>"); }, Raises<EzunNFSeException>("could not load xml"));
  EXPECT_THAT(host_.ErrorLog(), HasSubstr("XML da NFSe é inválido."));
  EXPECT_THAT([&] { impressao_.Campo("Nenhum"); }, Raises("Campo \"Nenhum\" não encontrado"));
  EXPECT_THAT([&] { nfse_.ChamarBibliotecaImpressao("", "Exportar", ""); }, Raises<EzunNFSeCheckParams>("Driver"));

  // The section is opened on the second line and not closed, and the message must name that line.
  host_.Write("Templates/Impressao/Quebrado.rtm", "\n{{#Itens}}");
  EXPECT_THAT([&] { Pdf(nota, "Quebrado.rtm"); }, Raises<EzunException>("Erro no RTM: Quebrado.rtm, linha 2"));

  const int aberto = open(host_.Write("nota.pdf", "anterior").c_str(), O_RDONLY);
  // The lock belongs to this open file, so it also holds against a second open in the same
  // process, and the export finds the file in use.
  flock(aberto, LOCK_EX);
  EXPECT_THAT([&] { Pdf(nota); }, Raises<EzunNFSeImpressaoException>("encontra-se em uso"));
  // Releases the lock, so that the last check fails because of the mode and not the file.
  close(aberto);

  nfse_.ConfiguracoesImpressao().ModoImpressao = smiNFSe;
  EXPECT_THAT([&] { Pdf(nota); }, Raises<EzunNFSeImpressaoException>("Modo não suportado"));
}

TEST(DatasetsDeImpressao, FillNestedDetailsAndReadTheirOwnXmlBack) {
  const test::TempHostFolder pasta;
  // Nome lists two paths, of which the first finds nothing; the "|" inside the quotes is part of
  // the value and no separator. Livre has a size but no path. Rotulo is an expression, evaluated
  // within its own item. Each "[]" stands for the position of the record being filled.
  pasta.Write("mapas/outro.txt",
              "[PrintXml_Nota]\nNome=/Falta | /N[@a='x|y']\nLivre=[40]\nItens=/Item[]\n"
              "[PrintXml_Itens]\nCodigo=/Item[]/C\nRotulo==concat('#', C)\nPartes=/Item[]/Parte[]\n"
              "[PrintXml_Partes]\nTexto=/Item[]/Parte[]/.\n");
  // Mapping.txt names the other file without a folder, so it must be looked up beside it.
  const auto criar = [&](TzunMappingDatasets& datasets) {
    datasets.MappingFileName = pasta.Write("mapas/Mapping.txt", "[PrintXml_Nota]\nFILE=outro.txt\n");
    datasets.CriarDatasetsImpressao("Nota");
  };
  TzunMappingDatasets datasets;
  // Has to run before criar(), as it checks a call made too early.
  EXPECT_THAT([&] { datasets.ObterXml(); }, Raises<EzunNFSeMappingDatasetsException>("ainda não foram gerados"));
  criar(datasets);
  EXPECT_THAT([&] { datasets.CriarDatasetsImpressao("Outra"); }, Raises("\"Outra\" não configurado no Mapping"));
  EXPECT_EQ(datasets.PrimeiroDataset().FieldByName("Livre").Size(), 40);

  // A long value must come back whole, not cut to some field size.
  const std::string longo(300, 'n');
  // The first record has an item but no name or parts, so a detail that ignored its parent record
  // would show up in the paths below.
  datasets.CarregarXml(
      "<Impressao><Registro><Item><C>0</C></Item></Registro><Registro><N a='x|y'>" + longo +
      "</N><Item><C>1</C><Parte>a</Parte></Item><Item><C>2</C><Parte>b</Parte><Parte>c|d</Parte></Item>"
      "</Registro></Impressao>");
  const std::string xml = datasets.ObterXml();
  const std::string item = "/Impressao/Nota/Registro[2]/Itens/Registro[2]/";
  EXPECT_EQ(LerValorXPath(xml, "/Impressao/Nota/Registro[2]/Nome"), longo);
  EXPECT_EQ(LerValorXPath(xml, item + "Codigo"), "2");
  EXPECT_EQ(LerValorXPath(xml, item + "Rotulo"), "#2");
  EXPECT_EQ(LerValorXPath(xml, item + "Partes/Registro[2]/Texto"), "c|d");

  TzunMappingDatasets copia;
  criar(copia);
  copia.CarregarXmlDataset(xml);
  // Reading its own XML back gives the same data, except that the "|" has by then become a real
  // line break.
  EXPECT_EQ(copia.ObterXml(), ReplaceFirst(xml, "c|d", platform::xml::Escape("c\r\nd")));
  EXPECT_THAT([&] { copia.CarregarXmlDataset("<Impressao/>"); }, Raises("não corresponde ao dataset"));
}

TEST(LinkDeImpressao, IsReadFromXmlOrFromAnyText) {
  // Supplies what a provider would: an XPath for replies that parse and a tag name for those that
  // do not.
  class Comando : public TzunObterLinkImpressao {
    std::string ComandoLinkImpressao() override { return "//link"; }
    std::string TagLinkImpressao() override { return "link"; }
  } comando;
  const test::TempHostFolder pasta;
  TzunNFSe nfse;
  EXPECT_EQ(comando.Executar(nfse, {{"XML", "<a><link>https://x/?a&amp;b</link></a>"}}), "https://x/?a&b");
  // The bare "&" and the text in front keep this from being XML, so the link is cut out between
  // its tags and taken as it stands.
  EXPECT_EQ(comando.Executar(nfse, {{"XML", "ok <link>https://x/?a&b</link>"}}), "https://x/?a&b");
  // Valid XML without a link is an error, not an empty result.
  EXPECT_THAT([&] { comando.Executar(nfse, {{"XML", "<a/>"}}); }, Raises<EzunNFSeCheckParams>("obter o link"));
}

}  // namespace
}  // namespace nfse
