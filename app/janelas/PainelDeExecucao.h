// The part of the processing window that follows a run: its steps, what went wrong, and the four text tabs.
#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "app/execucao/Pedido.h"
#include "app/execucao/Vista.h"

class QLabel;
class QPlainTextEdit;

namespace nfse {

class VisorDeTexto;

class PainelDeExecucao : public QWidget, public Vista {
 public:
  PainelDeExecucao(Modo modo, QWidget* pai);

  void MarcarEtapa(int etapa, Estado estado) override;
  void DetalharEtapa(int etapa, const std::string& detalhe) override;
  void Exibir(Aba aba, std::string texto) override;
  void ExibirRecusa(std::string texto) override;
  // With nobody to look, writes to standard error.
  void ExibirFalha(const std::string& texto) override;

  // Lets the window repaint, when it is on the screen.
  void Repintar();

 private:
  struct Etapa {
    QString legenda;
    QLabel* imagem;
    QLabel* rotulo;
  };

  QWidget* CriarEtapas();
  QWidget* CriarAbas();

  const Modo modo_;
  std::vector<Etapa> etapas_;
  QPlainTextEdit* falhas_;
  std::array<VisorDeTexto*, 4> visores_{};
};

}  // namespace nfse
