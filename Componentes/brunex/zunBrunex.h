// The transport object: holds the user's certificate, signs by template, talks to web services and sends e-mail.
//
// The certificate store is the folder "Certificados" beside the host, and the tokens of the PKCS #11 module named by
// "ModuloPkcs11" in the section "NFSE" of nfseConfig.ini. The PINs that tokens refused are remembered beside the host,
// in nfsePinsRecusados.dat, and no PIN is offered to a token while that file cannot be added to. Failures throw a
// std::runtime_error with a Portuguese message.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/certificate_store.h"
#include "platform/net/connection.h"
#include "platform/xml/document.h"

namespace nfse {

// One certificate serves both the connection and the signatures.
struct TzunBrunexCertificado {
  std::string NomeCertificado;     // The first line counts. A name that the store holds wins over the path.
  std::string CaminhoCertificado;  // A PKCS #12 file anywhere.
  std::string SenhaCertificado;    // Opens a file; when empty, the PIN does.
  std::string PinCode;             // Opens a token; when empty, the password does.
  int TipoCertificado = 0;         // Changes nothing: there is one store.

  bool operator==(const TzunBrunexCertificado&) const = default;
};

struct TzunBrunexConexao {
  std::string ContentType = "text/xml; charset=\"utf-8\"";  // Its charset is corrected to the one really sent.
  std::string Encoding;                                     // Empty: as the text's XML declaration says, else UTF-8.
  std::string Proxy;                                        // "host" or "host:port".
  std::string Usuario;                                      // Of the proxy.
  std::string Senha;                                        // Of the proxy.
  bool IgnoreInvalidCertificates = false;
  bool ConexaoSegura = true;  // HTTPS or HTTP, for an address without a scheme.
  int TimeOut = 0;            // Milliseconds; 0 is two minutes.
};

enum class TzunTransformacoes { Nenhuma = 0, Envelopada = 1, Canonica = 2, Ambas = 3 };

struct TzunBrunexAssinatura {
  TzunTransformacoes Transformacoes = TzunTransformacoes::Ambas;
  // A text file of the element names that may be signed, one a line, "#" opening a comment line. It keeps a faulty
  // template from putting the user's signature on something else. Without the file, every element may be signed.
  std::string ArquivoElementosPermitidos;

  // These three find the nodes for the signing of a text.
  std::string NomeElemento;
  std::string AtributoId;    // Empty when the element has none.
  std::string XPathDestino;  // Of several matches, the nearest around the element. Empty: the element's parent.
};

struct TzunBrunexEmail {
  std::string ServidorSmtp;
  int Porta = 0;
  bool Autenticacao = false;
  std::string Usuario;
  std::string Senha;
  int TimeOut = 0;  // Milliseconds; 0 is two minutes.
  std::string EmailRemetente;
  std::string CC;
  std::string CCo;
  std::string Assunto;
  std::string Mensagem;
  bool IsContentHTML = false;
};

class TzunBrunex {
 public:
  TzunBrunexCertificado Certificado;
  TzunBrunexConexao Conexao;
  TzunBrunexAssinatura Assinatura;
  TzunBrunexEmail Email;
  std::string TipoDocumento;  // The section of nfseConfig.ini that names the PKCS #11 module; empty is "NFSE".
  // Fired with the certificate's name each time that one is opened.
  std::function<void(const std::string& nome)> OnCheckCertificate;

  // The certificate of the settings, opened and within its validity; throws when they name none. It is opened again
  // only after the settings have changed, and a PIN that a token has refused is never tried again.
  platform::crypto::CertificatePtr PrepararCertificado();
  std::vector<std::string> ListarCertificados();
  // When the certificate of the settings expires, or expired.
  platform::DateTime ValidadeCertificado();
  // Whether the store holds a certificate of that name.
  bool VerificarCertificado(std::string_view nome);

  // Signs `elemento` in place and returns the Signature element, which becomes a child of `destino`: before `antes_de`
  // when that is given, else the last. The reference is "#" + `id`, or the whole document when `id` is empty. A
  // signature template has to be removed first. Signing many elements of a document by their Ids takes linear time.
  platform::xml::Node Assinar(platform::xml::Node elemento, const std::string& id, platform::xml::Node destino,
                              const std::string& id_assinatura = "", platform::xml::Node antes_de = {});
  // The text with a signature of the element that the signing settings and `id` select.
  std::string Assinar(std::string_view xml, const std::string& id);

  // Posts the envelope, once, and returns the whole body of the answer. A SOAP fault is an answer under any status; any
  // other status outside 2xx throws.
  std::string ChamarSoap(std::string_view endereco, std::string_view envelope, std::string_view soap_action);
  // A plain request, sent once. A status outside 2xx throws. A `time_out` of 0 is the connection's.
  std::string RequisicaoHttp(std::string_view verbo, std::string_view endereco, std::string_view corpo,
                             int time_out = 0);

  // Addresses are separated by ";", "," or line ends; `anexos` holds one path a line.
  void EnviarEmail(std::string_view destinatarios, std::string_view anexos) const;

 private:
  struct ElementosPermitidos {
    std::string arquivo;
    std::optional<std::vector<std::string>> nomes;  // None: all.
  };

  platform::crypto::CertificateStore& Repositorio();
  const platform::crypto::CertificatePtr& AbrirCertificado();
  void ExigirElementoPermitido(std::string_view nome);
  platform::net::Connection ConexaoPara(std::string_view url, int time_out);

  platform::crypto::CertificateStore repositorio_{"Certificados"};
  platform::crypto::CertificatePtr aberto_;
  TzunBrunexCertificado aberto_com_;
  ElementosPermitidos permitidos_;
};

}  // namespace nfse
