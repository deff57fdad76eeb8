// The free functions that every module and command uses: Extras, file lookup, the wrappings that XML travels in, and
// small text and number conversions. None keeps any state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Base/Segredos.h"
#include "platform/text/date_time.h"
#include "platform/xml/document.h"

namespace nfse {

// ---- Extras and parameters

// The value of `nome` (case ignored) among name=value entries separated by ";", tabs or line breaks. Nothing is
// trimmed, and an entry in double quotes may hold ";". Throws EzunNFSeCheckParams when it is required and empty.
std::string LerParametroExtra(std::string_view extras, std::string_view nome, bool obrigatorio = false);

// Whether a switch is on: its trimmed value is "true", in any case.
bool Ligado(std::string_view valor);

// The component's direct operations serve twelve municipalities; the check throws EzunNFSeException for any other.
bool CidadeAceitaMetodoDireto(std::string_view cidade);
void VerificarCidadeMetodoDireto(std::string_view cidade);

// ---- Files and paths

enum class TipoArquivo { kEsquema = 0, kTemplate = 1, kImpressao = 2 };

// "EnviarCustom.xml" in place of "Enviar.xml" when that file exists.
std::string ObterArquivoCustom(std::string_view arquivo);

// The full path of `nome` itself, else of `nome` in the municipality's sub-folder, in the provider's, or in the kind's
// folder; in each place a "Custom" sibling wins. Empty for a blank name. Throws EzunNFSeFileNotFoundException.
std::string LocalizarArquivoTemplate(std::string_view diretorio_templates, std::string_view diretorio_esquemas,
                                     std::string_view cidade, std::string_view provedor, std::string_view nome,
                                     TipoArquivo tipo);

bool DiretorioExiste(std::string_view caminho);
std::string IncluirBarraFinal(std::string_view caminho);
// The host executable's folder, ending in a separator. Throws EzunNFSeFileNotFoundException when it is gone.
std::string DiretorioDoExecutavel();
// The name under the host executable's folder when it exists there, else the name unchanged.
std::string ResolverCaminhoExecutavel(std::string_view nome);
// The full path; a relative one lies under the host executable's folder.
std::string ResolverCaminho(std::string_view caminho);

// ---- XML and SOAP texts

// The elements through which the current provider's service passes its messages as text, by local name, as its
// answer map declares them ("Mensagens" of [Geral]); "*Result" names every element whose name ends so. They count as
// parts of the operation's answer in the SOAP body, or of the root of a document without an envelope; the body, and
// that answer when it stands alone, count by themselves. Set for the thread when a municipality's configuration is
// loaded; std::nullopt where no answer map declares any, and then those places count where the answer's parts are all
// plain values.
void DeclararPortadoresDeMensagens(std::optional<std::vector<std::string>> nomes);
// The declared names in the text of a "Mensagens" entry, separated by spaces, commas or "|".
std::vector<std::string> LerPortadoresDeMensagens(std::string_view texto);

// Why nothing may be read from an answer, empty when something may: it declares a document type, or it refers to an
// entity that XML does not define, whose reference would otherwise be read as its text. Every message that the answer
// carries escaped or in CDATA, in the elements declared as its carriers, is examined too, and so on inside
// each. Every other value is text.
std::string MotivoParaNaoLerResposta(std::string_view resposta);
// The messages that those elements of a document hold, which every reader of an answer opens and no other.
std::vector<std::string> MensagensCarregadas(const platform::xml::Document& documento);

// Escapes all five XML entities, an existing reference too; and undoes that once.
std::string CodificarEntidadesXml(std::string_view texto);
std::string DecodificarEntidadesXml(std::string_view texto);

// Escapes each "&" outside CDATA that opens neither one of the five XML entities nor a character reference. An answer
// reaches it only once MotivoParaNaoLerResposta() has found nothing, so that it makes no reference a value.
std::string EscaparEComercialSolto(std::string_view texto);

// The same, for a service that escapes some entities twice: outside CDATA, an "&amp;lt;" or "&amp;gt;" becomes "&lt;"
// or "&gt;". Every other reference, "&amp;amp;" among them, stays as it was.
std::string RepararEComercial(std::string_view texto);

// The XML message that the text carries escaped or in CDATA (the larger one, when a header travels beside it). A
// document that merely has "&lt;" or CDATA inside a value comes back whole.
std::string ObterConteudoEscapado(std::string_view texto);

// The same, but the line breaks "&lt;br&gt;", "&lt;br /&gt;" and "&lt;/br&gt;" of a message that travelled escaped
// stay escaped, so that they remain text. A message in CDATA comes back as it is.
std::string ObterConteudoEscapadoPreservandoBr(std::string_view texto);

// The first element in the Body of a SOAP 1.1 or 1.2 envelope; any other text unchanged.
std::string ExtrairCorpoSoap(std::string_view texto);

// For a SOAP envelope whose Body holds a Fault (platform::xml::SoapFaultReason): "O servidor respondeu com uma falha: "
// and its reason, the municipality's words. Empty for any other text.
Mensagem DescreverFalhaSoap(std::string_view texto);
// The same for an answer, or for any message that it carries, as MotivoParaNaoLerResposta() finds them. The answer
// gate raises every fault; a command that reads its faults (TzunSOAPItem::LeFalhaSoap) tells them by the first.
Mensagem DescreverFalhaSoapNaResposta(std::string_view resposta);

// The root element alone, and the first element of that name in the root's namespace (empty without one). Both throw
// for a text that does not parse.
std::string ObterXmlRaiz(std::string_view xml);
std::string ObterXmlElementoNFSe(std::string_view xml, std::string_view elemento);

// The document without prefixes and namespace declarations; empty when it does not parse.
std::string RemoverNamespaces(std::string_view xml);

// The trimmed text of the first node selected; none when there is no such node or the text does not parse.
std::optional<std::string> LerValorXPath(std::string_view xml, std::string_view xpath);

// What stands between the first <tag ...> and the </tag> after it, by plain text search; empty without both.
std::string LerConteudoTag(std::string_view tag, std::string_view texto);

// For an answer that is a web page, such as a notice of maintenance: "O servidor respondeu com uma página HTML", with
// the page's title, the municipality's words. Empty for any other text.
Mensagem DescreverPaginaHtml(std::string_view texto);

// ---- Text and numbers

// Pads up to `tamanho` characters; never cuts.
std::string PreencherTexto(std::string_view texto, size_t tamanho, char enchimento, bool a_esquerda);
std::string ManterCaracteres(std::string_view texto, std::string_view permitidos);
int ContarOcorrencias(std::string_view padrao, std::string_view texto);

// Whether the text holds an accented letter whose UTF-8 bytes were read as Windows-1252 ("Ã§" for "ç").
bool ContemAcentoUtf8(std::string_view texto);

// FORTALEZA wants "CPF" before an 11-digit number.
std::string FormatarDocumentoCidade(std::string_view cidade, std::string_view documento);

// Reads a point or a comma as the decimal separator. Throws std::invalid_argument.
double StrToFloatPonto(std::string_view texto);
// Two decimals after a point.
std::string FloatToStrPonto(double valor);

// Reads an XSD or a day-first date and time, ignoring the zone. Throws EzunNFSeException.
platform::DateTime ConverterXsdDateTime(std::string_view texto);

}  // namespace nfse
