// The XML and SOAP functions of zunNFSeUtils.h.

#include <fmt/core.h>

#include <algorithm>

#include "Base/Segredos.h"
#include "Base/zunNFSeUtils.h"
#include "Base/zunNFSeXmlUtils.h"
#include "platform/text/text.h"

namespace nfse {
namespace {

using platform::Contains;
using platform::ReplaceAll;
using platform::xml::Document;

constexpr std::string_view kAbreCData = "<![CDATA[";
constexpr std::string_view kFechaCData = "]]>";

// A wrapper carries at most this many plain values (login, password, version) beside its message; a note has more.
constexpr size_t kMaximoDeValoresNoInvolucro = 6;

constexpr std::string_view kSemNamespaces = R"xsl(
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" indent="no" encoding="UTF-8" omit-xml-declaration="yes"/>
  <xsl:template match="/|comment()|processing-instruction()">
    <xsl:copy><xsl:apply-templates/></xsl:copy>
  </xsl:template>
  <xsl:template match="*">
    <xsl:element name="{local-name()}"><xsl:apply-templates select="@*|node()"/></xsl:element>
  </xsl:template>
  <xsl:template match="@*">
    <xsl:attribute name="{local-name()}"><xsl:value-of select="."/></xsl:attribute>
  </xsl:template>
</xsl:stylesheet>)xsl";

bool IniciaNome(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || (c & 0x80) != 0;
}

bool ParteDeNome(char c) { return IniciaNome(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Whether `texto`, which follows an "&", completes a reference that XML defines.
bool CompletaReferencia(std::string_view texto) {
  const size_t fim = texto.substr(0, 12).find(';');
  if (fim == texto.npos) return false;
  const std::string_view nome = texto.substr(0, fim);
  if (nome.starts_with("#x")) return fim > 2 && nome.find_first_not_of("0123456789abcdefABCDEF", 2) == nome.npos;
  if (nome.starts_with('#')) return fim > 1 && nome.find_first_not_of("0123456789", 1) == nome.npos;
  return nome == "amp" || nome == "lt" || nome == "gt" || nome == "quot" || nome == "apos";
}

bool PareceXml(std::string_view texto) {
  const bool escapado = texto.starts_with("&lt;") && texto.ends_with("&gt;");
  return (escapado || (texto.starts_with('<') && texto.ends_with('>'))) &&
         (Contains(texto, "</") || Contains(texto, "/>") || Contains(texto, "&lt;/") || Contains(texto, "/&gt;"));
}

// The texts of the elements without child elements, except those of a SOAP header.
void ListarValores(Node elemento, std::vector<std::string>& valores) {
  if (elemento.LocalName() == "Header" && elemento.Parent().LocalName() == "Envelope") return;
  const std::vector<Node> filhos = elemento.Elements();
  for (const Node filho : filhos) ListarValores(filho, valores);
  if (!filhos.empty()) return;
  std::string valor = platform::Trim(elemento.Text());
  if (valor.starts_with("\xEF\xBB\xBF")) valor.erase(0, 3);
  if (!valor.empty()) valores.push_back(std::move(valor));
}

std::optional<std::string> MensagemDoInvolucro(const Document& involucro) {
  std::vector<std::string> valores;
  ListarValores(involucro.Root(), valores);
  const auto simples = std::partition(valores.begin(), valores.end(), PareceXml);
  const auto quantos_simples = static_cast<size_t>(valores.end() - simples);
  if (simples == valores.begin() || quantos_simples > kMaximoDeValoresNoInvolucro) return std::nullopt;

  const auto peso = [](const std::string& xml) {
    return platform::ContainsIgnoreCase(xml, "versaoDados") && xml.size() < 500 ? 0 : xml.size();
  };
  std::string& mensagem =
      *std::max_element(valores.begin(), simples, [&](const auto& a, const auto& b) { return peso(a) < peso(b); });
  // Beside plain values, one marked-up word ("<b>urgente</b>") is a value too.
  if (quantos_simples > 0 && !mensagem.starts_with("<?xml") && ContarOcorrencias("<", mensagem) < 3)
    return std::nullopt;
  // So is a note's web page.
  if (quantos_simples > 0 && platform::ContainsIgnoreCase(platform::Left(mensagem, 200), "<html")) return std::nullopt;
  return std::move(mensagem);
}

// For a wrapper that does not parse.
std::optional<std::string> MensagemPorBusca(std::string_view texto) {
  std::string mensagem;
  if (const size_t inicio = texto.find(kAbreCData); inicio != texto.npos) {
    texto.remove_prefix(inicio + kAbreCData.size());
    mensagem = texto.substr(0, texto.find(kFechaCData));
  } else {
    texto.remove_prefix(texto.find("&lt;"));
    mensagem = DecodificarEntidadesXml(texto.substr(0, texto.find('<')));
  }
  return PareceXml(platform::Trim(mensagem)) ? std::optional(mensagem) : std::nullopt;
}

std::optional<std::string> MensagemEmbutida(std::string_view texto) {
  if (!Contains(texto, kAbreCData) && !Contains(texto, "&lt;")) return std::nullopt;
  auto involucro = Document::TryParse(texto);
  if (!involucro) involucro = Document::TryParse(EscaparEComercialSolto(texto));
  const auto mensagem = involucro ? MensagemDoInvolucro(*involucro) : MensagemPorBusca(texto);
  return mensagem ? std::optional(ReplaceAll(*mensagem, "&bull;", "•")) : std::nullopt;
}

// The readers open a message inside a message inside the answer; this looks one level deeper.
constexpr int kNiveisDeMensagem = 4;

// The name that a reference "&nome;" at the start of `texto` refers to, when it is none of the five that XML defines;
// empty for those, for a character reference and for an "&" that begins no reference.
std::string_view EntidadeIndefinida(std::string_view texto) {
  if (texto.size() < 3 || !IniciaNome(texto[1])) return {};
  size_t fim = 2;
  while (fim < texto.size() && ParteDeNome(texto[fim])) ++fim;
  if (fim == texto.size() || texto[fim] != ';') return {};
  const std::string_view nome = texto.substr(1, fim - 1);
  return nome == "amp" || nome == "lt" || nome == "gt" || nome == "quot" || nome == "apos" ? "" : nome;
}

// What is wrong with the markup of one document, without looking into the values: a document type declaration, or a
// reference to an entity that XML does not define, outside CDATA and comments. Empty when nothing is.
std::string MotivoNoDocumento(std::string_view texto) {
  size_t i = 0;
  while (i < texto.size()) {
    const std::string_view resto = texto.substr(i);
    if (resto.starts_with(kAbreCData)) {
      i += std::min(resto.find(kFechaCData, kAbreCData.size()), resto.size()) + kFechaCData.size();
    } else if (resto.starts_with("<!--")) {
      i += std::min(resto.find("-->", 4), resto.size()) + 3;
    } else if (platform::FindIgnoreCase(resto.substr(0, 9), "<!DOCTYPE") == 0) {
      return "declara um tipo de documento (DOCTYPE).";
    } else if (resto[0] == '<') {
      ++i;
    } else {
      const std::string_view dados = resto.substr(0, resto.find('<'));
      // The name is not quoted: it is a piece of the answer, which may be the end of a secret that holds "&".
      for (size_t e = dados.find('&'); e != dados.npos; e = dados.find('&', e + 1)) {
        if (!EntidadeIndefinida(dados.substr(e)).empty()) return "refere-se a uma entidade que não está definida.";
      }
      i += dados.size();
    }
  }
  return "";
}

// The message that a text carries escaped or in CDATA, as the readers take it out; none when it is the text itself.
std::optional<std::string> MensagemCarregada(std::string_view texto) {
  std::optional<std::string> mensagem = MensagemEmbutida(texto);
  // A service may put stray characters before the declaration of the message that it escapes, which its provider
  // takes off later.
  if (const size_t declaracao = texto.find("&lt;?xml"); !mensagem && declaracao != texto.npos) {
    const size_t inicio = texto.rfind('>', declaracao);
    if (inicio != texto.npos) {
      mensagem = MensagemEmbutida(std::string(texto.substr(0, inicio + 1)).append(texto.substr(declaracao)));
    }
  }
  return mensagem && *mensagem != texto ? mensagem : std::nullopt;
}

// The first that `motivo` finds in the answer or in the messages that it carries, one inside the other.
template <class Motivo>
auto PrimeiroMotivo(std::string_view resposta, Motivo motivo) -> decltype(motivo(resposta)) {
  std::string texto(resposta);
  for (int nivel = 1;; ++nivel) {
    if (auto achado = motivo(texto); !achado.empty()) return achado;
    std::optional<std::string> mensagem = nivel < kNiveisDeMensagem ? MensagemCarregada(texto) : std::nullopt;
    if (!mensagem) return "";
    texto = std::move(*mensagem);
  }
}

}  // namespace

// The answer is examined as a document, and so is the message that it carries escaped or in CDATA, as the readers
// take it out; the values of a message are text, and are never examined as markup.
std::string MotivoParaNaoLerResposta(std::string_view resposta) {
  return PrimeiroMotivo(resposta, [](std::string_view texto) { return MotivoNoDocumento(texto); });
}

Mensagem DescreverFalhaSoapNaResposta(std::string_view resposta) {
  return PrimeiroMotivo(resposta, [](std::string_view texto) { return DescreverFalhaSoap(texto); });
}

std::string CodificarEntidadesXml(std::string_view texto) {
  return ReplaceAll(platform::xml::Escape(texto), "'", "&apos;");
}

std::string DecodificarEntidadesXml(std::string_view texto) {
  static constexpr std::pair<std::string_view, std::string_view> kEntidades[] = {
      {"&apos;", "'"}, {"&quot;", "\""}, {"&gt;", ">"}, {"&lt;", "<"}, {"&amp;", "&"}, {"&bull;", "•"}};
  std::string resultado(texto);
  for (const auto& [entidade, caractere] : kEntidades) resultado = ReplaceAll(resultado, entidade, caractere);
  return resultado;
}

std::string EscaparEComercialSolto(std::string_view texto) {
  std::string resultado;
  resultado.reserve(texto.size());
  bool em_cdata = false;
  for (size_t i = 0; i < texto.size(); ++i) {
    resultado += texto[i];
    if (texto[i] == '<' && texto.substr(i).starts_with(kAbreCData)) em_cdata = true;
    if (texto[i] == ']' && texto.substr(i).starts_with(kFechaCData)) em_cdata = false;
    if (texto[i] == '&' && !em_cdata && !CompletaReferencia(texto.substr(i + 1))) resultado += "amp;";
  }
  return resultado;
}

std::string RepararEComercial(std::string_view texto) {
  std::string resultado;
  resultado.reserve(texto.size());
  bool em_cdata = false;
  for (size_t i = 0; i < texto.size(); ++i) {
    const std::string_view resto = texto.substr(i);
    if (resto.starts_with(kAbreCData)) em_cdata = true;
    if (resto.starts_with(kFechaCData)) em_cdata = false;
    if (texto[i] != '&' || em_cdata) {
      resultado += texto[i];
    } else if (resto.starts_with("&amp;lt;") || resto.starts_with("&amp;gt;")) {
      resultado += '&';
      i += std::string_view("&amp;").size() - 1;
    } else {
      resultado += CompletaReferencia(resto.substr(1)) ? "&" : "&amp;";
    }
  }
  return resultado;
}

std::string ObterConteudoEscapado(std::string_view texto) {
  auto mensagem = MensagemEmbutida(texto);
  return mensagem ? std::move(*mensagem) : std::string(texto);
}

std::string ObterConteudoEscapadoPreservandoBr(std::string_view texto) {
  // Escaped line breaks are hidden while the message is unescaped, so that they stay text; those of a message that
  // travelled in CDATA are markup already and stay as they are. Each stand-in is a digit between two DEL characters:
  // plain ASCII, which reads the same in any encoding that an answer declares.
  static constexpr std::pair<std::string_view, std::string_view> kQuebras[] = {
      {"&lt;br&gt;", "\1771\177"}, {"&lt;br /&gt;", "\1772\177"}, {"&lt;/br&gt;", "\1773\177"}};
  std::string protegido(texto);
  for (const auto& [quebra, substituta] : kQuebras) {
    protegido = platform::ReplaceAllIgnoreCase(protegido, quebra, substituta);
  }
  auto mensagem = MensagemEmbutida(protegido);
  if (!mensagem) return std::string(texto);
  for (const auto& [quebra, substituta] : kQuebras) mensagem = ReplaceAll(*mensagem, substituta, quebra);
  return std::move(*mensagem);
}

std::string ExtrairCorpoSoap(std::string_view texto) {
  const auto envelope = Contains(texto, "Envelope") ? Document::TryParse(texto) : std::nullopt;
  const Node corpo = envelope ? envelope->SelectFirst("/Envelope/Body/*") : Node();
  return corpo ? corpo.Xml() : std::string(texto);
}

Mensagem DescreverFalhaSoap(std::string_view texto) {
  constexpr std::string_view kVersoes[] = {"http://schemas.xmlsoap.org/soap/envelope/",
                                           "http://www.w3.org/2003/05/soap-envelope"};
  const auto envelope = platform::ContainsIgnoreCase(texto, "Fault") ? Document::TryParse(texto) : std::nullopt;
  if (!envelope || envelope->Root().LocalName() != "Envelope" ||
      std::ranges::find(kVersoes, envelope->Root().NamespaceUri()) == std::end(kVersoes)) {
    return "";
  }
  const Node falha = envelope->Root().Child("Body").Child("Fault");
  if (!falha) return "";
  std::string motivo = platform::Trim(falha.Child("faultstring").Text());
  if (motivo.empty()) motivo = platform::Trim(falha.Child("Reason").Text());
  if (motivo.empty()) motivo = platform::Trim(falha.Text());
  return Mensagem("O servidor respondeu com uma falha: ") + TextoDoMunicipio{motivo, 500};
}

bool ContemFalhaSoap(std::string_view texto) {
  return platform::ContainsIgnoreCase(texto, "</faultstring>") || !DescreverFalhaSoap(texto).empty();
}

std::string ObterXmlRaiz(std::string_view xml) { return TzunXPath(xml).NoRaiz().Xml(); }

std::string ObterXmlElementoNFSe(std::string_view xml, std::string_view elemento) {
  const TzunXPath documento(xml);
  for (const Node no : documento.Documento().Top().Descendants(elemento)) {
    if (no.NamespaceUri() == documento.NoRaiz().NamespaceUri()) return no.Xml();
  }
  return {};
}

std::string RemoverNamespaces(std::string_view xml) {
  const auto documento = Document::TryParse(xml);
  return documento ? platform::Trim(platform::xml::Transform(*documento, kSemNamespaces)) : "";
}

std::optional<std::string> LerValorXPath(std::string_view xml, std::string_view xpath) {
  const auto documento = Document::TryParse(xml);
  const auto valor = documento ? documento->Value(xpath) : std::nullopt;
  return valor ? std::optional(platform::Trim(*valor)) : std::nullopt;
}

Mensagem DescreverPaginaHtml(std::string_view texto) {
  const std::string inicio = platform::Trim(platform::ToLower(platform::Left(texto, 200)));
  if (!inicio.starts_with("<html") && !Contains(inicio, "<!doctype html")) return {};
  const std::string titulo = platform::Trim(LerConteudoTag("title", texto));
  if (titulo.empty()) return "O servidor respondeu com uma página HTML.";
  return Mensagem("O servidor respondeu com uma página HTML: ") + TextoDoMunicipio{titulo};
}

std::string LerConteudoTag(std::string_view tag, std::string_view texto) {
  const std::string abertura = "<" + std::string(tag);
  for (size_t i = texto.find(abertura); i != texto.npos; i = texto.find(abertura, i + 1)) {
    const size_t depois_do_nome = i + abertura.size();
    if (texto.find_first_of("> \t\r\n/", depois_do_nome) != depois_do_nome) continue;
    const size_t fim_da_abertura = texto.find('>', depois_do_nome);
    const size_t fechamento = texto.find("</" + std::string(tag) + ">", fim_da_abertura);
    if (fechamento == texto.npos || texto[fim_da_abertura - 1] == '/') break;
    return std::string(texto.substr(fim_da_abertura + 1, fechamento - fim_da_abertura - 1));
  }
  return {};
}

}  // namespace nfse
