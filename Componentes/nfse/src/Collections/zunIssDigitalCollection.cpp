// The provider "ISSDIGITAL": ABRASF 2.02 with a password and a secret phrase inside the issuer's identification.

#include "Collections/zunAbrasf22Collection.h"

namespace nfse {
namespace {

using platform::ReplaceAll;

constexpr TextoFixo kCodigoErro = "//ListaMensagemRetorno/Codigo";

template <class Base>
using ComParametrosDeSenha = ComParametros<Base, "Senha", "FraseSecreta", "Login">;

template <class Base>
class ChamadaComSenha : public ComSegredos<ComParametrosDeSenha<Base>, "FraseSecreta"> {
 protected:
  Fragmento MontarSenha(TzunCustomNFSe& nfse) { return nfse.PreencherTemplate("Senha.xml", this->Param("Senha")); }

  Fragmento MontarFrase(TzunCustomNFSe& nfse) {
    const std::string frase = this->Param("FraseSecreta");
    return nfse.PreencherTemplate("FraseSecreta.xml", frase.empty() ? this->Param("Login") : frase);
  }

  Fragmento PrestadorComSenha(TzunCustomNFSe& nfse) {
    if (nfse.CNPJ().empty()) return {};
    return SemInscricaoVazia(nfse.PreencherTemplate("Prestador.xml", MontarCnpjCpf(nfse, nfse.CNPJ()),
                                                    nfse.InscricaoMunicipal(), MontarSenha(nfse), MontarFrase(nfse)));
  }

  // The service encodes some capitals twice. These are what is left of them once the accents are gone.
  std::string TratarRespostaServidor(TzunCustomNFSe&, const std::string& resposta) override {
    const std::string texto = this->TratarAcentos(resposta, true);
    return ReplaceAll(ReplaceAll(ReplaceAll(texto, "A‡Aƒ", "ÇÃ"), "A“VAƒ", "ÓVÃ"), "\xC2\x81", "");
  }
};

class TzunEnviarLoteRPSIssDigital
    : public ChamadaComSenha<ComServicoSincrono<TzunEnviarLoteRPSAbrasf, "GerarNfse",
                                                "urn:uWebServiceIssDigitalIntf-IuWebServiceIssDigital#GerarNfse">> {
  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    const std::string lote = ReplaceAll(SemAssinaturas(xml), "</Prestador>",
                                        Preencher("%s%s</Prestador>", MontarSenha(nfse), MontarFrase(nfse)).Xml());
    const Fragmento fim = Preencher("<Producao>%s</Producao></InfDeclaracaoPrestacaoServico>",
                                    nfse.Ambiente() == akHomologacao ? "2" : "1");
    return CompactarXml(TratarAcentos(ReplaceAll(lote, "</InfDeclaracaoPrestacaoServico>", fim.Xml()), true));
  }
};

class TzunConsultarLoteRpsIssDigital : public ChamadaComSenha<TzunConsultarLoteRpsAbrasf22> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), PrestadorComSenha(nfse), Param("Protocolo"));
  }
};

class TzunConsultarNFSePorRpsIssDigital : public ChamadaComSenha<TzunConsultarNFSePorRpsAbrasf22> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), Param("NumeroRPS"), Param("SerieRPS"), Param("TipoRPS"),
                                  PrestadorComSenha(nfse));
  }
};

class TzunConsultarNFSeIssDigital : public ChamadaComSenha<TzunConsultarNFSeAbrasf22> {
  Fragmento MontarPrestador(TzunCustomNFSe& nfse) override { return PrestadorComSenha(nfse); }
};

// Test notes are numbered with a "T" in front.
class TzunCancelarNFSeIssDigital : public TzunCancelarNFSeAbrasf22 {
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override {
    std::string numero = Param("NumeroNFSe");
    if (nfse.Ambiente() == akHomologacao && !numero.starts_with('T')) numero.insert(0, 1, 'T');
    return nfse.PreencherTemplate("CancelarNfseEnvio.xml", numero, MontarCnpjCpf(nfse, nfse.CNPJ()),
                                  nfse.InscricaoMunicipal(), CodigoMunicipio(nfse), CodigoCancelamento());
  }
};

// The login is needed only in place of a missing phrase.
template <class Base>
class ProxyComSenha : public ComExtrasObrigatorios<Base, "Senha"> {
 protected:
  void PrepararComando(TzunCustomNFSe& nfse, TzunCollectionItem& comando) override {
    ComExtrasObrigatorios<Base, "Senha">::PrepararComando(nfse, comando);
    const std::string frase = this->Extra("FraseSecreta");
    comando.Parametros().DefinirValor("FraseSecreta", frase);
    if (frase.empty()) comando.Parametros().DefinirValor("Login", this->ExtraObrigatorio("Login"));
  }
};

using TzunEnviarSincrono_ProxyNFSeIssDigital = ProxyComSenha<ComCodigoErroEm<
    ComTemplate<ComParametrosDeSenha<TzunEnviarSincrono_ProxyNFSeAbrasf22>, "GerarNfse.xml">, kCodigoErro>>;

class TzunConsultarLote_ProxyNFSeIssDigital
    : public ProxyComSenha<ComCodigoErroEm<TzunConsultarLote_ProxyNFSeAbrasf22, kCodigoErro>> {
  SituacaoDoLote ClassificarLote(TzunCustomNFSe&, const TzunXPath& mensagem) override {
    if (mensagem.No(ComandoNumeroNfse())) return SituacaoDoLote::ComNotas();
    const std::string codigo = mensagem.Valor(ComandoCodigoErro());
    if (codigo.empty()) return {"undefined", "3"};
    if (codigo == "888") return SituacaoDoLote::Indefinida();
    return codigo == "999" ? SituacaoDoLote::EmProcessamento() : SituacaoDoLote::ComErros();
  }
};

class TzunIssDigitalCollection : public TzunAbrasf22Collection {
  void RegistrarComandos() override {
    TzunAbrasf22Collection::RegistrarComandos();
    Substituir<TzunEnviarLoteRPSIssDigital>("EnviarLoteRPS");
    Substituir<TzunConsultarLoteRpsIssDigital>("ConsultarLoteRPS");
    Substituir<TzunConsultarNFSePorRpsIssDigital>("ConsultarNFSePorRPS");
    Substituir<TzunConsultarNFSeIssDigital>("ConsultarNFSeServicoPrestado");
    // Its message does not name the issuer, and so has no place for the password.
    Substituir<Recusa<TzunConsultarNFSeServicoTomado>>("ConsultarNfseServicoTomado");
    Substituir<TzunCancelarNFSeIssDigital>("CancelarNFSe");
    Substituir<QuebraDeLinha<"|?|">>("RetornaStringQuebraDeLinha");
    Substituir<ProxyComSenha<TzunEnviar_ProxyNFSeAbrasf22>>("Enviar_ViaProxy");
    Substituir<TzunEnviarSincrono_ProxyNFSeIssDigital>("EnviarSincrono_ViaProxy");
    Substituir<TzunConsultarLote_ProxyNFSeIssDigital>("ConsultarLote_ViaProxy");
    Substituir<Recusa<TzunConsultarNota_ProxyNFSeAbrasf22>>("ConsultarNota_ViaProxy");
    Substituir<ProxyComSenha<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>>("ConsultarNFSePorRPS_ViaProxy");
  }
};

const RegistroDeColecao<TzunIssDigitalCollection> registro{"ISSDIGITAL"};

}  // namespace
}  // namespace nfse
