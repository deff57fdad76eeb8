// The provider "SIM": ABRASF 2.02 whose consultations by protocol and by RPS take the values of 1.0.

#include "Collections/zunAbrasf21Collection.h"

namespace nfse {
namespace {

class TzunCancelarNFSeSim : public TzunCancelarNFSeAbrasf22 {
  std::string CodigoCancelamentoPadrao() override { return "2"; }
};

// The default period is the last eleven months.
class TzunConsultarNFSeSim : public TzunConsultarNFSeAbrasf22 {
  // Goes back a year and forward a month: 2024-05-20 gives 2023-06-20. In December the year stays,
  // because month 12 wraps to 1: 2024-12-10 gives 2024-01-10.
  std::string DataInicialPadrao() override {
    platform::DateTime data = platform::DateTime::Now();
    // The test needs the current month, so it must run before the month is changed.
    if (data.month < 12) --data.year;
    // The day is carried over as it is, and the loop below lowers it until the date exists: 31
    // January 2023 first becomes 31 February 2022 and ends as 2022-02-28.
    data.month = data.month % 12 + 1;
    while (data.day > 28 && !data.IsValid()) --data.day;
    return data.IsoDate();
  }
  std::string DataFinalPadrao() override { return platform::DateTime::Now().IsoDate(); }
};

// The header repeats the answer's own situation.
class TzunConsultarLote_ProxyNFSeSim
    : public ComCodigoErroEm<TzunConsultarLote_ProxyNFSeAbrasf, "//ListaMensagemRetornoLote/Codigo"> {
  // Keeps the return type that the ABRASF rule finds, and replaces only the second value with the
  // text of the tag Situacao in the same message.
  SituacaoDoLote ClassificarLote(TzunCustomNFSe& nfse, const TzunXPath& mensagem) override {
    return {TzunConsultarLote_ProxyNFSeAbrasf::ClassificarLote(nfse, mensagem).tipo_retorno,
            LerConteudoTag("Situacao", mensagem.ObterXml())};
  }
};

using TzunEnviarSincrono_ProxyNFSeSim =
    ComCodigoErroEm<TzunEnviarSincrono_ProxyNFSeAbrasf22, "//ListaMensagemRetorno/MensagemRetorno/Codigo">;

class TzunSIMCollection : public TzunAbrasf22Collection {
  // The base version is not called, so an alias that is left out here is not inherited from it.
  void RegistrarComandos() override {
    Adicionar<TzunConsultarLoteRpsAbrasf>("ConsultarLoteRPS");
    Adicionar<TzunCorrigeXmlAbrasf22>("CorrigirXml");
    Adicionar<TzunEnviarLoteRPSAbrasf21>("EnviarLoteRPS");
    Adicionar<TzunGerarXMLPorTX2_Abrasf22>("GerarXMLPorTX2");
    Adicionar<TzunCancelarNFSeSim>("CancelarNFSe");
    Adicionar<TzunRetornaChaveAbrasf>("RetornaChave");
    Adicionar<TzunConsultarNFSePorRpsAbrasf>("ConsultarNFSePorRPS");
    Adicionar<TzunConsultarNFSeSim>("ConsultarNFSeServicoPrestado");
    // Hosts know this alias with its double "n".
    Adicionar<TzunConsultarNFSeServicoTomado>("ConsultarNnfseServicoTomado");
    Adicionar<TzunExtractEscapedContentAbrasf22>("ExtractEscapedContent");
    Adicionar<TzunGerarRegisterXmlNFSeAbrasf22>("GerarRegisterXml");
    Adicionar<TzunAssinarXMLAbrasf22>("AssinarXML_ViaProxy");
    Adicionar<TzunConsultarLote_ProxyNFSeSim>("ConsultarLote_ViaProxy");
    Adicionar<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>("ConsultarNFSePorRPS_ViaProxy");
    Adicionar<TzunConsultarNota_ProxyNFSeAbrasf22>("ConsultarNota_ViaProxy");
    Adicionar<TzunEnviar_ProxyNFSeAbrasf22>("Enviar_ViaProxy");
    Adicionar<TzunEnviarSincrono_ProxyNFSeSim>("EnviarSincrono_ViaProxy");
    Adicionar<TzunGerarXMLPorTX2_ProxyNFSeAbrasf22>("GerarXMLPorTX2_ViaProxy");
    Adicionar<TzunRetornaStringQuebraDeLinhaAbrasf22>("RetornaStringQuebraDeLinha");
    Adicionar<TzunCancelarNota_ProxyNFSeAbrasf22>("CancelarNota_ViaProxy");
  }
};

// Nothing in the code refers to this object by name: constructing it is what ties "SIM" to the
// collection.
const RegistroDeColecao<TzunSIMCollection> registro{"SIM"};

}  // namespace
}  // namespace nfse
