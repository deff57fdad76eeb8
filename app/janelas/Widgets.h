// Small helpers shared by the windows.
#pragma once

#include <QDialog>
#include <QString>

#include "platform/gui/gui.h"

namespace nfse {

// A new widget or layout that belongs to its last argument, the Qt parent.
template <class Filho, class... Argumentos>
Filho* Criar(Argumentos&&... argumentos) {
  return new Filho(std::forward<Argumentos>(argumentos)...);
}

// The same with an object name, by which style sheets and automation find it.
template <class Filho, class... Argumentos>
Filho* CriarComNome(const char* nome, Argumentos&&... argumentos) {
  auto* filho = Criar<Filho>(std::forward<Argumentos>(argumentos)...);
  filho->setObjectName(nome);
  return filho;
}

// What a window that opens now stays above: one of the library's, else the host's.
struct Dono {
  QWidget* janela = nullptr;
  platform::gui::WindowHandle janela_host = 0;
};

}  // namespace nfse
