// A client that posts a multipart form. Failures throw a std::runtime_error with a Portuguese message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/net/http.h"

namespace nfse {

class Pellox {
 public:
  std::string ProxyHost;  // Empty: no proxy.
  int ProxyPorta = 0;
  std::string ProxyUsuario;
  std::string ProxySenha;
  bool IgnoreInvalidCertificates = false;
  int TimeOut = 0;  // Milliseconds; 0 is two minutes.

  void AdicionarCampo(std::string_view nome, std::string_view valor);
  // A file part with the file's bytes, under its name without the folder.
  void AdicionarArquivo(std::string_view nome, std::string_view arquivo, std::string_view content_type);
  // The same for bytes that are in no file.
  void AdicionarConteudo(std::string_view nome, std::string_view arquivo, std::string_view content_type,
                         std::string_view bytes);

  // Posts the form, once, and returns the answer's text. A status outside 2xx throws. An address without a scheme is
  // HTTPS.
  std::string Postar(std::string_view endereco) const;

 private:
  std::vector<platform::net::FormPart> partes_;
};

}  // namespace nfse
