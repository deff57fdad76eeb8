// The provider "BeloHorizonte": ABRASF 1.0 whose envelope names the operation, with a synchronous service that takes
// the same LoteRps under another root.

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

constexpr std::string_view kAssincrono = "EnviarLoteRpsEnvio";
constexpr std::string_view kSincrono = "GerarNfseEnvio";

// The root that the generated LoteRps goes into.
std::string_view EscolherServico(const std::string& nome) {
  if (nome.empty() || platform::EqualsIgnoreCase(nome, kAssincrono)) return kAssincrono;
  if (platform::EqualsIgnoreCase(nome, kSincrono)) return kSincrono;
  throw EzunNFSeCollectionException("NomeServico \"{} é inválido.", nome);
}

std::string MontarServico(TzunCustomNFSe& nfse, std::string_view servico, const std::string& lote) {
  return nfse.PreencherTemplate(std::string(servico) + ".xml", Fragmento(lote));
}

class TzunGerarXMLPorTX2BeloHorizonte : public TzunGerarXMLPorTX2_Abrasf {
  void RegisterParams() override {
    TzunGerarXMLPorTX2_Abrasf::RegisterParams();
    Parametros().Registrar("NomeServico", kAssincrono);
  }
  std::string TratarXmlGerado(TzunCustomNFSe& nfse, const std::string& xml) override {
    return CompactarXml(MontarServico(nfse, EscolherServico(Param("NomeServico")),
                                      TzunGerarXMLPorTX2_Abrasf::TratarXmlGerado(nfse, xml)));
  }
};

class TzunGerarXMLPorTX2_ProxyNFSeBeloHorizonte : public TzunGerarXMLPorTX2_ProxyNFSeAbrasf {
  std::string TratarXmlGerado(TzunCustomNFSe& nfse, const std::string& xml) override {
    // The host's window asks for the synchronous form by "EnvioSincrono" alone.
    const std::string nome = ExtraOu("NomeServico", Ligado(Extra("EnvioSincrono")) ? kSincrono : kAssincrono);
    const std::string lote = platform::ReplaceFirst(xml, " xmlns=\"http://www.abrasf.org.br/nfse.xsd\"", "");
    return TzunGerarXMLPorTX2_ProxyNFSeAbrasf::TratarXmlGerado(nfse, MontarServico(nfse, EscolherServico(nome), lote));
  }
};

template <class Base, TextoFixo kElemento>
class ChamadaBeloHorizonte : public Base {
  std::string MontarEnvelopeSoap(TzunCustomNFSe& nfse, const std::string& corpo) override {
    const std::string_view elemento = kElemento;
    return nfse.PreencherTemplate("envelope_soap.xml", elemento, Fragmento(corpo), elemento);
  }
};

class TzunGerarNFSeBeloHorizonte : public ChamadaBeloHorizonte<TzunEnviarLoteRPSAbrasf, "GerarNfseRequest"> {
  Operacao OperationKind() override { return Operacao::kPropria; }
  std::string RetornaNomeServico() override { return "GerarNfse"; }
  std::string RetornaPrefixoLog() override { return "gerar_nfse_"; }
};

class TzunConsultarNFSeBeloHorizonte : public ChamadaBeloHorizonte<TzunConsultarNFSeAbrasf, "ConsultarNfseRequest"> {
  Fragmento Documento(TzunCustomNFSe& nfse, std::string_view parametro) {
    return MontarCnpjCpf(nfse, ManterCaracteres(Param(parametro), "0123456789"));
  }
  Fragmento MontarTomador(TzunCustomNFSe& nfse) override {
    return SemInscricaoVazia(
        nfse.PreencherTemplate("Tomador.xml", Documento(nfse, "TomadorCPFCNPJ"), Param("TomadorIM")));
  }
  Fragmento MontarIntermediarioServico(TzunCustomNFSe& nfse) override {
    return SemInscricaoVazia(nfse.PreencherTemplate("IntermediarioServico.xml", Param("IntermediarioRazaoSocial"),
                                                    Documento(nfse, "IntermediarioCPFCNPJ"), Param("IntermediarioIM")));
  }
};

// Passes the batch on as it is, unless it was made for the other kind of send.
template <class Base, TextoFixo kRaizDoOutroEnvio, TextoFixo kMensagem>
class EnvioBeloHorizonte : public Base {
  std::string PrepararXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    if (nfse.ValidarEsquemaAntesEnvio()) {
      nfse.ValidarXmlArquivoXsd(xml, nfse.LocalizarArquivo("nfse.xsd", TipoArquivo::kEsquema));
    }
    if (LerValorXPath(xml, kRaizDoOutroEnvio)) throw EzunNFSeXmlInvalidoServico(std::string(kMensagem));
    return xml;
  }
};

using TzunEnviar_ProxyNFSeBeloHorizonte =
    EnvioBeloHorizonte<TzunEnviar_ProxyNFSeAbrasf, "//GerarNfseEnvio",
                       "Xml inválido para o Serviço EnviarLoteRpsEnvio.Para este xml, utilizar o envio Síncrono.">;

class TzunEnviarSincrono_ProxyNFSeBeloHorizonte
    : public EnvioBeloHorizonte<
          TzunEnviarSincrono_ProxyNFSeAbrasf, "//EnviarLoteRpsEnvio",
          "Xml inválido para o Serviço GerarNfseEnvio.Para este xml, utilizar o envio Assíncrono."> {
  std::string RetornaNomeComando() override { return "GerarNfse"; }
};

class TzunBeloHorizonteCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<TzunGerarXMLPorTX2BeloHorizonte>("GerarXMLPorTX2");
    Substituir<TzunAssinar_ProxyNFSe_Kelvarn>("AssinarXML");
    Substituir<ChamadaBeloHorizonte<TzunEnviarLoteRPSAbrasf, "RecepcionarLoteRpsRequest">>("EnviarLoteRPS");
    Substituir<ChamadaBeloHorizonte<TzunConsultarSituacaoLoteRpsAbrasf, "ConsultarSituacaoLoteRpsRequest">>(
        "ConsultarSituacaoLoteRPS");
    Substituir<ChamadaBeloHorizonte<TzunConsultarLoteRpsAbrasf, "ConsultarLoteRpsRequest">>("ConsultarLoteRPS");
    Substituir<ChamadaBeloHorizonte<TzunConsultarNFSePorRpsAbrasf, "ConsultarNfsePorRpsRequest">>(
        "ConsultarNFSePorRPS");
    Substituir<TzunConsultarNFSeBeloHorizonte>("ConsultarNFSe");
    Substituir<ChamadaBeloHorizonte<TzunCancelarNFSeAbrasf, "CancelarNfseRequest">>("CancelarNFSe");
    Substituir<ChaveComposta<>>("RetornaChave");
    Substituir<QuebraDeLinha<"|">>("RetornaStringQuebraDeLinha");
    Substituir<TzunGerarXMLPorTX2_ProxyNFSeBeloHorizonte>("GerarXMLPorTX2_ViaProxy");
    Substituir<TzunAssinar_ProxyNFSe_Kelvarn>("AssinarXML_ViaProxy");
    Substituir<TzunEnviar_ProxyNFSeBeloHorizonte>("Enviar_ViaProxy");
    Substituir<TzunEnviarSincrono_ProxyNFSeBeloHorizonte>("EnviarSincrono_ViaProxy");
    Substituir<ComCodigoNaChave<ComIbgeDaCidade<TzunCancelarNota_ProxyNFSeAbrasf>, "2">>("CancelarNota_ViaProxy");
    Adicionar<TzunGerarNFSeBeloHorizonte>("GerarNfse");
    Adicionar<ChaveNoMunicipio<"3106200", "2">>("ChaveDeCancelamento");
  }
};

const RegistroDeColecao<TzunBeloHorizonteCollection> registro{"BeloHorizonte"};

}  // namespace
}  // namespace nfse
