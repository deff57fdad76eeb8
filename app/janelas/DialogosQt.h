// The message boxes and the download window. Needs no Qt application around it.
#pragma once

#include "app/execucao/Vista.h"
#include "app/janelas/Widgets.h"

namespace nfse {

class DialogosQt : public Dialogos {
 public:
  explicit DialogosQt(const Dono& dono) : dono_(dono) {}

  void MostrarErro(const std::string& titulo, const std::string& texto) override;
  void BaixarNFSe(const std::string& link, const std::string& arquivo) override;

 private:
  Dono dono_;
};

// The title of an error that has none of its own.
inline constexpr char kTituloDeErro[] = "Erro NFSe";

}  // namespace nfse
