#include "Collections/zunAbrasfCollection.h"

namespace nfse {

void TzunAbrasfCollection::RegistrarComandos() {
  Adicionar<TzunGerarXMLPorTX2_Abrasf>("GerarXMLPorTX2");
  Adicionar<TzunCorrigeXmlAbrasf>("CorrigirXml");
  Adicionar<TzunAssinarXMLAbrasf>("AssinarXML");
  Adicionar<TzunEnviarLoteRPSAbrasf>("EnviarLoteRPS");
  Adicionar<TzunConsultarSituacaoLoteRpsAbrasf>("ConsultarSituacaoLoteRPS");
  Adicionar<TzunConsultarLoteRpsAbrasf>("ConsultarLoteRPS");
  Adicionar<TzunConsultarNFSeAbrasf>("ConsultarNFSe");
  Adicionar<TzunConsultarNFSePorRpsAbrasf>("ConsultarNFSePorRPS");
  Adicionar<TzunCancelarNFSeAbrasf>("CancelarNFSe");
  Adicionar<TzunGerarRegisterXmlNFSeAbrasf>("GerarRegisterXml");
  Adicionar<TzunRetornaChaveAbrasf>("RetornaChave");
  Adicionar<TzunRetornaCampoComumAbrasf>("RetornaCampoComum");
  Adicionar<TzunRetornaStringQuebraDeLinhaAbrasf>("RetornaStringQuebraDeLinha");
  Adicionar<TzunExtractEscapedContentAbrasf>("ExtractEscapedContent");
  Adicionar<TzunGerarXMLPorTX2_ProxyNFSeAbrasf>("GerarXMLPorTX2_ViaProxy");
  Adicionar<TzunAssinar_ProxyNFSeAbrasf>("AssinarXML_ViaProxy");
  Adicionar<TzunEnviar_ProxyNFSeAbrasf>("Enviar_ViaProxy");
  Adicionar<TzunEnviarSincrono_ProxyNFSeAbrasf>("EnviarSincrono_ViaProxy");
  Adicionar<TzunConsultarLote_ProxyNFSeAbrasf>("ConsultarLote_ViaProxy");
  Adicionar<TzunConsultarNota_ProxyNFSeAbrasf>("ConsultarNota_ViaProxy");
  Adicionar<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>("ConsultarNFSePorRPS_ViaProxy");
  Adicionar<TzunCancelarNota_ProxyNFSeAbrasf>("CancelarNota_ViaProxy");
}

const RegistroDeColecao<TzunAbrasfCollection> registro{"ABRASF"};

}  // namespace nfse
