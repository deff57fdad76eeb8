/*
 * Builds the view of a run and updates it as the run reports through the Vista interface. The mode
 * fixes how many steps there are: five for a send, two for a cancellation or a consultation.
 * Changes to a step repaint at once, because the run occupies the thread that would otherwise
 * handle paint events. Failures collect in a red box that stays hidden until the first one, and
 * longer texts go to the tabs.
 */
#include "app/janelas/PainelDeExecucao.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/janelas/DialogosQt.h"
#include "app/janelas/ImagensDeEtapa.h"
#include "app/janelas/VisorDeTexto.h"
#include "app/janelas/Widgets.h"

namespace nfse {
namespace {

using platform::gui::ToQString;

// The number of captions decides how many steps the panel has, and so which step numbers
// `MarcarEtapa` and `DetalharEtapa` accept.
struct Legendas {
  QString painel;
  QStringList etapas;
};

Legendas LegendasDe(Modo modo) {
  if (modo == Modo::kCancelamento) {
    return {" Acompanhamento cancelamento NFSe ", {"1. Enviado pedido cancelamento NFSe", "2. Retorno da Prefeitura"}};
  }
  if (modo == Modo::kConsulta) {
    return {" Acompanhamento consulta NFSe ", {"1. Enviado pedido consulta NFSe", "2. Retorno da Prefeitura"}};
  }
  return {" Acompanhamento de envio de Lote de RPS para Web Service Prefeitura ",
          {"1. Gerar XML", "2. Assinar XML", "3. Enviar XML para o servidor da Prefeitura",
           "4. Retornar NFSe da Prefeitura", "5. Exportar NFSe em PDF"}};
}

const char* NomeDe(Estado estado) {
  if (estado == Estado::kExecutando) return "Em andamento";
  return estado == Estado::kConcluida ? "Concluída" : "Falhou";
}

}  // namespace

PainelDeExecucao::PainelDeExecucao(Modo modo, QWidget* pai)
    : QWidget(pai), modo_(modo), falhas_(CriarComNome<QPlainTextEdit>("mmFalhas", this)) {
  falhas_->setReadOnly(true);
  falhas_->setFixedHeight(5 * fontMetrics().lineSpacing());
  falhas_->setStyleSheet("QPlainTextEdit { color: #8E1616; background: #FDECEA; }");
  falhas_->hide();

  auto* coluna = Criar<QVBoxLayout>(this);
  coluna->setContentsMargins({});
  coluna->addWidget(CriarEtapas());
  coluna->addWidget(falhas_);
  coluna->addWidget(CriarAbas(), 1);
}

QWidget* PainelDeExecucao::CriarEtapas() {
  const Legendas legendas = LegendasDe(modo_);
  auto* grupo = Criar<QGroupBox>(legendas.painel, this);
  auto* grade = Criar<QGridLayout>(grupo);
  for (const QString& legenda : legendas.etapas) {
    const int linha = static_cast<int>(etapas_.size());
    const Etapa etapa{legenda, CriarComNome<QLabel>("imgEtapa", grupo),
                      CriarComNome<QLabel>("lblEtapa", legenda, grupo)};
    etapa.imagem->setFixedSize(kLadoDaImagem, kLadoDaImagem);
    // A grey caption marks a step that has not been reached; `MarcarEtapa` enables it.
    etapa.rotulo->setEnabled(false);
    grade->addWidget(etapa.imagem, linha, 0);
    grade->addWidget(etapa.rotulo, linha, 1);
    etapas_.push_back(etapa);
  }
  return grupo;
}

QWidget* PainelDeExecucao::CriarAbas() {
  // In the order of Aba.
  constexpr std::array<std::pair<const char*, const char*>, 4> kAbas{
      {{"mmXMLFormatado", "XML Formatado"}, {"mmXML", "XML"}, {"mmCSV", "CSV"}, {"mmTipado", "Campos Formatados"}}};
  auto* abas = Criar<QTabWidget>(this);
  for (size_t i = 0; i < kAbas.size(); ++i) {
    // The index is the numeric value of Aba, by which `Exibir` finds the viewer, so a new tab must
    // take the same place in both.
    visores_[i] = CriarComNome<VisorDeTexto>(kAbas[i].first, abas);
    abas->addTab(visores_[i], kAbas[i].second);
  }
  return abas;
}

void PainelDeExecucao::MarcarEtapa(int etapa, Estado estado) {
  // Steps count from 1, so step 1 is etapas_[0]. A number outside the mode's steps, such as 3 in a
  // consultation, makes at() throw.
  const Etapa& marcada = etapas_.at(etapa - 1);
  marcada.imagem->setPixmap(ImagemDeEtapa(estado, devicePixelRatioF()));
  marcada.imagem->setAccessibleName(NomeDe(estado));
  // In a cancellation or a consultation the caption stays grey while the step runs and is enabled
  // once it ends; in a send it is enabled as soon as the step starts.
  if (estado != Estado::kExecutando || modo_ == Modo::kEnvio) marcada.rotulo->setEnabled(true);
  Repintar();
}

void PainelDeExecucao::DetalharEtapa(int etapa, const std::string& detalhe) {
  const Etapa& detalhada = etapas_.at(etapa - 1);
  // Built from the stored caption, not from the label's present text, so a second detail replaces
  // the first instead of following it.
  detalhada.rotulo->setText(detalhada.legenda + " " + ToQString(detalhe));
  Repintar();
}

void PainelDeExecucao::Exibir(Aba aba, std::string texto) {
  visores_.at(static_cast<size_t>(aba))->Exibir(std::move(texto));
}

void PainelDeExecucao::ExibirRecusa(std::string texto) {
  // A refusal takes the place of the formatted XML in the first tab, in red.
  visores_.at(static_cast<size_t>(Aba::kXmlFormatado))->Exibir(std::move(texto), Qt::red);
}

void PainelDeExecucao::ExibirFalha(const std::string& texto) {
  if (!platform::gui::AnybodyCanLook()) return DialogosQt({}).MostrarErro(kTituloDeErro, texto);
  // Line breaks and runs of blanks become single blanks, so each failure takes one paragraph of
  // the box.
  falhas_->appendPlainText(ToQString(texto).simplified());
  falhas_->show();
}

void PainelDeExecucao::Repintar() {
  // Handles clicks and timers as well as painting, so the window's code can be entered again in
  // the middle of a run.
  if (isVisible()) QCoreApplication::processEvents();
}

}  // namespace nfse
