// The provider "GovBR20": ABRASF 2.02 without a namespace, with an unsigned cancellation and result codes of its own.

#include "Collections/zunAbrasf22Collection.h"

namespace nfse {
namespace {

using platform::ReplaceAll;

// The message in an answer begins with a declaration, and may have what is left of a byte-order mark before that.
template <class Base>
class SemDeclaracaoInterna : public Base {
  std::string TratarRespostaServidor(TzunCustomNFSe&, const std::string& resposta) override {
    const std::string declaracao = R"(&lt;?xml version="1.0" encoding="utf-8"?&gt;&#xD;)";
    return ReplaceAll(ReplaceAll(resposta, "?" + declaracao, ""), declaracao, "");
  }
};

using TzunEnviarLoteRPSGovBR20 =
    SemDeclaracaoInterna<ComServicoSincrono<TzunEnviarLoteRPSAbrasf, "EnviarLoteRpsSincrono",
                                            "http://tempuri.org/INFSEGeracao/EnviarLoteRpsSincrono">>;

class TzunCancelarNFSeGovBR20 : public TzunCancelarNFSeAbrasf22 {
  std::string CodigoCancelamentoPadrao() override { return "2"; }
  Fragmento AssinarPedidoCancelamento(TzunCustomNFSe&, const Fragmento& pedido) override { return pedido; }
};

// Asks for a range of one number.
class TzunConsultarNFSeGovBR20 : public SemDeclaracaoInterna<TzunConsultarNFSeAbrasf> {
  std::string ComandoNumeroNfse() override { return "//NumeroNfseInicial"; }
  void VerificarParametros(TzunCustomNFSe&) override { ParamObrigatorio("NumeroNFSe"); }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const std::string numero = Param("NumeroNFSe");
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), MontarCnpjCpf(nfse, nfse.CNPJ()), numero, numero);
  }
};

class TzunAssinarXMLGovBR20 : public TzunAssinarXMLAbrasf22 {
  void AssinarRpsELote(std::string& xml, TzunCustomNFSe& nfse) override {
    for (const char* raiz : {"<EnviarLoteRpsEnvio", "<EnviarLoteRpsSincronoEnvio"}) {
      xml = ReplaceAll(xml, std::string(raiz) + R"( xmlns="http://www.abrasf.org.br/nfse.xsd")", raiz);
    }
    TzunAssinarXMLAbrasf22::AssinarRpsELote(xml, nfse);
  }
};

using TzunGerarXMLPorTX2_ProxyNFSeGovBR20 = DelimitaSoRpsExternos;

class TzunCancelarNota_ProxyNFSeGovBR20 : public TzunCancelarNota_ProxyNFSeAbrasf22 {
  // The code CA1 counts as a confirmation.
  std::string ComandoSucessoCancelamento() override {
    return TzunCancelarNota_ProxyNFSeAbrasf22::ComandoSucessoCancelamento() + " | //MensagemRetorno/Codigo[. = 'CA1']";
  }
};

class TzunGovBR20Collection : public TzunAbrasf22Collection {
  void RegistrarComandos() override {
    TzunAbrasf22Collection::RegistrarComandos();
    Substituir<TzunEnviarLoteRPSGovBR20>("EnviarLoteRPS");
    Substituir<TzunCancelarNFSeGovBR20>("CancelarNFSe");
    Adicionar<TzunConsultarNFSeGovBR20>("ConsultarNFSe");
    Substituir<
        ComSoapAction<TzunConsultarNFSeAbrasf22, "http://tempuri.org/INFSEConsultas/ConsultarNfseServicoPrestado">>(
        "ConsultarNFSeServicoPrestado");
    Substituir<
        ComSoapAction<TzunConsultarNFSeServicoTomado, "http://tempuri.org/INFSEConsultas/ConsultarNfseServicoTomado">>(
        "ConsultarNfseServicoTomado");
    Substituir<QuebraDeLinha<"&#xD;">>("RetornaStringQuebraDeLinha");
    Substituir<TzunAssinarXMLGovBR20>("AssinarXML_ViaProxy");
    Substituir<TzunGerarXMLPorTX2_ProxyNFSeGovBR20>("GerarXMLPorTX2_ViaProxy");
    Substituir<EmProcessamentoCom<TzunConsultarLote_ProxyNFSeAbrasf22, "CE95">>("ConsultarLote_ViaProxy");
    Substituir<TzunConsultarNota_ProxyNFSeAbrasf>("ConsultarNota_ViaProxy");
    Substituir<TzunCancelarNota_ProxyNFSeGovBR20>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunGovBR20Collection> registro{"GovBR20"};

}  // namespace
}  // namespace nfse
