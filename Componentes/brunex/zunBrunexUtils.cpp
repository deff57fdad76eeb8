/*
 * Reads and writes files, validates XML against schemas, keeps a PIN encrypted and cleans up text.
 * Both validators run through Registrando(), which leaves their outcome in `ultimos_erros_`, the
 * only state of an object. The clean-up functions share TrocarReferencias() for numeric character
 * references, and RemoverAcentos() builds on NormalizarTexto(). The two PIN functions depend on
 * one key file, which CodificarPin() creates at its first use and DecodificarPin() only reads.
 */
#include "brunex/zunBrunexUtils.h"

#include <fmt/core.h>

#include <charconv>
#include <vector>

#include "platform/crypto/cipher.h"
#include "platform/crypto/digest.h"
#include "platform/files/files.h"
#include "platform/text/charset.h"
#include "platform/text/date_time.h"
#include "platform/text/text.h"
#include "platform/xml/schema.h"

namespace nfse {
namespace {

namespace crypto = platform::crypto;
namespace xml = platform::xml;

// A PIN encoded under this key cannot be decoded once the file is lost or replaced.
constexpr std::string_view kArquivoDaChave = "nfsePin.key";

std::string BytesDoArquivo(std::string_view texto) {
  try {
    return platform::EncodeXml(texto);
  } catch (const std::invalid_argument&) {
    return std::string(texto);  // An answer is worth keeping whatever charset it claims.
  }
}

// Runs a validation and keeps its errors, or the message of its failure, in `ultimos_erros`.
template <class Validacao>
std::string Registrando(std::string& ultimos_erros, Validacao validacao) {
  try {
    // A valid XML gives an empty list, which also clears the errors of the validation before.
    ultimos_erros = platform::Join(validacao(), "\r\n");
    return ultimos_erros;
  } catch (const std::exception& falha) {
    ultimos_erros = falha.what();
    // Thrown on after being recorded, so the caller gets the exception and UltimosErros() the same
    // message.
    throw;
  }
}

// A file that is not well-formed XML counts as declaring nothing, so it does not stop the search.
// A schema without a target namespace fits a root without a namespace. Includes are not followed:
// only the file's own top-level elements count.
bool Declara(const std::string& arquivo_xsd, xml::Node raiz) {
  const std::optional<xml::Document> esquema = xml::Document::TryParse(platform::ReadText(arquivo_xsd));
  return esquema && esquema->Root().Attribute("targetNamespace").value_or("") == raiz.NamespaceUri() &&
         esquema->SelectFirst("/schema/element[@name=" + xml::XPathLiteral(raiz.LocalName()) + "]");
}

// Empty without one. A folder's own files come before those of its sub-folders.
std::string EsquemaDe(xml::Node raiz, const std::string& diretorio) {
  // The first match wins, so when two files of a folder declare the same root, the order of the
  // listing decides.
  for (const std::string& nome : platform::ListFiles(diretorio)) {
    std::string arquivo = platform::JoinPath(diretorio, nome);
    if (platform::EqualsIgnoreCase(platform::ExtensionOf(nome), ".xsd") && Declara(arquivo, raiz)) return arquivo;
  }
  // Goes depth first: one sub-folder is searched to its bottom before the next is looked at.
  for (const std::string& nome : platform::ListFolders(diretorio)) {
    std::string arquivo = EsquemaDe(raiz, platform::JoinPath(diretorio, nome));
    if (!arquivo.empty()) return arquivo;
  }
  return {};
}

// The characters of XML 1.0: no surrogates, no U+FFFE or U+FFFF, and below the space only tab,
// line feed and carriage return. So 0x0B is refused and 0xFFFD passes.
bool PermitidoEmXml(char32_t codigo) {
  if (codigo < ' ') return codigo == '\t' || codigo == '\n' || codigo == '\r';
  return codigo < 0xD800 || (codigo > 0xDFFF && codigo < 0xFFFE) || (codigo > 0xFFFF && codigo <= 0x10FFFF);
}

// The text with each numeric character reference replaced by what `trocar(code, reference)` gives.
template <class Trocar>
std::string TrocarReferencias(std::string_view texto, Trocar trocar) {
  std::string resultado;
  // `texto` is consumed from the front and replacements go only to `resultado`, so what `trocar`
  // returns is never scanned again.
  for (size_t inicio = texto.find("&#"); inicio != texto.npos; inicio = texto.find("&#")) {
    resultado += texto.substr(0, inicio);
    texto.remove_prefix(inicio);
    const bool hexadecimal = texto.starts_with("&#x");
    uint32_t codigo = 0;
    const auto [fim, erro] = std::from_chars(texto.data() + (hexadecimal ? 3 : 2), texto.data() + texto.size(), codigo,
                                             hexadecimal ? 16 : 10);
    // For "&#xE7;" the digits end at 5 and `trecho` takes 6 characters with the semicolon. "&#12x"
    // has no semicolon after its digits, so "&#12" is copied as it is and the search goes on at
    // "x". At least "&#" is consumed each time, so the loop always advances.
    const size_t tamanho = fim - texto.data();
    const bool valida = erro == std::errc() && texto.substr(tamanho).starts_with(';');
    const std::string_view trecho = texto.substr(0, valida ? tamanho + 1 : tamanho);
    resultado += valida ? trocar(codigo, trecho) : std::string(trecho);
    texto.remove_prefix(trecho.size());
  }
  return resultado.append(texto);
}

// The first element of that name in or below `no` that lies within a `pai`.
xml::Node Procurar(xml::Node no, std::string_view nome, std::string_view pai) {
  // Once inside a matching `pai` the condition is dropped for all that lies below, at any depth.
  // Looking for "Numero" in "Rps", a "Numero" beside the "Rps" is passed over, and one nested
  // deeper within it is found.
  for (const xml::Node filho : no.Elements()) {
    if (pai.empty() && platform::EqualsIgnoreCase(filho.LocalName(), nome)) return filho;
    const xml::Node achado = Procurar(filho, nome, platform::EqualsIgnoreCase(filho.LocalName(), pai) ? "" : pai);
    if (achado) return achado;
  }
  return {};
}

}  // namespace

std::string TzunBrunexUtils::DiretorioPadrao() { return platform::HostFolder(); }

std::string TzunBrunexUtils::ResolverCaminho(std::string_view caminho) { return platform::ResolvePath(caminho); }

std::string TzunBrunexUtils::NomeArquivoLog(std::string_view nome, std::string_view id) {
  const auto agora = platform::DateTime::Now();
  // The Id is cut to 60 characters to bound the length of the name. At 9:07:02.015, name "envio"
  // and Id "123", the part after the date is "-09-07-02-15_123_envio.xml"; without an Id it is
  // "-09-07-02-15-envio.xml".
  const std::string meio = id.empty() ? "-" : "_" + platform::Left(platform::PlainName(id), 60) + "_";
  return fmt::format("{}-{:02}-{:02}-{:02}-{}{}{}.xml", agora.IsoDate(), agora.hour, agora.minute, agora.second,
                     agora.millisecond, meio, platform::PlainName(nome));
}

std::string TzunBrunexUtils::LerArquivo(std::string_view caminho) { return platform::ReadText(caminho); }

void TzunBrunexUtils::GravarArquivo(std::string_view texto, std::string_view caminho) {
  platform::AppendToFile(caminho, BytesDoArquivo(texto), platform::Access::kOwnerOnly);
}

bool TzunBrunexUtils::GravarArquivoNovo(std::string_view texto, std::string_view caminho) {
  return platform::CreateNewFile(caminho, BytesDoArquivo(texto), platform::Access::kOwnerOnly);
}

std::string TzunBrunexUtils::ValidarXmlPorDiretorio(std::string_view xml, std::string_view diretorio) {
  return Registrando(ultimos_erros_, [&] {
    const auto documento = xml::Document::Parse(xml);
    // The root element picks the schema, so the XML has to be parsed first.
    const std::string arquivo = EsquemaDe(documento.Root(), std::string(diretorio));
    if (arquivo.empty()) {
      throw xml::Error(fmt::format("Nenhum esquema em {} declara o elemento \"{}\" do namespace \"{}\".", diretorio,
                                   documento.Root().LocalName(), documento.Root().NamespaceUri()));
    }
    return xml::Schema(arquivo).Validate(documento);
  });
}

std::string TzunBrunexUtils::ValidarXmlPorArquivo(std::string_view xml, std::string_view espaco_de_nomes,
                                                  std::string_view arquivo_xsd) {
  return Registrando(ultimos_erros_, [&] {
    const xml::Schema esquema(arquivo_xsd);
    // A wrong namespace is returned as an error line, not thrown, and the XML is then not even
    // parsed.
    if (esquema.TargetNamespace() != espaco_de_nomes) {
      return std::vector{fmt::format(R"(O esquema {} é do namespace "{}", e não de "{}".)", arquivo_xsd,
                                     esquema.TargetNamespace(), espaco_de_nomes)};
    }
    return esquema.Validate(xml::Document::Parse(xml));
  });
}

std::string TzunBrunexUtils::CodificarPin(std::string_view pin) {
  if (pin.empty()) return {};
  // An existing key is never replaced, as that would make the PINs encoded before unreadable. The
  // key is read back from the file below, so if another process creates it first, that one's key
  // is used.
  if (!platform::FileExists(kArquivoDaChave)) {
    platform::CreateNewFile(kArquivoDaChave, crypto::NewKey(), platform::Access::kOwnerOnly);
  }
  return crypto::ToBase64(crypto::Encrypt(platform::ReadBytes(kArquivoDaChave), pin));
}

std::string TzunBrunexUtils::DecodificarPin(std::string_view texto) {
  if (texto.empty() || !platform::FileExists(kArquivoDaChave)) return {};
  // Text that is not Base64 goes on as an empty string, and a failed decryption ends as an empty
  // PIN instead of an exception.
  return crypto::Decrypt(platform::ReadBytes(kArquivoDaChave), crypto::FromBase64(texto).value_or("")).value_or("");
}

std::string TzunBrunexUtils::NormalizarTexto(std::string_view texto) {
  // These two take several bytes in UTF-8, so the filter by single bytes below cannot recognise
  // them.
  std::string limpo = platform::ReplaceAll(platform::ReplaceAll(texto, "\uFFFE", ""), "\uFFFF", "");
  // Bytes from 0x80 up all pass, which leaves multi-byte characters whole. This precedes the
  // search for references, because dropping a control character from between "&" and "#" may join
  // up a new one.
  std::erase_if(limpo, [](unsigned char byte) { return !PermitidoEmXml(byte); });
  return TrocarReferencias(limpo, [](char32_t codigo, std::string_view referencia) {
    return std::string(PermitidoEmXml(codigo) ? referencia : "");
  });
}

std::string TzunBrunexUtils::RemoverAcentos(std::string_view texto) {
  // A reference left here would be written out by the parser, and lose its accent in a later pass, after the signature.
  return TrocarReferencias(platform::RemoveAccents(NormalizarTexto(texto)), [](char32_t, std::string_view referencia) {
    // The parser does the decoding. NormalizarTexto() has already dropped the references to
    // forbidden characters, which would make it fail.
    const std::string letra = xml::Document::Parse(fmt::format("<a>{}</a>", referencia)).Root().Text();
    const std::string base = platform::RemoveAccents(letra);
    // "&#231;" is "ç" and becomes "c". "&#38;" is "&", which has no accent, so the reference stays
    // and no bare "&" gets into the text.
    return base == letra ? std::string(referencia) : base;
  });
}

std::string TzunBrunexUtils::ConverterDescricao(std::string_view texto) {
  std::string descricao = TrocarReferencias(texto, [](char32_t codigo, std::string_view referencia) {
    return codigo == '\r' || codigo == '\n' ? std::string(1, static_cast<char>(codigo)) : std::string(referencia);
  });
  // The order matters: "\r\n" goes before "\r", or one line end would become two. As references
  // are decoded first, "a&#13;&#10;b<br/>c" ends as three lines.
  for (const std::string_view quebra : {"\r\n", "\r", "<br />", "<br/>", "<br>"}) {
    descricao = platform::ReplaceAllIgnoreCase(descricao, quebra, "\n");
  }
  return descricao;
}

std::optional<std::string> TzunBrunexUtils::LerXPath(std::string_view xml, std::string_view xpath) {
  return xml::Document::Parse(xml).Value(xpath);
}

std::string TzunBrunexUtils::LerElemento(std::string_view elemento, std::string_view xml,
                                         std::string_view elemento_pai) {
  const std::optional<xml::Document> documento = xml::Document::TryParse(xml);
  // Starts at Top(), because Procurar() tests only what lies below its starting node and the root
  // may be the one sought.
  return documento ? Procurar(documento->Top(), elemento, elemento_pai).Text() : "";
}

}  // namespace nfse
