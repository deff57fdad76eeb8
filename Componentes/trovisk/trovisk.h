// The print library: lays out a data XML by a template and shows, prints or exports the pages (docs/printing.md).
//
// Every export takes two UTF-8 texts, the name=value settings and the data XML. A fault of the template throws
// ECodeError, any other failure another std::exception; the messages are Portuguese.
#pragma once

#include <stdexcept>

#pragma GCC visibility push(default)

namespace trovisk {

// The message names the template's file and line.
class ECodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Operacao = void(const char* configuracao, const char* dados);

extern "C" {
Operacao Visualizar;  // A preview window.
Operacao Imprimir;    // "QtdeCopias" copies on "Impressora", else on the default printer.
Operacao Editar;      // A window with the template's text beside its preview.
Operacao Exportar;    // Replaces the file "SalvarComo", or leaves it as it was.
}

}  // namespace trovisk

#pragma GCC visibility pop
