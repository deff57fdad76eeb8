// All that a run knows of the screen.
#pragma once

#include <string>

namespace nfse {

// The windows that open over whatever else is shown.
class Dialogos {
 public:
  virtual ~Dialogos() = default;

  // Returns when the user has seen the message.
  virtual void MostrarErro(const std::string& titulo, const std::string& texto) = 0;
  // Replaces the file by what the link gives. Throws, leaving the file as it was, when that fails or is cancelled.
  virtual void BaixarNFSe(const std::string& link, const std::string& arquivo) = 0;
};

enum class Estado { kExecutando, kConcluida, kFalhou };
enum class Aba { kXmlFormatado, kXml, kCsv, kCampos };

// The progress of one run. Steps count from 1.
class Vista {
 public:
  virtual ~Vista() = default;

  virtual void MarcarEtapa(int etapa, Estado estado) = 0;
  // Shows the detail after the step's caption.
  virtual void DetalharEtapa(int etapa, const std::string& detalhe) = 0;

  // Replaces the tab's text.
  virtual void Exibir(Aba aba, std::string texto) = 0;
  // Replaces the formatted XML by a text in red.
  virtual void ExibirRecusa(std::string texto) = 0;
  // Adds to the list of what went wrong; does not wait for the user.
  virtual void ExibirFalha(const std::string& texto) = 0;
};

}  // namespace nfse
