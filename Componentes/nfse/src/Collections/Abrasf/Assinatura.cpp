/*
 * Signs ABRASF batches by placing a filled signature template in the parsed document and letting
 * the TzunCustomNFSe complete it there. Text corrections come before any signature, and inner
 * signatures before the batch's own, because a signature covers the exact content it is computed
 * over. Nodes are edited in place, so the text is read back with ObterXml() after the last
 * signature. TzunXMLNodeSigner holds the steps for one element, and the proxy command reuses them
 * for all elements of a name.
 */
#include "Collections/Abrasf/Assinatura.h"

#include <algorithm>

#include "Base/zunNFSeException.h"
#include "Componente/Comandos/zunSOAPItem.h"
#include "Componente/zunCustomNFSe.h"

namespace nfse {

// Goes from closing tag to closing tag and drops the span back to the nearest "<Signature ". The
// blank in that search keeps SignatureMethod or SignatureValue from passing for the start.
std::string SemAssinaturas(std::string_view xml) {
  constexpr std::string_view kFechamento = "</Signature>";
  std::string resultado;
  for (size_t fim = xml.find(kFechamento); fim != xml.npos; fim = xml.find(kFechamento)) {
    // Without an opening tag rfind gives npos, and the minimum then keeps the text through the
    // closing tag.
    resultado += xml.substr(0, std::min(xml.rfind("<Signature ", fim), fim + kFechamento.size()));
    xml.remove_prefix(fim + kFechamento.size());
  }
  return resultado.append(xml);
}

std::string ExecutarAssinador(TzunCollectionItem& assinador, TzunCustomNFSe& nfse, ValoresDeParametros parametros) {
  assinador.Executar(nfse, parametros);
  return assinador.ResponseIntacta();
}

void TzunAssinarXMLAbrasf::Execute(TzunCustomNFSe& nfse) {
  const std::string numero = Param("NumeroLote");
  const Fragmento lista = nfse.MontarListaRps(nfse.CorrigirXml(TratarAcentos(Param("XML"), nfse.RemoverAcentos())));

  const TConfiguracoesWebService& servico = nfse.ConfiguracoesWebService();
  Fragmento assinatura;
  if (servico.GerarAssinaturaXml) {
    assinatura = nfse.MontarModeloAssinatura("Ass_Lote_" + numero, servico.UsarIdLoteRps ? "#L1" : "");
  }
  // With UsarIdLoteRps the template takes the name of the Id attribute as one more value, ahead of
  // the batch number.
  const auto preencher = [&](const auto&... nome_do_id) {
    return nfse.PreencherTemplate("EnviarLoteRpsEnvio.xml", nome_do_id..., numero, nfse.CNPJ(),
                                  nfse.InscricaoMunicipal(), std::to_string(nfse.QuantidadeRPS()), lista, assinatura);
  };
  const TzunXPath lote((servico.UsarIdLoteRps ? preencher(servico.IdTag) : preencher()).Xml());
  nfse.AssinarListaRps(lote.NoRaiz().Descendant("ListaRps"));
  // Signatures inside ListaRps are excluded, so that No() finds the batch's own.
  if (servico.GerarAssinaturaXml) nfse.AssinarComModelo(lote.No("//Signature[not(ancestor::ListaRps)]"));
  DefinirResponse(MontarXmlComTemplate(nfse, nfse.ValidarXmlEnviar(lote.ObterXml()), "RecepcionarLoteRps.xml"));
}

void TzunXMLNodeSigner::Execute(TzunCustomNFSe& nfse) {
  const TzunXPath documento(ParamObrigatorio("XML"));
  const std::string id = ParamObrigatorio("IdElementoXML");
  for (const Node elemento : documento.Documento().Top().Descendants(ParamObrigatorio("ElementoXML"))) {
    // A missing attribute is an empty optional, which equals no string, so such an element is
    // passed over.
    if (elemento.Attribute(nfse.ConfiguracoesWebService().IdTag) != id) continue;
    AssinarElemento(nfse, elemento, CompactarXml(nfse.CarregarTemplateAssinatura()));
    break;
  }
  DefinirResponse(documento.ObterXml());
}

void TzunXMLNodeSigner::AssinarTodos(TzunCustomNFSe& nfse, const TzunXPath& documento, std::string_view elemento) {
  const std::string modelo = CompactarXml(nfse.CarregarTemplateAssinatura());
  for (const Node no : documento.Documento().Top().Descendants(elemento)) AssinarElemento(nfse, no, modelo);
}

void TzunXMLNodeSigner::AssinarElemento(TzunCustomNFSe& nfse, Node elemento, const std::string& modelo) {
  const std::string& id_tag = nfse.ConfiguracoesWebService().IdTag;
  const std::string id = elemento.Attribute(id_tag).value_or("");
  if (platform::IsBlank(id)) {
    throw EzunNFSeSignatureException("O elemento {} não possui o atributo {}: não é possível assiná-lo",
                                     elemento.LocalName(), id_tag);
  }
  const Node assinatura = RelancarComo<EzunNFSeSignatureException>(
      [&] {
        // An Id of "R7" gives the signature the Id "Ass_R7" and the reference "#R7".
        return elemento.Parent().AppendXml(
            PreencherModelo("signature_info.xml", modelo, {"Ass_" + id, "#" + id}).Xml());
      },
      "Houve um erro durante a assinatura: ");
  nfse.AssinarComModelo(assinatura, elemento);
}

void TzunAssinar_ProxyNFSeAbrasf::Execute(TzunCustomNFSe& nfse) {
  std::string xml = TratarAcentos(CompactarXml(nfse.CorrigirXml(ParamObrigatorio("XML"))), nfse.RemoverAcentos());
  const TConfiguracoesWebService& servico = nfse.ConfiguracoesWebService();
  if (servico.GerarAssinaturaRps || servico.GerarAssinaturaXml) {
    const TzunXPath lote(xml);
    // A declaration's signature lands inside the LoteRps, so signing the batch first would leave
    // its digest out of date.
    if (servico.GerarAssinaturaRps) AssinarTodos(nfse, lote, "InfDeclaracaoPrestacaoServico");
    if (servico.GerarAssinaturaXml) AssinarTodos(nfse, lote, "LoteRps");
    xml = lote.ObterXml();
  }
  DefinirResponse(std::move(xml));
}

}  // namespace nfse
