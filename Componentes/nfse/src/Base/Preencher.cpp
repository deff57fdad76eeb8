/*
 * Copies the template from left to right, tracking whether it stands in a tag or a CDATA section,
 * since that decides how a value is written. Values are never scanned for places, so a "%s" inside
 * one stays text.
 */
#include "Base/Preencher.h"

#include "Base/zunNFSeException.h"
#include "Base/zunNFSeUtils.h"
#include "platform/text/text.h"

namespace nfse {
namespace {

using platform::ReplaceAll;

// "a < b & c" becomes "a &lt; b &amp; c": the bare "&" comes last, and the "&lt;" just made is
// left alone.
std::string Escapar(std::string_view valor, bool em_tag) {
  std::string texto = EscaparEComercialSolto(ReplaceAll(ReplaceAll(valor, "<", "&lt;"), ">", "&gt;"));
  return em_tag ? ReplaceAll(ReplaceAll(texto, "\"", "&quot;"), "'", "&apos;") : texto;
}

}  // namespace

Fragmento PreencherModelo(std::string_view nome, std::string_view modelo,
                          std::initializer_list<Preenchimento> valores) {
  std::string xml;
  size_t lugares = 0;
  bool em_tag = false;
  bool em_cdata = false;
  for (size_t i = 0; i < modelo.size(); ++i) {
    const std::string_view resto = modelo.substr(i);
    if (resto.starts_with("%s")) {
      ++i;
      // Surplus places are still counted, so that the error below can give their full number.
      if (lugares++ >= valores.size()) continue;
      const Preenchimento& valor = valores.begin()[lugares - 1];
      if (!valor.xml) {
        xml += Escapar(valor.texto, em_tag);
      } else {
        // A fragment's own "]]>" would end the template's section early.
        xml += ReplaceAll(valor.texto, em_cdata ? "]]>" : "", "]]]]><![CDATA[>");
      }
      continue;
    }
    if (resto.starts_with("<![CDATA[")) em_cdata = true;
    if (resto.starts_with("]]>")) em_cdata = false;
    // "<!" opens no tag here, so quotes in a CDATA section stay as they are.
    if (resto[0] == '<' || resto[0] == '>') em_tag = resto[0] == '<' && !resto.starts_with("<!");
    // Skips the second sign: "%%s" comes out as a literal "%s" and takes no value.
    if (resto.starts_with("%%")) ++i;
    xml += resto[0];
  }
  if (lugares != valores.size()) {
    throw EzunNFSeException("O template \"{}\" tem {} marcador(es) %s, mas são esperados {}",
                            nome.empty() ? modelo : nome, lugares, valores.size());
  }
  return Fragmento(std::move(xml));
}

}  // namespace nfse
