/*
 * Opens the user's certificate at most once per set of settings and uses it both to sign XML and
 * to identify the client on TLS connections; SOAP calls, plain HTTP requests and e-mail go out
 * from here too. Signing and connecting both get the certificate through PrepararCertificado(),
 * which reuses the open one while `Certificado` equals the copy saved at its opening. The text
 * form of Assinar() chooses the nodes and leaves the signature to the node form. A request is
 * built before its connection, because its final URL decides whether the certificate is offered.
 */
#include "brunex/zunBrunex.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/crypto/xml_signature.h"
#include "platform/files/ini_file.h"
#include "platform/net/http.h"
#include "platform/net/mail.h"
#include "platform/text/charset.h"
#include "platform/text/text.h"

namespace nfse {
namespace {

namespace crypto = platform::crypto;
namespace net = platform::net;
using platform::xml::Document;
using platform::xml::Node;

// The lines that are not blank, trimmed.
std::vector<std::string> Linhas(std::string_view texto) {
  std::vector<std::string> linhas;
  for (const std::string& linha : platform::SplitLines(texto)) {
    if (!platform::IsBlank(linha)) linhas.push_back(platform::Trim(linha));
  }
  return linhas;
}

std::string PrimeiraLinha(std::string_view texto) {
  const std::vector<std::string> linhas = Linhas(texto);
  return linhas.empty() ? "" : linhas.front();
}

// A name of blanks counts as none, while any path that is not empty counts.
bool NomeiaCertificado(const TzunBrunexCertificado& certificado) {
  return !platform::IsBlank(certificado.NomeCertificado) || !certificado.CaminhoCertificado.empty();
}

// A separator inside a quoted name separates nothing.
std::vector<std::string> Enderecos(std::string_view lista) {
  std::string texto(lista);
  bool entre_aspas = false;
  // Separators become line ends so that Linhas() does the splitting, trimming and dropping of
  // blanks: `"Fiscal, Setor" <a>; b,,c` gives three entries, the first with its comma kept.
  for (char& c : texto) {
    if (c == '"') entre_aspas = !entre_aspas;
    if (!entre_aspas && (c == ';' || c == ',')) c = '\n';
  }
  return Linhas(texto);
}

// Without an `id` the first element of that name is taken, however many there are. With one,
// exactly one element must carry it.
Node ElementoAAssinar(const Document& documento, const TzunBrunexAssinatura& assinatura, const std::string& id) {
  std::vector<Node> elementos = documento.Top().Descendants(assinatura.NomeElemento);
  if (!id.empty()) {
    const std::string atributo = assinatura.AtributoId.empty() ? "Id" : assinatura.AtributoId;
    // An element without the attribute holds no value, which differs from any `id`, so it is
    // dropped too.
    std::erase_if(elementos, [&](Node elemento) { return elemento.Attribute(atributo) != id; });
    // A reference of "#" and the Id could mean either element, so a duplicate is refused rather
    // than settled by position.
    if (elementos.size() > 1) throw crypto::Error(fmt::format("Mais de um elemento tem o Id \"{}\".", id));
  }
  if (elementos.empty()) {
    throw crypto::Error(fmt::format("O elemento \"{}\"{} a assinar não foi encontrado.", assinatura.NomeElemento,
                                    id.empty() ? "" : " de Id \"" + id + '"'));
  }
  return elementos.front();
}

// The root has no element around it, so without an XPath its signature goes inside the root
// itself.
Node DestinoDaAssinatura(const Document& documento, Node elemento, const std::string& xpath) {
  if (xpath.empty()) return elemento == documento.Root() ? elemento : elemento.Parent();
  const std::vector<Node> candidatos = documento.Select(xpath);
  // Climbs from the parent outwards: when the XPath matches every item of a batch, an element
  // within the second item gets the second, not the first. Only when no match encloses the element
  // does the first match of all serve, and without matches the result is an empty Node.
  for (Node externo = elemento.Parent(); externo; externo = externo.Parent()) {
    if (std::ranges::find(candidatos, externo) != candidatos.end()) return externo;
  }
  return candidatos.empty() ? Node() : candidatos.front();
}

// The body in the connection's encoding, under a content type that says so.
net::Request MontarRequisicao(const TzunBrunexConexao& conexao, std::string_view endereco, std::string_view corpo) {
  std::string charset = conexao.Encoding.empty() ? platform::DeclaredEncoding(corpo) : conexao.Encoding;
  if (charset.empty()) charset = "UTF-8";
  // Only a charset parameter that is already there is rewritten, and the other parts stay. With
  // Encoding "ISO-8859-1", `text/xml; charset="utf-8"` becomes `text/xml; charset="iso-8859-1"`; a
  // parameter that already names the charset, in whatever case, keeps its spelling.
  std::vector<std::string> tipo = platform::Split(conexao.ContentType, ';');
  for (std::string& parametro : tipo) {
    if (platform::ContainsIgnoreCase(parametro, "charset=") && !platform::ContainsIgnoreCase(parametro, charset)) {
      parametro = " charset=\"" + platform::ToLower(charset) + '"';
    }
  }
  return {.url = net::WithScheme(endereco, conexao.ConexaoSegura ? "https" : "http"),
          .headers = {{"Content-Type", platform::Join(tipo, ";")}},
          .body = platform::EncodeXml(corpo, charset)};
}

}  // namespace

// The one way to `repositorio_`: module and refusal file are set before the store is handed out.
// The ini file is read at each call, so a changed TipoDocumento or ModuloPkcs11 reaches the store
// at its next use.
crypto::CertificateStore& TzunBrunex::Repositorio() {
  const platform::IniFile configuracao("nfseConfig.ini");
  repositorio_.SetModule(configuracao.ReadString(TipoDocumento.empty() ? "NFSE" : TipoDocumento, "ModuloPkcs11"));
  repositorio_.SetRefusalFile("nfsePinsRecusados.dat");
  return repositorio_;
}

const crypto::CertificatePtr& TzunBrunex::AbrirCertificado() {
  // All fields are compared, so a new PIN or password alone also leads to a new opening.
  if (aberto_ && aberto_com_ == Certificado) return aberto_;
  aberto_.reset();  // A token that stayed logged in would accept any PIN.
  if (!NomeiaCertificado(Certificado)) throw crypto::Error("Nenhum certificado digital foi informado.");

  const std::string nome = PrimeiraLinha(Certificado.NomeCertificado);
  const crypto::Secrets segredos{Certificado.SenhaCertificado, Certificado.PinCode};
  // The store serves when there is no path or when it holds the name; otherwise the file does. A
  // name that the store lacks, given with a path, therefore opens the file, and a path without a
  // name opens it without a search of the store.
  aberto_ = Certificado.CaminhoCertificado.empty() || VerificarCertificado(nome)
                ? Repositorio().Open(nome, segredos)
                : crypto::CertificateStore::OpenFile(Certificado.CaminhoCertificado, segredos);
  // Saved only once the opening has succeeded: after a failure `aberto_` stays empty and the next
  // call tries again. It comes before the event, so a handler that asks for the certificate finds
  // it open instead of opening it anew.
  aberto_com_ = Certificado;
  if (OnCheckCertificate) OnCheckCertificate(aberto_->Name());
  return aberto_;
}

crypto::CertificatePtr TzunBrunex::PrepararCertificado() {
  const crypto::CertificatePtr& certificado = AbrirCertificado();
  // Checked at every call and not just at the opening, since a certificate may expire while it is
  // held open.
  certificado->CheckValidity();
  return certificado;
}

std::vector<std::string> TzunBrunex::ListarCertificados() { return Repositorio().Names(); }

// Takes AbrirCertificado(), not PrepararCertificado(), whose validity check would throw before the
// date of an expired certificate could be read.
platform::DateTime TzunBrunex::ValidadeCertificado() { return AbrirCertificado()->NotAfter(); }

bool TzunBrunex::VerificarCertificado(std::string_view nome) {
  return !platform::IsBlank(nome) && Repositorio().Contains(PrimeiraLinha(nome));
}

void TzunBrunex::ExigirElementoPermitido(std::string_view nome) {
  const std::string& arquivo = Assinatura.ArquivoElementosPermitidos;
  // The list is read once per path, so edits to the file go unnoticed until the path changes. An
  // empty path equals the initial state: nothing is read and every name passes.
  if (permitidos_.arquivo != arquivo) {
    permitidos_.nomes =
        platform::FileExists(arquivo) ? std::optional(Linhas(platform::ReadText(arquivo))) : std::nullopt;
    // Set after the reading, so that a read that throws is repeated at the next call.
    permitidos_.arquivo = arquivo;
  }
  // Comment lines stay in the list and do no harm to the comparison, as no XML name begins with
  // "#". A file that exists but has no lines permits nothing.
  const auto igual = [&](const std::string& linha) { return platform::EqualsIgnoreCase(linha, nome); };
  if (permitidos_.nomes && std::ranges::none_of(*permitidos_.nomes, igual)) {
    throw crypto::Error(
        fmt::format("O elemento \"{}\" não está entre os que podem ser assinados ({}).", nome, arquivo));
  }
}

Node TzunBrunex::Assinar(Node elemento, const std::string& id, Node destino, const std::string& id_assinatura,
                         Node antes_de) {
  using enum TzunTransformacoes;
  // Comes before PrepararCertificado(), so a refused name ends the call before any certificate or
  // token is opened.
  if (elemento) ExigirElementoPermitido(elemento.LocalName());
  const TzunTransformacoes escolha = Assinatura.Transformacoes;
  return crypto::SignXml(*PrepararCertificado(), {.element = elemento,
                                                  .id = id,
                                                  .parent = destino,
                                                  .before = antes_de,
                                                  .signature_id = id_assinatura,
                                                  .enveloped_transform = escolha == Envelopada || escolha == Ambas,
                                                  .c14n_transform = escolha == Canonica || escolha == Ambas});
}

std::string TzunBrunex::Assinar(std::string_view xml, const std::string& id) {
  const Document documento = Document::Parse(xml);
  const Node elemento = ElementoAAssinar(documento, Assinatura, id);
  // Changes `documento` itself, so the text has to be produced afterwards.
  Assinar(elemento, id, DestinoDaAssinatura(documento, elemento, Assinatura.XPathDestino));
  return documento.Xml();
}

// `url` must already have its scheme, as that decides on the certificate: over plain HTTP none is
// opened and no PIN is needed. An expired one throws here, before anything is sent. A `time_out`
// of 5000 means five seconds; zero or less falls back to Conexao.TimeOut.
net::Connection TzunBrunex::ConexaoPara(std::string_view url, int time_out) {
  const bool oferecer = NomeiaCertificado(Certificado) && net::UsesTls(url);
  return {.proxy = {Conexao.Proxy, Conexao.Usuario, Conexao.Senha},
          .client_certificate = oferecer ? PrepararCertificado() : nullptr,
          .verify_server = !Conexao.IgnoreInvalidCertificates,
          .timeout = std::chrono::milliseconds(time_out > 0 ? time_out : Conexao.TimeOut)};
}

std::string TzunBrunex::ChamarSoap(std::string_view endereco, std::string_view envelope, std::string_view soap_action) {
  net::Request requisicao = MontarRequisicao(Conexao, endereco, envelope);
  // The quotes belong to the header's value in SOAP 1.1, and stay even around an empty action.
  requisicao.headers.emplace_back("SOAPAction", fmt::format("\"{}\"", soap_action));
  net::Response resposta = net::Send(requisicao, ConexaoPara(requisicao.url, 0));
  // SOAP 1.1 faults normally arrive under status 500, so the status is held against the answer
  // only when the body has no fault.
  if (!resposta.Ok() && !platform::xml::SoapFaultReason(resposta.text)) resposta.CheckStatus();
  return std::move(resposta.text);
}

std::string TzunBrunex::RequisicaoHttp(std::string_view verbo, std::string_view endereco, std::string_view corpo,
                                       int time_out) {
  net::Request requisicao = MontarRequisicao(Conexao, endereco, corpo);
  // HTTP methods are case-sensitive, so "post" has to become "POST".
  requisicao.method = platform::ToUpper(verbo);
  net::Response resposta = net::Send(requisicao, ConexaoPara(requisicao.url, time_out));
  resposta.CheckStatus();
  return std::move(resposta.text);
}

// Attachments go through Linhas() and not Enderecos(), because a path may contain a comma or a
// semicolon. The switch that ignores invalid server certificates is the one of the web connection.
void TzunBrunex::EnviarEmail(std::string_view destinatarios, std::string_view anexos) const {
  net::SendMail(
      {Email.ServidorSmtp, Email.Porta, Email.Autenticacao ? Email.Usuario : "", Email.Senha},
      {.from = Email.EmailRemetente,
       .to = Enderecos(destinatarios),
       .cc = Enderecos(Email.CC),
       .bcc = Enderecos(Email.CCo),
       .subject = Email.Assunto,
       .body = Email.Mensagem,
       .html = Email.IsContentHTML,
       .attachments = Linhas(anexos)},
      {.verify_server = !Conexao.IgnoreInvalidCertificates, .timeout = std::chrono::milliseconds(Email.TimeOut)});
}

}  // namespace nfse
