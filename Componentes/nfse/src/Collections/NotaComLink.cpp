#include "Collections/NotaComLink.h"

#include "Collections/zunAbrasf22Collection.h"

namespace nfse {
namespace {

class TzunCorrigeXmlComLink : public TzunCorrigeXmlAbrasf {
  std::string Corrigir(TzunCustomNFSe& nfse, const std::string& xml) override {
    return TratarAcentos(xml, nfse.RemoverAcentos());
  }
};

// The whole XML is one RPS.
class TzunGerarXMLPorTX2ComLink : public TzunGerarXMLPorTX2_ProxyNFSeAbrasf {
  std::string RealizarDelimitacaoLoteRps(const std::string& xml) override {
    const std::string delimitador = Extra("Delimitador");
    return delimitador.empty() ? xml : delimitador + platform::Trim(xml) + delimitador;
  }
};

}  // namespace

void TzunNotaComLinkCollection::RegistrarComandos() {
  Adicionar<TzunCorrigeXmlComLink>("CorrigirXml");
  Adicionar<TzunExtractEscapedContentAbrasf22>("ExtractEscapedContent");
  Adicionar<TzunRetornaChaveAbrasf>("RetornaChave");
  Adicionar<TzunGerarXMLPorTX2ComLink>("GerarXMLPorTX2_ViaProxy");
  Adicionar<SemAssinatura>("AssinarXML_ViaProxy");
  Adicionar<Recusa<TzunEnviar_ProxyNFSeAbrasf, SemEnvioAssincrono>>("Enviar_ViaProxy");
  Adicionar<Recusa<TzunConsultarLote_ProxyNFSeAbrasf>>("ConsultarLote_ViaProxy");
  Adicionar<Recusa<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>>("ConsultarNFSePorRPS_ViaProxy");
}

std::string PreencherElementoVazio(const std::string& xml, std::string_view elemento, std::string_view valor) {
  const std::string longo = EmElemento(elemento, "");
  const std::string curto = fmt::format("<{}/>", elemento);
  return platform::ReplaceFirst(xml, xml.find(longo) < xml.find(curto) ? longo : curto,
                                EmElemento(elemento, platform::xml::Escape(valor)));
}

std::string TzunEnviarNotaComLink::TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) {
  std::string corpo = Autenticar(nfse, SemDeclaracaoXml(xml));
  if (nfse.ValidarEsquemaAntesEnvio()) SemValidacaoDeEsquema::Lancar();
  return corpo;
}

}  // namespace nfse
