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

thread_local std::optional<std::vector<std::string>> portadores_declarados;

// The places where a service passes its parameters: the SOAP body, the operation's answer in it, whose text alone is
// its one value, and those of that answer's parts that the provider names as its carriers; where elements stand side
// by side in the body, each is such a part. A document without an
// envelope is such an answer, as the body's element is once taken out. Where no provider names its carriers, the parts
// count where every one of them is a plain value.
std::vector<Node> Portadores(const Document& documento) {
  const std::optional<std::vector<std::string>>& declarados = portadores_declarados;
  const Node raiz = documento.Root();
  std::vector<Node> respostas;
  std::vector<Node> lugares;
  if (raiz.LocalName() == "Envelope") {
    for (const Node corpo : raiz.Elements()) {
      if (corpo.LocalName() != "Body") continue;
      lugares.push_back(corpo);
      // A fault is no answer of the operation, and its detail carries no message.
      std::ranges::copy_if(corpo.Elements(), std::back_inserter(respostas),
                           [](const Node resposta) { return resposta.LocalName() != "Fault"; });
    }
  } else {
    respostas.push_back(raiz);
  }
  const auto declarado = [&](const Node parte) {
    return std::ranges::any_of(*declarados, [nome = parte.LocalName()](std::string_view portador) {
      return portador.starts_with('*') ? nome.ends_with(portador.substr(1)) : nome == portador;
    });
  };
  for (const Node resposta : respostas) {
    // Elements side by side in the body are parts too.
    if (!declarados || respostas.size() == 1 || declarado(resposta)) lugares.push_back(resposta);
    const std::vector<Node> partes = resposta.Elements();
    if (declarados) {
      std::ranges::copy_if(partes, std::back_inserter(lugares), declarado);
    } else if (std::ranges::none_of(partes, [](const Node parte) { return !parte.Elements().empty(); })) {
      std::ranges::copy(partes, std::back_inserter(lugares));
    }
  }
  return lugares;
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

// Every message that a text carries escaped or in CDATA.
std::vector<std::string> MensagensDoTexto(std::string_view texto) {
  if (!Contains(texto, kAbreCData) && !Contains(texto, "&lt;")) return {};
  auto involucro = Document::TryParse(texto);
  if (!involucro) involucro = Document::TryParse(EscaparEComercialSolto(texto));
  if (involucro) return MensagensCarregadas(*involucro);
  auto mensagem = MensagemPorBusca(texto);
  return mensagem ? std::vector{std::move(*mensagem)} : std::vector<std::string>();
}

// The message of a text, which is the larger one when a header travels beside it.
std::optional<std::string> MensagemEmbutida(std::string_view texto) {
  std::vector<std::string> mensagens = MensagensDoTexto(texto);
  if (mensagens.empty()) return std::nullopt;
  const auto peso = [](const std::string& xml) {
    return platform::ContainsIgnoreCase(xml, "versaoDados") && xml.size() < 500 ? 0 : xml.size();
  };
  return std::move(*std::ranges::max_element(mensagens, {}, peso));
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

// The first that `motivo` finds in the text or in the messages that it carries, one inside the other, every one of
// them.
template <class Motivo>
auto PrimeiroMotivo(const std::string& texto, Motivo motivo, int nivel = 1) -> decltype(motivo(texto)) {
  if (auto achado = motivo(texto); !achado.empty()) return achado;
  if (nivel == kNiveisDeMensagem) return "";
  for (const std::string& mensagem : MensagensDoTexto(texto)) {
    if (auto achado = PrimeiroMotivo(mensagem, motivo, nivel + 1); !achado.empty()) return achado;
  }
  return "";
}

}  // namespace

// The messages that a document's carriers hold escaped or in CDATA. A service may put stray characters before the
// declaration of a message. Where no provider names its carriers, one marked-up word ("<b>urgente</b>") beside plain
// values is a value too, and so is a note's web page.
std::vector<std::string> MensagensCarregadas(const Document& documento) {
  std::vector<std::string> mensagens;
  bool ha_valores = false;
  for (const Node portador : Portadores(documento)) {
    if (!portador.Elements().empty()) continue;
    std::string texto = platform::Trim(portador.Text());
    if (texto.starts_with("\xEF\xBB\xBF")) texto.erase(0, 3);
    if (const size_t declaracao = texto.find("<?xml"); !texto.starts_with('<') && declaracao != texto.npos) {
      texto.erase(0, declaracao);
    }
    // Markup, even when it is cut short: then it is a message that cannot be read.
    if (texto.starts_with('<') && (Contains(texto, "</") || Contains(texto, "/>"))) {
      mensagens.push_back(std::move(texto));
    } else {
      ha_valores = ha_valores || !texto.empty();
    }
  }
  if (ha_valores && !portadores_declarados) {
    std::erase_if(mensagens, [](const std::string& mensagem) {
      return (!mensagem.starts_with("<?xml") && ContarOcorrencias("<", mensagem) < 3) ||
             platform::ContainsIgnoreCase(platform::Left(mensagem, 200), "<html");
    });
  }
  return mensagens;
}

void DeclararPortadoresDeMensagens(std::optional<std::vector<std::string>> nomes) {
  portadores_declarados = std::move(nomes);
}

std::vector<std::string> LerPortadoresDeMensagens(std::string_view texto) {
  std::vector<std::string> nomes;
  for (const std::string& nome : platform::Split(ReplaceAll(ReplaceAll(texto, ",", " "), "|", " "), ' ')) {
    if (!platform::Trim(nome).empty()) nomes.push_back(platform::Trim(nome));
  }
  return nomes;
}

// The answer is examined as a document, and so is the message that it carries escaped or in CDATA, as the readers
// take it out; the values of a message are text, and are never examined as markup.
std::string MotivoParaNaoLerResposta(std::string_view resposta) {
  return PrimeiroMotivo(std::string(resposta), [](std::string_view texto) { return MotivoNoDocumento(texto); });
}

Mensagem DescreverFalhaSoapNaResposta(std::string_view resposta) {
  return PrimeiroMotivo(std::string(resposta), [](std::string_view texto) { return DescreverFalhaSoap(texto); });
}

std::string CodificarEntidadesXml(std::string_view texto) {
  return ReplaceAll(platform::xml::Escape(texto), "'", "&apos;");
}

std::string DecodificarEntidadesXml(std::string_view texto) {
  static constexpr std::pair<std::string_view, std::string_view> kEntidades[] = {
      {"&apos;", "'"}, {"&quot;", "\""}, {"&gt;", ">"}, {"&lt;", "<"}, {"&amp;", "&"}};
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
  const std::optional<std::string> motivo = platform::xml::SoapFaultReason(texto);
  return motivo ? Mensagem("O servidor respondeu com uma falha: ") + TextoDoMunicipio{*motivo, 500} : "";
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
