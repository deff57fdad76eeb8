// The provider "WebIss": ABRASF 1.0 with an unsigned cancellation, and carriage returns strewn over its answers.

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

std::string SemRetornoDeCarro(std::string_view resposta) { return platform::ReplaceAll(resposta, "&#xD;", ""); }

template <class Base>
using ConsultaWebIss = ComRetorno<Base, SemRetornoDeCarro>;

// The service tells in a SOAP fault that a batch is still in the queue, so the batch's consultation reads its faults.
class TzunConsultarLoteRpsWebIss : public ConsultaWebIss<TzunConsultarLoteRpsAbrasf> {
  bool LeFalhaSoap() override { return true; }
};

// The two code parameters are declared but not read.
class TzunCancelarNFSeWebIss : public ComExtras<TzunCancelarNFSeAbrasf> {
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override {
    const std::string numero = Param("NumeroNFSe");
    return nfse.PreencherTemplate("PedidoCancelamento.xml", "Cancelamento_" + numero, numero, nfse.CNPJ(),
                                  nfse.InscricaoMunicipal(), CodigoIBGECidade(nfse),
                                  ExtraOu("CodigoCancelamento", "0"));
  }
};

class TzunEnviar_ProxyNFSeWebIss : public TzunEnviar_ProxyNFSeAbrasf {
  void ValidarXmlLote(TzunCustomNFSe& nfse, const std::string& xml) override {
    nfse.ValidarComEsquema(xml, "servico_enviar_lote_rps_envio.xsd", kErrosDeEsquemaEmLinha);
  }
};

// An unknown protocol and a batch still in the queue are told only in words.
class TzunConsultarLote_ProxyNFSeWebIss : public TzunConsultarLote_ProxyNFSeAbrasf {
  // A fault is read by its words alone: nothing in its detail counts, so it stays whole.
  std::string TratarRetornoLote(const std::string& resposta) override {
    if (!DescreverFalhaSoap(resposta).empty()) return resposta;
    return TzunConsultarLote_ProxyNFSeAbrasf::TratarRetornoLote(resposta);
  }
  SituacaoDoLote ClassificarLote(TzunCustomNFSe& nfse, const TzunXPath& mensagem) override {
    const bool falha = !DescreverFalhaSoap(mensagem.NoRaiz().Xml()).empty();
    if (falha || (!mensagem.No(ComandoNumeroNfse()) && !mensagem.No(ComandoCodigoErro()))) {
      const std::string texto = mensagem.NoRaiz().Text();
      if (platform::ContainsIgnoreCase(texto, "Protocolo Inv")) return SituacaoDoLote::ComErros();
      if (falha && platform::ContainsIgnoreCase(texto, "Lote de RPS ainda n")) return SituacaoDoLote::EmProcessamento();
      if (falha) return SituacaoDoLote::Indefinida();
    }
    return TzunConsultarLote_ProxyNFSeAbrasf::ClassificarLote(nfse, mensagem);
  }
};

class TzunWebIssCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<TzunCancelarNFSeWebIss>("CancelarNFSe");
    Substituir<TzunConsultarLoteRpsWebIss>("ConsultarLoteRPS");
    Substituir<ConsultaWebIss<TzunConsultarNFSeAbrasf>>("ConsultarNFSe");
    Substituir<ConsultaWebIss<TzunConsultarNFSePorRpsAbrasf>>("ConsultarNFSePorRPS");
    Substituir<ConsultaWebIss<TzunConsultarSituacaoLoteRpsAbrasf>>("ConsultarSituacaoLoteRps");
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<TzunAssinar_ProxyNFSe_Kelvarn>("AssinarXML_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
    Substituir<TzunEnviar_ProxyNFSeWebIss>("Enviar_ViaProxy");
    Substituir<TzunConsultarLote_ProxyNFSeWebIss>("ConsultarLote_ViaProxy");
  }
};

const RegistroDeColecao<TzunWebIssCollection> registro{"WebIss"};

}  // namespace
}  // namespace nfse
