// The provider "PUBLICA": ABRASF 1.0 with signed consultations, a reason for cancelling, and a synchronous send of one
// RPS.

#include "Collections/zunAbrasf22Collection.h"

namespace nfse {
namespace {

// The message of the template `kMensagem`, with its Prestador signed, goes into the operation's template.
template <class Base, TextoFixo kMensagem>
class ConsultaPublica : public ComTemplate<Base, kMensagem> {
  // The xml received was built from kMensagem, since ComTemplate answers RetornaArquivoTemplate
  // with that name. Calling Base's version explicitly gives the operation's template instead; an
  // unqualified call would wrap the message in itself. The signature comes before the wrapping.
  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    return nfse.PreencherTemplate(Base::RetornaArquivoTemplate(), AssinarComOlmarc(nfse, xml, "Prestador", "P1"));
  }
};

// Asks for a range of one note, and takes no other filter.
class TzunConsultarNFSePublica : public ConsultaPublica<TzunConsultarNFSeAbrasf, "ConsultarNfseEnvio.xml"> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const std::string numero = Param("NumeroNFSe");
    // The number fills both ends of the range: note 15 is asked for as 15 to 15.
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), nfse.CNPJ(), nfse.InscricaoMunicipal(), numero, numero);
  }
};

class TzunCancelarNFSePublica : public ComIbgePadrao<ComParametros<TzunCancelarNFSeAbrasf, "MotivoCancelamento">> {
  // A blank reason leaves the MotivoCancelamento element out altogether instead of sending it
  // empty.
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override {
    const std::string motivo = Param("MotivoCancelamento");
    const Fragmento pedido = nfse.PreencherTemplate(
        "PedidoCancelamento.xml", Param("NumeroNFSe"), nfse.CNPJ(), CodigoMunicipio(nfse), CodigoCancelamento(),
        platform::IsBlank(motivo) ? Fragmento() : Preencher("<MotivoCancelamento>%s</MotivoCancelamento>", motivo));
    // Signing is the last step, over the assembled message. Any later change inside
    // InfPedidoCancelamento would invalidate the signature, so new fields belong in the templates
    // above.
    return AssinarComOlmarc(nfse, nfse.PreencherTemplate("CancelarNfseEnvio.xml", pedido), "InfPedidoCancelamento",
                            "C1");
  }
};

class TzunCancelarNota_ProxyNFSePublica
    : public ComIbgeDosExtras<ComCodigoPadrao<TzunCancelarNota_ProxyNFSeAbrasf, "C001">> {
  // The base fills the usual parameters and the reason is added to them. A blank one may pass,
  // because MontarPedido drops it.
  void PreencherParametrosCancelamento(TzunCustomNFSe& nfse, TzunParams& parametros) override {
    TzunCancelarNota_ProxyNFSeAbrasf::PreencherParametrosCancelamento(nfse, parametros);
    parametros.DefinirValor("MotivoCancelamento", Extra("MotivoCancelamento"));
  }
};

class TzunPublicaCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    // Has to come first, as the lines below replace commands that it registers.
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<ConsultaPublica<TzunConsultarLoteRpsAbrasf, "ConsultarLoteRpsEnvio.xml">>("ConsultarLoteRPS");
    Substituir<ConsultaPublica<TzunConsultarNFSePorRpsAbrasf, "ConsultarNfsePorRpsEnvio.xml">>("ConsultarNFSePorRPS");
    Substituir<TzunConsultarNFSePublica>("ConsultarNFSe");
    Substituir<TzunCancelarNFSePublica>("CancelarNFSe");
    // ComRetorno is the outer layer: it deals with the answer, while ConsultaPublica signs the
    // request as for the other consultations.
    Substituir<ComRetorno<ConsultaPublica<TzunConsultarSituacaoLoteRpsAbrasf, "ConsultarSituacaoLoteRpsEnvio.xml">,
                          ObterConteudoEscapado>>("ConsultarSituacaoLoteRPS");
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<TzunAssinar_ProxyNFSe_Kelvarn>("AssinarXML_ViaProxy");
    Substituir<ComTemplate<TzunEnviarSincrono_ProxyNFSeAbrasf, "GerarNfse.xml">>("EnviarSincrono_ViaProxy");
    Substituir<TzunCancelarNota_ProxyNFSePublica>("CancelarNota_ViaProxy");
    // The synchronous service takes a GerarNfseEnvio, as in 2.02, and no batch.
    Substituir<TzunGerarXMLPorTX2_ProxyNFSeAbrasf22>("GerarXMLPorTX2_ViaProxy");
    // Goes with the 2.02 generator above, so that the correction knows the same message layout.
    Substituir<TzunCorrigeXmlAbrasf22>("CorrigirXml");
  }
};

const RegistroDeColecao<TzunPublicaCollection> registro{"PUBLICA"};

}  // namespace
}  // namespace nfse
