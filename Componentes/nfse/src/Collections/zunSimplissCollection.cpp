// The provider "SIMPLISS": CSM with a synchronous send. That request, GerarNovaNfseEnvio, holds one service and no RPS,
// and its answer, NovaNfse, holds only the note's identification and the link to its PDF.

#include "Collections/zunAbrasf22Collection.h"
#include "Collections/zunCSMCollection.h"

namespace nfse {
namespace {

// With no RPS to name it, the pointer file of such a request is named after its note.
ChaveRps ChaveDaNovaNfse(Node nota) {
  return {Valor(nota, ".//IdentificacaoPrestador/Cnpj"), "NFSe", Valor(nota, "IdentificacaoNfse/Numero")};
}

class TzunGerarXMLPorTX2_ProxyNFSeSimpliss : public ComLoteCSM<TzunGerarXMLPorTX2_ProxyNFSeAbrasf22> {
  std::string RealizarDelimitacaoLoteRps(const std::string& xml) override {
    if (!Ligado(Extra("EnvioSincrono"))) return ComLoteCSM::RealizarDelimitacaoLoteRps(xml);
    return Extra("Delimitador") + xml + Extra("Delimitador");
  }
};

class TzunCorrigeXmlSimpliss : public TzunCorrigeXmlCSM {
  std::string Corrigir(TzunCustomNFSe& nfse, const std::string& xml) override {
    if (!platform::Contains(xml, "GerarNovaNfseEnvio>")) return TzunCorrigeXmlCSM::Corrigir(nfse, xml);
    const NamespacesCSM namespaces(nfse);
    std::string pedido = platform::ReplaceFirst(xml, "<GerarNovaNfseEnvio xmlns=\"" + namespaces.esquema + "\">",
                                                "<sis:GerarNovaNfseEnvio  xmlns:sis=\"" + namespaces.servico + "\">");
    if (pedido != xml) pedido = platform::ReplaceFirst(pedido, "</GerarNovaNfseEnvio>", "</sis:GerarNovaNfseEnvio>");
    return namespaces.NoEsquema(namespaces.NoEsquema(pedido, "Prestador"), "InformacaoNfse");
  }
};

// A synchronous request comes with its credentials already.
class TzunEnviarLoteRPSSimpliss : public ComServicoSincrono<TzunEnviarLoteRPSCSM> {
  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    return Sincrono() ? xml : TzunEnviarLoteRPSCSM::TratarXmlEnvio(nfse, xml);
  }
  std::string ObterIdentificadorEnvio(const std::string& requisicao) override {
    return Sincrono() ? "" : TzunEnviarLoteRPSCSM::ObterIdentificadorEnvio(requisicao);
  }
  std::string ComandoNumeroNfse() override { return "//NovaNfse/IdentificacaoNfse/Numero"; }
  std::vector<std::string> ExtrairChavesRps(const std::string& mensagem) override {
    if (!Sincrono()) return TzunEnviarLoteRPSCSM::ExtrairChavesRps(mensagem);
    const TzunXPath retorno(EscaparEComercialSolto(ExtrairConteudoEscapado(Response())));
    return {platform::Join(ChaveDaNovaNfse(retorno.No("//NovaNfse")), "_")};
  }
};

class TzunEnviarSincrono_ProxyNFSeSimpliss : public ComParametros<TzunEnviarSincrono_ProxyNFSeAbrasf, "EnvioSincrono"> {
  std::string RetornaArquivoTemplate() override { return "GerarNovaNfseEnvio.xml"; }
  bool NotasComRps() const override { return false; }
  Fragmento MontarXmlLote(TzunCustomNFSe& nfse, const Fragmento& lote) override {
    const auto [login, senha] = LerLoginSenha(nfse, Param("Extras"));
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), lote, login, senha);
  }
};

class TzunGerarRegisterXmlNFSeSimpliss : public TzunGerarRegisterXmlNFSeAbrasf {
  using Base = TzunGerarRegisterXmlNFSeAbrasf;

  std::string ComandoNodeNfse() override { return "//NovaNfse | " + Base::ComandoNodeNfse(); }
  std::string ComandoNodeRps() override { return "//GerarNovaNfseEnvio | " + Base::ComandoNodeRps(); }
  std::string ComandoLocalizarNfse() override {
    return "self::NovaNfse[IdentificacaoNfse] | " + Base::ComandoLocalizarNfse();
  }
  std::string ComandoLocalizarRps() override { return "//GerarNovaNfseEnvio | " + Base::ComandoLocalizarRps(); }
  ChaveRps ChaveDaNfse(TzunCustomNFSe& nfse, Node nota) override {
    return nota.LocalName() == "NovaNfse" ? ChaveDaNovaNfse(nota) : Base::ChaveDaNfse(nfse, nota);
  }
  Node LocalizarRpsNoLog(const IndiceDeRps& log, const ChaveRps& chave) override {
    const bool sincrono = log.Todos().size() == 1 && log.Todos().front().LocalName() == "GerarNovaNfseEnvio";
    return sincrono ? log.Todos().front() : Base::LocalizarRpsNoLog(log, chave);
  }
};

class TzunSimplissCollection : public TzunCSMCollection {
  void RegistrarComandos() override {
    TzunCSMCollection::RegistrarComandos();
    Substituir<TzunGerarXMLPorTX2_ProxyNFSeSimpliss>("GerarXMLPorTX2");
    Substituir<TzunEnviarLoteRPSSimpliss>("EnviarLoteRPS");
    Substituir<TzunEnviarLoteRPSSimpliss>("RetornaNomeArquivoTemplate");
    Substituir<TzunCorrigeXmlSimpliss>("CorrigirXml");
    Substituir<TzunGerarRegisterXmlNFSeSimpliss>("GerarRegisterXml");
    Substituir<TzunGerarXMLPorTX2_ProxyNFSeAbrasf22>("GerarXMLPorTX2_ViaProxy");
    Substituir<TzunEnviarSincrono_ProxyNFSeSimpliss>("EnviarSincrono_ViaProxy");
  }
};

const RegistroDeColecao<TzunSimplissCollection> registro{"SIMPLISS"};

}  // namespace
}  // namespace nfse
