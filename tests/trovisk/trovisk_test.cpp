/*
 * Exports small templates to PDF and compares the text read back, then drives the preview and
 * editor windows on a virtual display. Chamar builds the two texts that an operation takes,
 * configuration lines and an XML of records, while Texto also reads the PDF. The file system is
 * part of the tests: templates, includes and the municipality list are rewritten between exports
 * to see that changes are noticed. The LeanFont tests compare a reduced font with the system font
 * it was made from.
 */
#include "trovisk/trovisk.h"

#include <fmt/core.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QRawFont>
#include <QTimer>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

#include "platform/files/files.h"
#include "platform/gui/gui.h"
#include "tests/support/folders.h"
#include "tests/support/programs.h"
#include "tests/support/raises.h"
#include "trovisk/FonteDeImpressao.h"

namespace {

using test::Raises;
using testing::HasSubstr;

class Trovisk : public testing::Test {
 protected:
  void Chamar(trovisk::Operacao operacao, const std::string& modelo, const std::string& registros = "<Registro/>",
              const std::string& linhas = "") const {
    // The extra lines come first and are joined as they are, so they must end in a line break or
    // the ArquivoRtm line would be glued to them.
    const std::string configuracao = fmt::format("{}ArquivoRtm={}\r\nSalvarComo={}\r\nArquivoMunicipios={}\r\n", linhas,
                                                 pasta_.Write("m.rtm", modelo), pdf_,
                                                 test::SourcePath("resources/Templates/Impressao/municipios.txt"));
    operacao(configuracao.c_str(), fmt::format("<Impressao><Dados>{}</Dados></Impressao>", registros).c_str());
  }

  std::string Texto(const std::string& modelo, const std::string& registros = "<Registro/>") const {
    Chamar(trovisk::Exportar, modelo, registros);
    return test::PdfText(pdf_);
  }

  // Runs `uso` on the next modal window, and closes it.
  static void NaJanela(const std::function<void(QDialog&)>& uso) {
    // A timer of 0 fires when an event loop next runs, which is the one of the modal window. So
    // this must be called before the operation that opens the window and blocks. The function is
    // captured by value because the timer outlives this call.
    QTimer::singleShot(0, [uso] {
      auto& janela = dynamic_cast<QDialog&>(*QApplication::activeModalWidget());
      uso(janela);
      // Without this the operation would go on waiting for the window and the test would hang.
      janela.reject();
    });
  }

  // Declared before pdf_, whose initializer uses it.
  test::TempFolder pasta_;
  std::string pdf_ = pasta_.Path("saida.pdf");
};

TEST_F(Trovisk, WritesValuesInBrazilianForm) {
  // Numbers come with a decimal point or in Brazilian form, and more than two decimals are kept,
  // as in -0,1234. A rate such as 0.0279 is a fraction and becomes 2,79%, while 2,5 is already a
  // percentage. Times lose their fraction and offset. What cannot be read as the format asks, such
  // as 30 February, is written unchanged.
  const struct {
    const char* formato;
    const char* valor;
    const char* escrito;
  } casos[] = {
      {"moeda", "1234567.5", "R$ 1.234.567,50"},
      {"moeda", "1.234,56", "R$ 1.234,56"},
      {"moeda", "-0,1234", "R$ -0,1234"},
      {"moeda", "isento", "isento"},
      {"padrao:0|moeda", "", "R$ 0,00"},
      {"numero", "2.500", "2,5"},
      {"aliquota", "0.0279", "2,79%"},
      {"aliquota", "0.05", "5,00%"},
      {"aliquota", "2,5", "2,50%"},
      {"aliquota", "0", "0,00%"},
      {"datahora", "2024-03-09T14:05:06.123-03:00", "09/03/2024 14:05:06"},
      {"datahora", "2024-03-09-03:00", "09/03/2024"},
      {"datahora", "9/3/2024 2:05 PM", "09/03/2024 14:05:00"},
      {"data", "20240309", "09/03/2024"},
      {"data", "2024-02-30", "2024-02-30"},
      {"mes", "202403", "03/2024"},
      {"mes", "3/2024", "03/2024"},
      {"documento", "11222333000181", "11.222.333/0001-81"},
      {"documento", "12ABC34501DE35", "12.ABC.345/01DE-35"},
      {"documento", "01234567890", "012.345.678-90"},
      {"cep", "1310100", "01310-100"},
      {"municipio", "3550308", "São Paulo"},
      {"municipio", "270430", "Maceió"},
      {"municipio", "Vila Nova", "Vila Nova"},
      {"uf", "3550308", "SP"},
      {"simnao", "2", "Não"},
  };
  std::string modelo;
  std::string campos;
  for (size_t i = 0; i < std::size(casos); ++i) {
    // fmt halves doubled braces, so the first case becomes "0[{{C0|moeda}}]<br>". Formats chain
    // from left to right: in "padrao:0|moeda" the empty value first becomes 0 and then R$ 0,00.
    modelo += fmt::format("{0}[{{{{C{0}|{1}}}}}]<br>", i, casos[i].formato);
    campos += fmt::format("<C{0}>{1}</C{0}>", i, casos[i].valor);
  }
  const std::string texto = Texto(modelo, "<Registro>" + campos + "</Registro>");
  // The number tells the cases apart and the brackets pin both ends of the value, so extra
  // characters around it fail.
  for (size_t i = 0; i < std::size(casos); ++i)
    EXPECT_THAT(texto, HasSubstr(fmt::format("{}[{}]", i, casos[i].escrito)));
}

TEST_F(Trovisk, RepeatsDetailsAndGivesEachRecordItsPage) {
  pasta_.Write("item.rtm", "({{Nome}} de {{Dono}})");
  // Ana has no Apelido, so the next name in the list is used. Inside an item, Dono is not found
  // and comes from the outer record. The item named {{Dono}} is printed as it stands: values are
  // not expanded as templates. Rui's empty Itens selects the inverted block, and each \f ends a
  // page.
  EXPECT_EQ(Texto("{{Apelido,Dono}}: {{#Itens}}{{>item.rtm}}{{/Itens}}{{^Itens}}nada{{/Itens}}{{! comment }}",
                  "<Registro><Dono>Ana</Dono><Itens><Registro><Nome>a</Nome></Registro>"
                  "<Registro><Nome>{{Dono}}</Nome></Registro></Itens></Registro>"
                  "<Registro><Dono>Rui</Dono><Itens/></Registro>"),
            "Ana: (a de Ana)({{Dono}} de Ana) \fRui: nada \f");
}

TEST_F(Trovisk, SetsThePageInTheLeanFacesAndItsTextReadsBack) {
  EXPECT_EQ(Texto("<b>Negrito</b> Ação – 5 € ≥ ½ “aspas”"), "Negrito Ação – 5 € ≥ ½ “aspas” \f");
  std::set<std::string> faces;
  const std::string pdf = platform::ReadBytes(pdf_);
  // "/BaseFont /" is 11 characters long, so the name starts at at + 11 and runs to the next space,
  // line break, slash or >. The set drops repeats, and comparing it whole also rejects a third
  // face.
  for (size_t at = pdf.find("/BaseFont /"); at != std::string::npos; at = pdf.find("/BaseFont /", at + 1)) {
    faces.insert(pdf.substr(at + 11, pdf.find_first_of(" \n/>", at + 11) - at - 11));
  }
  EXPECT_EQ(faces, (std::set<std::string>{"NFSeSans-Bold", "NFSeSans-Regular"}));
}

TEST_F(Trovisk, SeesAnIncludedFileChangeBetweenTwoNotes) {
  const std::string pasta = pasta_.Path("comum");
  const auto depois_de_gravar = [&](const std::string& arquivo, const std::string& texto) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the export.
    std::ofstream(pasta + "/" + arquivo) << texto;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // Nothing is kept of a fresh file.
    const std::string configuracao =
        fmt::format("ArquivoRtm={0}/m.rtm\nDiretorioImagens={0}\nSalvarComo={1}\n", pasta, pdf_);
    trovisk::Exportar(configuracao.c_str(), "<Impressao><Dados><Registro/></Dados></Impressao>");
    return test::PdfText(pdf_);
  };
  pasta_.Write("comum/m.rtm", "{{>parte.rtm}}");
  EXPECT_THAT(depois_de_gravar("parte.rtm", "um"), HasSubstr("um"));
  EXPECT_THAT(depois_de_gravar("parte.rtm", "dois"), HasSubstr("dois"));
  // The template still names parte.rtm: a file with Custom in its name takes precedence once it
  // exists. So the appearance of a new file must be noticed, not just a change in a known one.
  EXPECT_THAT(depois_de_gravar("parteCustom.rtm", "meu"), HasSubstr("meu"));
}

TEST_F(Trovisk, SeesTheMunicipalityListChangeBetweenTwoNotes) {
  const auto depois_de_gravar = [&](const std::string& lista) {
    const std::string arquivo = pasta_.Write("municipios.txt", lista);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // Nothing is kept of a fresh file.
    const std::string configuracao = fmt::format("ArquivoRtm={}\nSalvarComo={}\nArquivoMunicipios={}\n",
                                                 pasta_.Write("m.rtm", "{{C|municipio}}/{{C|uf}}"), pdf_, arquivo);
    trovisk::Exportar(configuracao.c_str(),
                      "<Impressao><Dados><Registro><C>4106902</C></Registro></Dados></Impressao>");
    return test::PdfText(pdf_);
  };
  // The two lists have the same length, so a check of the file's size alone would miss the change.
  EXPECT_THAT(depois_de_gravar("4106902;Curitiba;PR\n"), HasSubstr("Curitiba/PR"));
  EXPECT_THAT(depois_de_gravar("4106902;Coritiba;PR\n"), HasSubstr("Coritiba/PR"));
}

TEST_F(Trovisk, TheShippedLayoutListsItems) {
  Chamar(trovisk::Exportar, "{{>ModeloNFSe.rtm}}",
         "<Registro><Itens><Registro><DescricaoItem>Troca de óleo</DescricaoItem><QuantidadeItem>2.000</QuantidadeItem>"
         "<ValorUnitarioItem>45,5</ValorUnitarioItem><ValorTotalItem>91</ValorTotalItem></Registro></Itens></Registro>",
         "DiretorioImagens=" + test::SourcePath("resources/Templates/Impressao") + "\n");
  // VALOR TOTAL is the last column heading, directly followed by the item's row. The quantity
  // 2.000 is written as 2, and 45,5 and 91 as amounts of money.
  EXPECT_THAT(test::PdfText(pdf_), HasSubstr("VALOR TOTAL Troca de óleo 2 R$ 45,50 R$ 91,00"));
}

TEST_F(Trovisk, SaysWhereATemplateIsBrokenAndKeepsTheOldFile) {
  pasta_.Write("saida.pdf", "anterior");
  // Includes the template that includes it, so only a limit on nesting ends the expansion.
  pasta_.Write("ciclo.rtm", "{{>m.rtm}}");
  const std::pair<const char*, const char*> casos[] = {
      {"a\nb {{Nome\n{{Outro}}", "m.rtm, linha 2: falta fechar"},
      {"\n\n{{#Itens}}\n", "m.rtm, linha 3: o bloco \"Itens\" não foi fechado"},
      {"{{#A}}\n{{/B}}", "linha 2: o bloco \"B\""},
      {"{{Nome|euro}}", "formato desconhecido: \"euro\""},
      {"{{}}", "nome de campo inválido"},
      {"{{Logo|imagem}}", "tamanho da imagem"},
      {"{{>falta.rtm}}", "\"falta.rtm\" não encontrado"},
      {"{{>ciclo.rtm}}", "aninhados demais"},
  };
  for (const auto& caso : casos) EXPECT_THAT([&] { Texto(caso.first); }, Raises<trovisk::ECodeError>(caso.second));
  // None of the failures may have touched the target, so a template must be found good before the
  // old file is replaced.
  EXPECT_EQ(platform::ReadBytes(pdf_), "anterior");
}

TEST_F(Trovisk, RefusesWhatItCannotDo) {
  setenv("DISPLAY", ":4093", 1);  // Nobody listens there.
  // Either variable could lead Qt to a platform that does not need the X display named above.
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_THAT([&] { Chamar(trovisk::Visualizar, "x"); }, Raises("Não há uma tela"));
  EXPECT_THAT([&] { Chamar(trovisk::Exportar, "x", ""); }, Raises("Não há dados"));
  EXPECT_THAT([&] { Chamar(trovisk::Exportar, "x", "<Registro/>", "FormatoExportacao=2\n"); }, Raises("não suportado"));
  EXPECT_THAT([&] { Chamar(trovisk::Imprimir, "x", "<Registro/>", "Impressora=Nenhuma\n"); },
              Raises("\"Nenhuma\" não encontrada"));
}

TEST_F(Trovisk, LeavesTheHostsProcessAsItWas) {
  // On Unix, creating a QApplication sets the locale from the environment. With a value here that
  // differs from the plain "C" locale, a change left behind would show in the last check.
  setenv("LC_ALL", "C.UTF-8", 1);
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  // The first export finds no application and must leave none behind; the second finds the host's
  // and must not destroy it. Repeating this shows that an application can be made again after an
  // earlier one has gone.
  for (int i = 0; i < 10; ++i) {
    Chamar(trovisk::Exportar, "sozinha");
    const platform::gui::Application outra;
    Chamar(trovisk::Exportar, "emprestada");
    EXPECT_NE(QCoreApplication::instance(), nullptr);
  }
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale);
}

TEST_F(Trovisk, PreviewsAndEditsOnAScreen) {
  // The display comes before the application, which connects to it, and is destroyed after it.
  const test::VirtualDisplay tela;
  const platform::gui::Application aplicacao;

  int paginas = 0;
  // Runs while Visualizar is blocked in its window, so paginas is set by the time Chamar returns.
  // Two records make two pages.
  NaJanela([&](QDialog& janela) { paginas = janela.findChild<QPrintPreviewWidget*>()->pageCount(); });
  Chamar(trovisk::Visualizar, "x", "<Registro/><Registro/>");
  EXPECT_EQ(paginas, 2);

  NaJanela([](QDialog& janela) {
    // The cursor of a newly opened editor is at the start, so the text goes before {{/Bloco}} and
    // completes the block. The editor must therefore open a template that could not be exported
    // yet.
    janela.findChild<QPlainTextEdit*>()->insertPlainText("{{#Bloco}}ação");
    // Emits the signal that the OK button would cause, which saves the text.
    janela.findChild<QDialogButtonBox*>()->accepted();
  });
  Chamar(trovisk::Editar, "{{/Bloco}}");
  EXPECT_EQ(platform::ReadText(pasta_.Path("m.rtm")), "{{#Bloco}}ação{{/Bloco}}");
}

}  // namespace

// Keeps a system font as the reference and builds the reduced one from its tables, fetched by tag
// through a callback so that a test can replace one of them. The application is declared before
// the font and so outlives it.
class LeanFont : public testing::Test {
 protected:
  LeanFont() {
    QFont fonte(QStringList{"Liberation Sans", "Arial", "Helvetica"});
    // The same 11 pixels as the reduced font gets in the comparison; with other sizes the advances
    // would differ.
    fonte.setPixelSize(11);
    original_ = QRawFont::fromFont(fonte);
  }

  QByteArray Enxuta(const std::function<QByteArray(const char*)>& tabelas) const {
    return trovisk::FonteEnxuta(tabelas, "Teste");
  }
  QByteArray Enxuta() const {
    return Enxuta([&](const char* tag) { return original_.fontTable(tag); });
  }

  const platform::gui::Application aplicacao_{platform::gui::Application::Use::kPainting};
  QRawFont original_;
};

TEST_F(LeanFont, MapsAndMeasuresEveryCharacterAsTheSystemFontDoes) {
  ASSERT_TRUE(original_.isValid());
  const QRawFont enxuta(Enxuta(), 11);
  ASSERT_TRUE(enxuta.isValid());
  EXPECT_EQ(enxuta.familyName(), "Teste");
  // The hinting tables are dropped. A tag has four characters, hence the space in "cvt ".
  for (const char* tag : {"fpgm", "prep", "cvt "}) EXPECT_TRUE(enxuta.fontTable(tag).isEmpty()) << tag;

  QString todos;
  for (char16_t c = 1; c < 0xFFFF; ++c) {
    if (!QChar::isSurrogate(c)) todos += QChar(c);
  }
  const QList<quint32> antes = original_.glyphIndexesForString(todos);
  const QList<quint32> depois = enxuta.glyphIndexesForString(todos);
  ASSERT_EQ(antes.size(), depois.size());
  int diferentes = 0;
  for (qsizetype i = 0; i < antes.size(); ++i) {
    // The counter grows with each difference, but only the first five are printed; a shifted map
    // would otherwise report tens of thousands.
    if (antes[i] != depois[i] && ++diferentes <= 5) {
      ADD_FAILURE() << fmt::format("U+{:04X}: glyph {}, was {}", int(todos[i].unicode()), depois[i], antes[i]);
    }
  }
  EXPECT_EQ(diferentes, 0);
  EXPECT_EQ(original_.advancesForGlyphIndexes(antes), enxuta.advancesForGlyphIndexes(depois));
  // Each font is asked for its own glyph index, and the outlines are then compared, which the
  // index and advance checks do not cover.
  EXPECT_EQ(original_.pathForGlyph(original_.glyphIndexesForString("ç").at(0)),
            enxuta.pathForGlyph(enxuta.glyphIndexesForString("ç").at(0)));
}

TEST_F(LeanFont, IsNotMadeFromABrokenFont) {
  // Each case damages one table: with glyf halved, offsets in loca point past its end; with loca
  // shortened, the last glyphs have no offset; the others lose part or all of their header.
  const struct {
    const char* tabela;
    QByteArray (*mudar)(const QByteArray&);
  } casos[] = {
      {"glyf", [](const QByteArray& dados) { return dados.first(dados.size() / 2); }},
      {"loca", [](const QByteArray& dados) { return dados.first(dados.size() - 4); }},
      {"cmap", [](const QByteArray&) { return QByteArray(); }},
      {"cmap", [](const QByteArray& dados) { return dados.first(20); }},
      {"maxp", [](const QByteArray& dados) { return dados.first(4); }},
      {"name", [](const QByteArray& dados) { return dados.first(8); }},
  };
  for (const auto& caso : casos) {
    EXPECT_TRUE(Enxuta([&](const char* tag) {
                  const QByteArray dados = original_.fontTable(tag);
                  // The other tables pass unchanged, so an empty result is due to the damaged one.
                  // The string_view makes this a comparison of text and not of pointers.
                  return std::string_view(tag) == caso.tabela ? caso.mudar(dados) : dados;
                }).isEmpty())
        << caso.tabela;
  }
}
