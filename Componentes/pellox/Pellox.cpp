/*
 * Collects form parts in memory and sends them as one multipart request. The parts stay after
 * Postar, so a second call on the same object sends them again, along with any added since.
 */
#include "pellox/Pellox.h"

#include "platform/files/files.h"
#include "platform/text/text.h"

namespace nfse {

void Pellox::AdicionarCampo(std::string_view nome, std::string_view valor) { AdicionarConteudo(nome, "", "", valor); }

void Pellox::AdicionarArquivo(std::string_view nome, std::string_view arquivo, std::string_view content_type) {
  // The file is read here, not in Postar, so later changes to it are not sent.
  AdicionarConteudo(nome, arquivo, content_type, platform::ReadBytes(arquivo));
}

void Pellox::AdicionarConteudo(std::string_view nome, std::string_view arquivo, std::string_view content_type,
                               std::string_view bytes) {
  partes_.push_back({std::string(nome), std::string(bytes), platform::NameOf(arquivo), std::string(content_type)});
}

std::string Pellox::Postar(std::string_view endereco) const {
  std::string proxy = platform::Trim(ProxyHost);
  // Host "proxy.local" with port 8080 gives "proxy.local:8080"; with port 0 the host goes as
  // written, which lets it carry its own port.
  if (!proxy.empty() && ProxyPorta > 0) proxy += ":" + std::to_string(ProxyPorta);
  const platform::net::Response resposta =
      platform::net::Send({.url = platform::net::WithScheme(endereco, "https"), .form = partes_},
                          {.proxy = {proxy, ProxyUsuario, ProxySenha},
                           .verify_server = !IgnoreInvalidCertificates,
                           .timeout = std::chrono::milliseconds(TimeOut)});
  resposta.CheckStatus();
  return resposta.text;
}

}  // namespace nfse
