/*
 * Turns each record into a QTextDocument, by filling the template and laying out the resulting
 * HTML in 96 dpi pixels, and later paints those documents on a paged device. The constructor does
 * the whole layout; Pdf and Imprimir only set up their device and share Pintar, which numbers the
 * pages through all the documents, scales them and hands each to PintarPagina. The same object can
 * therefore be painted many times, on devices of different resolutions, with the same page breaks.
 */
#include "trovisk/Relatorio.h"

#include <fmt/core.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBlock>
#include <QUrl>
#include <algorithm>
#include <stdexcept>

#include "platform/files/files.h"
#include "platform/gui/gui.h"
#include "trovisk/FonteDeImpressao.h"
#include "trovisk/Modelo.h"

namespace trovisk {
namespace {

using platform::gui::ToQString;

constexpr int kPixelsPorPolegada = 96;  // What templates measure in.
constexpr QSizeF kFolha(793, 1122);
constexpr qreal kMargem = 38;
constexpr qreal kRodape = 18;
// The text area of each page: 793 - 76 = 717 wide and 1122 - 76 - 18 = 1028 high, which leaves the
// footer its strip below.
constexpr QSizeF kMancha(kFolha.width() - 2 * kMargem, kFolha.height() - 2 * kMargem - kRodape);
constexpr int kPontosDeImagemPorPixel = 4;

QFont Fonte(int pixels) {
  QFont fonte(FamiliasDeImpressao());
  fonte.setPixelSize(pixels);
  fonte.setHintingPreference(QFont::PreferNoHinting);
  fonte.setStyleStrategy(QFont::PreferNoShaping);  // Latin text needs none, and is kerned all the same.
  return fonte;
}

std::string AdicionarImagem(QTextDocument& documento, const std::string& arquivo, QSize caixa) {
  if (!platform::FileExists(arquivo)) return "";
  const QString caminho = ToQString(platform::ResolvePath(arquivo));
  QImageReader leitor(caminho);
  leitor.setDecideFormatFromContent(true);
  QImage imagem = leitor.read();
  if (imagem.isNull()) return "";

  // The picture keeps its proportions, and a very thin one still gets one pixel. In a box of 100 x
  // 100, a picture of 2000 x 1000 is shown at 100 x 50 and, being wider than 400, is stored at 400
  // x 200.
  const QSize tamanho = imagem.size().scaled(caixa, Qt::KeepAspectRatio).expandedTo({1, 1});
  if (imagem.width() > tamanho.width() * kPontosDeImagemPorPixel) {
    imagem = imagem.scaled(tamanho * kPontosDeImagemPorPixel, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  // The resource and the src attribute must carry the same name, or the layout would not find the
  // picture; the cache key tells different images apart.
  const std::string nome = fmt::format("imagem:{}", imagem.cacheKey());
  documento.addResource(QTextDocument::ImageResource, QUrl(ToQString(nome)), imagem);
  return fmt::format(R"(<img src="{}" width="{}" height="{}">)", nome, tamanho.width(), tamanho.height());
}

void PintarPagina(QPainter& pintor, QTextDocument& documento, int pagina) {
  QAbstractTextDocumentLayout::PaintContext contexto;
  // The layout is one tall strip, of which page 1, counted from 0, begins at y = 1028. Moving the
  // painter up by that much brings the slice to the top of the sheet.
  contexto.clip = QRectF({0, pagina * kMancha.height()}, kMancha);
  contexto.palette.setColor(QPalette::Text, Qt::black);  // Whatever the desktop's theme.
  pintor.save();
  pintor.translate(0, -contexto.clip.top());
  if (documento.pageCount() > 1) pintor.setClipRect(contexto.clip);
  documento.documentLayout()->draw(&pintor, contexto);
  pintor.restore();

  // A document of one page has no footer; the numbers below count within the record's own
  // document, not the whole print.
  if (documento.pageCount() == 1) return;
  const QRectF rodape(0, kMancha.height(), kMancha.width(), kRodape);
  pintor.setFont(Fonte(9));
  pintor.drawText(rodape, Qt::AlignLeft | Qt::AlignBottom, documento.metaInformation(QTextDocument::DocumentTitle));
  pintor.drawText(rodape, Qt::AlignRight | Qt::AlignBottom,
                  QString("Página %1 de %2").arg(pagina + 1).arg(documento.pageCount()));
}

}  // namespace

std::string LerModelo(const Pedido& pedido) {
  const std::string arquivo = pedido.Valor("ArquivoRtm");
  if (!platform::FileExists(arquivo)) {
    throw std::runtime_error(fmt::format("Arquivo de modelo de impressão \"{}\" não foi encontrado.", arquivo));
  }
  return platform::ReadText(arquivo);
}

Relatorio::Relatorio(const Pedido& pedido, std::string_view texto_do_modelo) {
  const std::string imagens = platform::ResolvePath(pedido.Valor("DiretorioImagens"));
  const Modelo& modelo = Modelo::Obter(texto_do_modelo, pedido.Valor("ArquivoRtm"), imagens);
  Formatos formatos(pedido.Valor("ArquivoMunicipios"));
  for (const Registro& registro : pedido.registros) {
    // A QTextDocument can be neither copied nor moved, and the deque builds each one in place
    // without disturbing those before it.
    QTextDocument& documento = documentos_.emplace_back();
    documento.setUndoRedoEnabled(false);
    documento.setUseDesignMetrics(true);
    documento.setDefaultFont(Fonte(11));
    documento.setDocumentMargin(1);
    documento.setBaseUrl(QUrl::fromLocalFile(ToQString(imagens + "/")));
    const auto imagem = [&](const std::string& arquivo, int largura, int altura) {
      return AdicionarImagem(documento, arquivo, {largura, altura});
    };
    const QString texto = ToQString(modelo.Preencher(registro, pedido.geral, formatos, imagem));
    documento.setHtml(texto.normalized(QString::NormalizationForm_C));  // Unshaped, a separate accent would sit askew.
    // Or Qt would shape each text twice: to lay it out, and to paint it.
    for (QTextBlock bloco = documento.begin(); bloco.isValid(); bloco = bloco.next())
      bloco.layout()->setCacheEnabled(true);
    // The page size breaks the text into pages, so pageCount means nothing to the painting code
    // before this.
    documento.setPageSize(kMancha);
  }
}

std::string Relatorio::Pdf() {
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&bytes);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins({});
  pdf.setResolution(kPixelsPorPolegada);
  pdf.setTitle(documentos_.front().metaInformation(QTextDocument::DocumentTitle));
  // Pintar ends the painter, which completes the PDF, before the buffer is read.
  if (!Pintar(pdf, 1, 0)) throw std::runtime_error("Não foi possível gerar o PDF.");
  return bytes.data().toStdString();
}

bool Relatorio::Imprimir(QPrinter& impressora) {
  impressora.setFullPage(true);
  impressora.setDocName(documentos_.front().metaInformation(QTextDocument::DocumentTitle));
  // A printer with no range set gives 0 for both ends, which Pintar takes as all the pages.
  return Pintar(impressora, impressora.fromPage(), impressora.toPage()) && impressora.printerState() != QPrinter::Error;
}

bool Relatorio::Pintar(QPagedPaintDevice& destino, int primeira, int ultima) {
  QPainter pintor;
  if (!pintor.begin(&destino)) return false;
  // The smallest ratio wins, so the sheet keeps its real size unless the device's page is smaller,
  // and then shrinks to fit. At 600 dpi the first ratio is 600 / 96 = 6.25.
  const qreal escala = std::min({qreal(destino.logicalDpiX()) / kPixelsPorPolegada, destino.width() / kFolha.width(),
                                 destino.height() / kFolha.height()});
  pintor.scale(escala, escala);
  pintor.translate(kMargem, kMargem);
  pintor.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::LosslessImageRendering);

  int numero = 0;
  for (QTextDocument& documento : documentos_) {
    for (int pagina = 0; pagina < documento.pageCount(); ++pagina) {
      // Skipped pages are counted too. For the range 2 to 3, page 1 is passed over, page 2 goes on
      // the sheet that the device already has open, and only page 3 asks for a new one.
      if (++numero < primeira || (ultima > 0 && numero > ultima)) continue;
      if (numero > std::max(primeira, 1) && !destino.newPage()) return false;
      PintarPagina(pintor, documento, pagina);
    }
  }
  return pintor.end();
}

}  // namespace trovisk
