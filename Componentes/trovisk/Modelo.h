// A parsed template: rich text with {{places}}, blocks and inclusions, as docs/printing.md describes them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "trovisk/Formatos.h"
#include "trovisk/Pedido.h"

namespace trovisk {

class Modelo {
 public:
  // Gives the markup of the picture in a file, fitted into a box; empty when there is no such picture.
  using Imagem = std::function<std::string(const std::string& arquivo, int largura, int altura)>;

  // `texto` is the content of `arquivo`. An included file is sought beside it, then in `pasta_comum`.
  // The result lasts until the next call, and is the last one while nothing has changed. Throws ECodeError.
  static const Modelo& Obter(std::string_view texto, const std::string& arquivo, const std::string& pasta_comum);

  // The rich text of one record. A field that it lacks is sought in `geral`; a value never acts as markup.
  std::string Preencher(const Registro& registro, const Registro& geral, Formatos& formatos,
                        const Imagem& imagem) const;

 private:
  struct Formato {
    std::string nome;
    std::string argumento;
  };
  struct Trecho {
    enum class Tipo { kTexto, kCampo, kBloco, kBlocoInverso, kInclusao };
    Tipo tipo = Tipo::kTexto;
    std::string texto;                // Of an inclusion, its file.
    std::vector<std::string> campos;  // The first that has a value counts.
    std::vector<Formato> formatos;
    int largura = 0;  // With altura, the box of a picture.
    int altura = 0;
    std::vector<Trecho> corpo;
  };
  using Inclusoes = std::map<std::string, std::vector<Trecho>>;  // Each file is read once.
  class Leitor;
  struct Escritor;

  Modelo(std::string_view texto, const std::string& arquivo, const std::string& pasta_comum);
  void Vigiar(const std::string& caminho);
  bool Atual() const;

  std::map<std::string, platform::Stamp> lidos_;  // The included files, and the folders in which they were sought.
  Inclusoes inclusoes_;
  std::vector<Trecho> trechos_;
};

}  // namespace trovisk
