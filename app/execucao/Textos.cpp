/*
 * Small helpers without state that parse and normalise text. Unusable input gives an empty result,
 * no date or the trimmed text, not an error.
 */
#include "app/execucao/Textos.h"

#include "platform/files/ini_file.h"
#include "platform/text/text.h"

namespace nfse {

// Each semicolon becomes a line break, so a value cannot contain one: "A=1;B=2" read for "b" gives
// "2".
std::string LerValorParametro(std::string_view parametros, std::string_view chave) {
  return platform::IniFile::FromText("[General]\n" + platform::ReplaceAll(parametros, ";", "\n"))
      .ReadString("General", chave);
}

std::string SomenteNumeros(std::string_view texto) {
  std::string numeros(texto);
  std::erase_if(numeros, [](char c) { return c < '0' || c > '9'; });
  return numeros;
}

// "007" becomes "7"; what ParseInt rejects, such as "A07", is only trimmed and keeps its zeros.
std::string SemZerosAEsquerda(std::string_view numero) {
  const auto valor = platform::ParseInt(numero);
  return valor ? std::to_string(*valor) : platform::Trim(numero);
}

// Reads fixed positions and ignores the separators. A part that is no number counts as 0, which
// makes the date invalid.
std::optional<platform::DateTime> LerData(std::string_view texto) {
  const auto numero = [&](size_t primeiro, size_t digitos) {
    return static_cast<int>(platform::ParseInt(platform::Substring(texto, primeiro, digitos)).value_or(0));
  };
  const platform::DateTime data{numero(0, 4), numero(5, 2), numero(8, 2)};
  return data.IsValid() ? std::optional(data) : std::nullopt;
}

std::string_view TextoEntre(std::string_view texto, std::string_view inicio, std::string_view fim) {
  const size_t abre = texto.find(inicio);
  if (abre == texto.npos) return {};
  texto.remove_prefix(abre + inicio.size());
  const size_t fecha = texto.find(fim);
  return fecha == texto.npos ? std::string_view() : texto.substr(0, fecha);
}

std::string LocalizarLink(std::string_view xml, const std::string& elemento) {
  // The start tag is passed over, since a namespace declared in it may begin with "https" too.
  const std::string_view resto = TextoEntre(xml, "<" + elemento, "</" + elemento + ">");
  const size_t link = resto.find("https", resto.find('>'));
  if (link == resto.npos) return "";
  // Without "]]>" the length computed from npos exceeds what is left, so the link runs to the
  // element's end.
  return platform::Trim(platform::ReplaceAll(resto.substr(link, resto.find("]]>") - link), "&amp;", "&"));
}

}  // namespace nfse
