// The 16 x 16 images before a step's caption, drawn so that they are sharp on any screen.
#pragma once

#include <QPixmap>

#include "app/execucao/Vista.h"

namespace nfse {

inline constexpr int kLadoDaImagem = 16;

// An arrow, a check mark or an error sign.
QPixmap ImagemDeEtapa(Estado estado, qreal escala);

}  // namespace nfse
