// The provider "ISSNETONLINE": ABRASF 1.0 with one signature for the batch, and the municipality's code in the
// cancellation key.

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

class TzunEnviarLoteRpsIssNetOnline : public TzunEnviarLoteRPSAbrasf {
  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    // "AssinarXML" has validated and wrapped its batch already.
    if (xml.starts_with("<RecepcionarLoteRps")) return xml;
    nfse.ValidarComEsquema(xml, "servico_enviar_lote_rps_envio.xsd", kErrosDeEsquemaEmLinha);
    return nfse.PreencherTemplate("RecepcionarLoteRps.xml", Fragmento(xml));
  }
};

class TzunRetornaChaveIssNetOnline : public TzunRetornaChaveAbrasf {
  void Execute(TzunCustomNFSe& nfse) override {
    DefinirResponse(ParamObrigatorio("NumeroNFSe") + "_" +
                    (nfse.Ambiente() == akProducao ? CodigoIBGECidade(nfse) : "999"));
  }
};

class TzunAssinar_ProxyNFSeIssNetOnline : public TzunAssinar_ProxyNFSeAbrasf {
  void Execute(TzunCustomNFSe& nfse) override {
    const std::string com_modelo = platform::ReplaceFirst(
        ParamObrigatorio("XML"), "</LoteRps>", "</LoteRps>" + nfse.MontarModeloAssinatura("Ass_Lote", "").Xml());
    std::string lote = TratarAcentos(CompactarXml(com_modelo), nfse.RemoverAcentos());
    nfse.AssinarComModelo(lote, "Ass_Lote");
    DefinirResponse(std::move(lote));
  }
};

class TzunCancelarNota_ProxyNFSeIssnetonline : public TzunCancelarNota_ProxyNFSeAbrasf {
  std::string ObterCodigoMunicipioIBGE(TzunCustomNFSe&) override {
    return ObterValorChave(1,
                           "Não foi encontrado o código IBGE do município na chave. Favor verificar a documentação "
                           "sobre como montar a chave para cancelamento de NFSe");
  }
};

class TzunConsultarLote_ProxyNFSeIssNetOnLine : public TzunConsultarLote_ProxyNFSeAbrasf {
  std::string TratarRetornoLote(const std::string& resposta) override {
    if (!ComCabecalho()) return resposta;
    return ExtrairMensagem(platform::ReplaceAllIgnoreCase(resposta, "&amp;lt;br&amp;gt;", ""));
  }
  SituacaoDoLote ClassificarLote(TzunCustomNFSe& nfse, const TzunXPath& mensagem) override {
    if (mensagem.No("//faultstring")) return SituacaoDoLote::ComErros();
    return TzunConsultarLote_ProxyNFSeAbrasf::ClassificarLote(nfse, mensagem);
  }
};

class TzunIssNetOnlineCollection : public TzunAbrasfCollection {
  TamanhosDaNota Tamanhos() const override { return {.protocolo = 100}; }
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<TzunEnviarLoteRpsIssNetOnline>("EnviarLoteRPS");
    Substituir<TzunRetornaChaveIssNetOnline>("RetornaChave");
    Substituir<QuebraDeLinha<"&lt;br&gt;">>("RetornaStringQuebraDeLinha");
    Substituir<ComRetorno<TzunConsultarSituacaoLoteRpsAbrasf, ObterConteudoEscapado>>("ConsultarSituacaoLoteRPS");
    Substituir<SemPreparo<TzunEnviar_ProxyNFSeAbrasf>>("Enviar_ViaProxy");
    Substituir<TzunAssinar_ProxyNFSeIssNetOnline>("AssinarXML_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
    Substituir<TzunCancelarNota_ProxyNFSeIssnetonline>("CancelarNota_ViaProxy");
    Substituir<TzunConsultarLote_ProxyNFSeIssNetOnLine>("ConsultarLote_ViaProxy");
  }
};

const RegistroDeColecao<TzunIssNetOnlineCollection> registro{"ISSNETONLINE"};

}  // namespace
}  // namespace nfse
