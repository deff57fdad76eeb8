// The provider "FissLex": ABRASF 1.0 whose cancellation travels escaped, and whose consultation of a note needs the
// taker.

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

// The SOAP body, with the message that it carries as text turned into markup. The message's values stay escaped.
std::string CorpoDecodificado(std::string_view resposta) {
  // Gives back the answer's body unchanged, unless an element in it carries a whole message as
  // escaped text. In that case the text is replaced by the elements it describes, so that later
  // XPath queries can reach them.
  std::string corpo = ExtrairCorpoSoap(resposta);
  const std::string conteudo = ObterConteudoEscapadoPreservandoBr(corpo);
  // The message will stand inside another element, where an XML declaration is not allowed, so the
  // declaration goes before the message is tested and inserted.
  const std::string mensagem = SemDeclaracaoXml(EscaparEComercialSolto(conteudo));
  TzunXPath documento;
  // Equal texts mean that nothing was escaped. That case, a message that is not well formed and a
  // body that does not load all fall back to the plain body.
  if (conteudo == corpo || !XmlBemFormado(mensagem) || !documento.TentarCarregarXml(corpo)) return corpo;
  // The parser has already turned &lt; into '<', so the carrier is the first element without child
  // elements whose text has a '<'. In <r><s>&lt;a/&gt;</s></r> that is s, not r.
  const Node portador = documento.No("//*[not(*)][contains(., '<')]");
  if (!portador) return corpo;
  // Without this the message would stand in the element twice, once as text and once as markup.
  portador.SetText("");
  portador.AppendXml(mensagem);
  return documento.ObterXml();
}

template <class Base>
using ConsultaFissLex = ComRetorno<Base, CorpoDecodificado>;

// An empty InscricaoMunicipal stays in the taker.
class TzunConsultarNFSeFizzLex : public ConsultaFissLex<TzunConsultarNFSeAbrasf> {
  Fragmento MontarTomador(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate("Tomador.xml", Param("TomadorCPFCNPJ"), Param("TomadorIM"));
  }
};

class TzunCancelarNFSeFissLex : public TzunCancelarNFSeAbrasf {
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override {
    // The escaping comes last, over the complete request that the base has built, so the whole of
    // it travels as text.
    return Fragmento(CodificarEntidadesXml(TzunCancelarNFSeAbrasf::MontarPedido(nfse).Xml()));
  }
  std::string ObterIdentificadorEnvio(const std::string& requisicao) override {
    return LerValorXPath(requisicao, ComandoIdentificadorCancelamento()).value_or("");
  }
};

class TzunConsultarNota_ProxyNFSeFissLex : public TzunConsultarNota_ProxyNFSeAbrasf {
 public:
  void Execute(TzunCustomNFSe& nfse) override {
    // The taker is checked before the inner command runs, so a call without it ends here and
    // nothing is sent.
    const std::string tomador = Extra("TomadorCPFCNPJ");
    if (tomador.empty()) {
      throw EzunNFSeException(
          "Para realizar Consulta de NFSe no padrão FIssLex é obrigatório o CNPJ do tomador. (Ex.: "
          "TomadorCPFCNPJ=99999999999999)");
    }
    DefinirResponse(ExecutarInterno(nfse, {{"NumeroNFSe", Param("NumeroNota")}, {"TomadorCPFCNPJ", tomador}}));
  }
};

class TzunFissLexCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    // The base set is registered first, because the lines below replace some of its commands by
    // name.
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<TzunAssinar_ProxyNFSe_Kelvarn>("AssinarXML_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
    Substituir<TzunConsultarNota_ProxyNFSeFissLex>("ConsultarNota_ViaProxy");
    Substituir<ComCodigoErroEm<TzunConsultarLote_ProxyNFSeAbrasf, "//tcMensagemRetorno/Codigo">>(
        "ConsultarLote_ViaProxy");
    Substituir<ConsultaFissLex<TzunConsultarLoteRpsAbrasf>>("ConsultarLoteRPS");
    Substituir<ConsultaFissLex<TzunConsultarNFSePorRpsAbrasf>>("ConsultarNFSePorRPS");
    Substituir<TzunConsultarNFSeFizzLex>("ConsultarNFSe");
    Substituir<TzunCancelarNFSeFissLex>("CancelarNFSe");
  }
};

const RegistroDeColecao<TzunFissLexCollection> registro{"FissLex"};

}  // namespace
}  // namespace nfse
