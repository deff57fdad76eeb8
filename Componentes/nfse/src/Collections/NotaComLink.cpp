/*
 * Sets up the commands shared by providers that issue one note per synchronous call; asynchronous
 * sending and two of the consultations are registered as refusals. When a note is sent,
 * Autenticar() of the concrete provider turns it into the SOAP body.
 */
#include "Collections/NotaComLink.h"

#include "Collections/zunAbrasf22Collection.h"

namespace nfse {
namespace {

// The whole XML is one RPS.
class TzunGerarXMLPorTX2ComLink : public TzunGerarXMLPorTX2_ProxyNFSeAbrasf {
  std::string RealizarDelimitacaoLoteRps(const std::string& xml) override {
    const std::string delimitador = Extra("Delimitador");
    // With "|" as delimiter, " <a/> " becomes "|<a/>|"; without one, even the outer blanks stay.
    return delimitador.empty() ? xml : delimitador + platform::Trim(xml) + delimitador;
  }
};

}  // namespace

void TzunNotaComLinkCollection::RegistrarComandos() {
  Adicionar<CorrigeAcentos>("CorrigirXml");
  Adicionar<TzunExtractEscapedContentAbrasf22>("ExtractEscapedContent");
  Adicionar<TzunRetornaChaveAbrasf>("RetornaChave");
  Adicionar<TzunGerarXMLPorTX2ComLink>("GerarXMLPorTX2_ViaProxy");
  Adicionar<SemAssinatura>("AssinarXML_ViaProxy");
  Adicionar<Recusa<TzunEnviar_ProxyNFSeAbrasf, SemEnvioAssincrono>>("Enviar_ViaProxy");
  Adicionar<Recusa<TzunConsultarLote_ProxyNFSeAbrasf>>("ConsultarLote_ViaProxy");
  Adicionar<Recusa<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>>("ConsultarNFSePorRPS_ViaProxy");
}

std::string TzunEnviarNotaComLink::TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) {
  std::string corpo = Autenticar(nfse, SemDeclaracaoXml(xml));
  // Runs after Autenticar(), so an exception from there reaches the caller before this refusal
  // does.
  RecusarValidacaoDeEsquema(nfse);
  return corpo;
}

}  // namespace nfse
