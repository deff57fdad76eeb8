/*
 * Draws a step's state with vector strokes on a transparent pixmap: a blue arrow while it runs, a
 * green check mark when it is done, and a white cross on a red disc for the remaining case.
 */
#include "app/janelas/ImagensDeEtapa.h"

#include <QPainter>

namespace nfse {

QPixmap ImagemDeEtapa(Estado estado, qreal escala) {
  QPixmap imagem(QSize(kLadoDaImagem, kLadoDaImagem) * escala);
  // The drawing below keeps to 16 x 16 coordinates at any scale: with 1.5 the pixmap has 24 x 24
  // pixels.
  imagem.setDevicePixelRatio(escala);
  imagem.fill(Qt::transparent);

  QPainter pintor(&imagem);
  pintor.setRenderHint(QPainter::Antialiasing);
  const auto tracar = [&](const QColor& cor, qreal largura, const QPolygonF& pontos) {
    pintor.setPen(QPen(cor, largura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    pintor.drawPolyline(pontos);
  };
  if (estado == Estado::kExecutando) {
    const QColor azul(0x15, 0x65, 0xC0);
    tracar(azul, 2.4, {{2, 8}, {13, 8}});
    tracar(azul, 2.4, {{9, 3.5}, {13.5, 8}, {9, 12.5}});
  } else if (estado == Estado::kConcluida) {
    tracar(QColor(0x2E, 0x7D, 0x32), 2.6, {{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}});
  } else {
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(QColor(0xC6, 0x28, 0x28));
    pintor.drawEllipse(0, 0, kLadoDaImagem, kLadoDaImagem);
    tracar(Qt::white, 2, {{5, 5}, {11, 11}});
    tracar(Qt::white, 2, {{11, 5}, {5, 11}});
  }
  // The painter must let go of the pixmap before it is returned.
  pintor.end();
  return imagem;
}

}  // namespace nfse
