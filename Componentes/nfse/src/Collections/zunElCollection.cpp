// The provider "El": a batch of its own that travels escaped beside the issuer's password, and unsigned requests of
// plain values. It has no test server.
#include "Collections/zunAbrasf22Collection.h"

namespace nfse {
namespace {

class TzunGerarXMLPorTX2_El : public TzunGerarXMLPorTX2_Abrasf22 {
  std::string RetornaSecaoConfiguracao() override { return "ENVIAR"; }
};

class TzunEnviarLoteRPSEl : public ComProtocoloEm<TzunEnviarLoteRPSAbrasf22, "//numeroProtocolo"> {
  std::string ComandoRpsEnviados() override { return "//ListaRps/Rps"; }

  std::string ChaveDoRps(Node rps) override {
    const Node documento = rps.Parent().Parent().Child("IdentificacaoPrestador").Child("CpfCnpj");
    return ValorDoDocumento(documento) + "_" + ValorDaChave(rps.Child("IdentificacaoRps"), "Numero");
  }
};

template <class Base>
class PorNumeroDoProtocolo : public ComIdentificador<Base, "//numeroProtocolo"> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate(this->RetornaArquivoTemplate(), nfse.CNPJ(), this->Param("Protocolo"));
  }
};

class TzunConsultarNFSePorRpsEl : public ComIdentificador<TzunConsultarNFSePorRpsAbrasf22, "//identificacaoRps"> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), Param("NumeroRPS"), nfse.CNPJ());
  }
};

class TzunConsultarNFSeEl : public TzunConsultarNFSeAbrasf22 {
  std::string ComandoNumeroNfse() override { return "//numeroNfse"; }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const Filtros filtros = MontarFiltros(nfse, Param("NumeroNFSe"));
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), nfse.CNPJ(), filtros.numero, filtros.periodo,
                                  filtros.tomador, filtros.intermediario);
  }
  Fragmento MontarTomador(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate("Tomador.xml", Param("TomadorCPFCNPJ"));
  }
  Fragmento MontarIntermediarioServico(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate("IntermediarioServico.xml", Param("IntermediarioCPFCNPJ"));
  }
};

class TzunCancelarNFSeEl : public TzunCancelarNFSeAbrasf22 {
  std::string ComandoIdentificadorCancelamento() override { return "//numeroNfse"; }
  void VerificarParametros(TzunCustomNFSe&) override { ParamObrigatorio("NumeroNFSe"); }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), nfse.CNPJ(), Param("NumeroNFSe"));
  }
};

class TzunEnviar_ProxyNFSeEl : public SoEmProducao<ComProtocoloEm<TzunEnviar_ProxyNFSeAbrasf22, "//numeroProtocolo">> {
  Fragmento MontarXmlLote(TzunCustomNFSe& nfse, const Fragmento& lote) override {
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), nfse.CNPJ(), ExtraObrigatorio("Senha"), lote);
  }
};

// A record's <Rps> is the RPS's own element, and its <Nfse> holds the note's values directly.
class TzunGerarRegisterXmlNFSeEl : public TzunGerarRegisterXmlNFSeAbrasf22 {
  std::string ComandoNodeRps() override { return "//Rps"; }
  std::string ComandoNodeNfse() override { return "//*[self::notasFiscais or self::nfeRpsNotaFiscal]"; }
  std::string ComandoLocalizarRps() override { return "//ListaRps/Rps"; }
  std::string ComandoLocalizarNfse() override { return "*"; }

  ChaveRps ChaveDoRps(Node rps) override { return LerCampos(rps, {"/IdentificacaoRps/Numero"}); }
  ChaveRps ChaveDaNfse(TzunCustomNFSe&, Node nota) override { return LerCampos(nota, {"/rpsNumero"}); }
  ChaveRps ChaveDoPonteiro(TzunCustomNFSe& nfse, Node nota) override {
    return {nfse.CNPJ(), ChaveDaNfse(nfse, nota).front()};
  }

  void AdicionarRps(std::string& registro, TzunCustomNFSe& nfse, Node nota, const std::string& rps_log_envio) override {
    const std::string rps = ObterXmlRpsEnviado(nfse, nota, rps_log_envio);
    registro += rps.empty() ? EmElemento("Rps", "") : rps;
  }
};

class TzunElCollection : public TzunAbrasf22Collection {
  TamanhosDaNota Tamanhos() const override { return {.codigo_verificacao = 32}; }
  void RegistrarComandos() override {
    TzunAbrasf22Collection::RegistrarComandos();
    Substituir<TzunGerarXMLPorTX2_El>("GerarXMLPorTX2");
    Substituir<TzunEnviarLoteRPSEl>("EnviarLoteRPS");
    Adicionar<PorNumeroDoProtocolo<TzunConsultarSituacaoLoteRpsAbrasf>>("ConsultarSituacaoLoteRPS");
    Substituir<PorNumeroDoProtocolo<TzunConsultarLoteRpsAbrasf22>>("ConsultarLoteRPS");
    Substituir<TzunConsultarNFSePorRpsEl>("ConsultarNFSePorRPS");
    Substituir<TzunConsultarNFSeEl>("ConsultarNFSeServicoPrestado");
    Substituir<Recusa<TzunConsultarNFSeServicoTomado>>("ConsultarNfseServicoTomado");
    Substituir<TzunCancelarNFSeEl>("CancelarNFSe");
    Substituir<TzunGerarRegisterXmlNFSeEl>("GerarRegisterXml");
    Substituir<TzunEnviar_ProxyNFSeEl>("Enviar_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf22, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
  }
};

const RegistroDeColecao<TzunElCollection> registro{"El"};

}  // namespace
}  // namespace nfse
