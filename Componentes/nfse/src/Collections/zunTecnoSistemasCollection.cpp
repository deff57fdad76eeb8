// The provider "TecnoSistemas": ABRASF 2.x with each declaration inside tcDeclaracaoPrestacaoServico, Ids of a form of
// its own, no signature on the batch, and the company's name in the consultations.

#include <utility>

#include "Collections/zunAbrasf22Collection.h"

namespace nfse {
namespace {

Fragmento MontarPrestadorTecnoSistemas(TzunCustomNFSe& nfse, const std::string& razao_social) {
  return nfse.PreencherTemplate("Prestador.xml", MontarCnpjCpf(nfse, nfse.CNPJ()), razao_social,
                                nfse.InscricaoMunicipal());
}

template <class Base>
class ComRazaoSocial : public ComExtras<Base> {
 protected:
  void VerificarParametros(TzunCustomNFSe& nfse) override {
    Base::VerificarParametros(nfse);
    ExigirRazaoSocialExtras();
  }
  std::string ExigirRazaoSocialExtras() {
    // The ";" of an "&amp;" in the name does not end it.
    const std::string extras = platform::ReplaceAll(this->Param("Extras"), "&amp;", "&");
    std::string razao_social = LerExtra(extras, "RazaoSocial");
    if (razao_social.empty()) {
      throw EzunNFSeCollectionException("Parâmetros Extras para Consulta: RazaoSocial=Razao Social Prestador");
    }
    return razao_social;
  }
};

class TzunConsultarLoteRpsTecnoSistemas : public ComRazaoSocial<TzunConsultarLoteRpsAbrasf22> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate(RetornaArquivoTemplate(),
                                  MontarPrestadorTecnoSistemas(nfse, ExigirRazaoSocialExtras()), Param("Protocolo"));
  }
};

// Asks for a range of one number.
class TzunConsultarNFSeTecnoSistemas : public ComRazaoSocial<TzunConsultarNFSeAbrasf22> {
  std::string ComandoNumeroNfse() override { return "//NumeroNfseInicial"; }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const std::string numero = Param("NumeroNFSe");
    return nfse.PreencherTemplate(
        RetornaArquivoTemplate(),
        nfse.CNPJ().empty() ? Fragmento() : MontarPrestadorTecnoSistemas(nfse, ExigirRazaoSocialExtras()),
        numero.empty() ? Fragmento() : nfse.PreencherTemplate("NumeroNfse.xml", numero, numero), "0");
  }
};

// The installed templates of the issuer and of the number are those of the range, which this request has no place for.
class TzunConsultarNFSeServicoTomadoTecnoSistemas
    : public ComSoapAction<TzunConsultarNFSeServicoTomado, "mConsultaNFSeServicosTomadosIntermediados"> {
  Fragmento MontarPrestador(TzunCustomNFSe&) override { return {}; }
  Fragmento MontarNumeroNfse(TzunCustomNFSe&, const std::string& numero) override {
    return Preencher("<NumeroNfse>%s</NumeroNfse>", numero);
  }
};

class TzunCancelarNFSeTecnoSistemas : public TzunCancelarNFSeAbrasf22 {
  std::string CodigoMunicipio(TzunCustomNFSe& nfse) override { return CodigoIBGECidade(nfse); }
};

class TzunGerarRegisterXmlNFSeTecnoSistemas : public TzunGerarRegisterXmlNFSeAbrasf22 {
  std::string ComandoNodeRps() override { return "//Rps[tcDeclaracaoPrestacaoServico]"; }
};

// Keeps IdRpsAutomatico off for as long as it lives.
class SemIdsAutomaticos {
 public:
  explicit SemIdsAutomaticos(TConfiguracoesWebService& servico)
      : servico_(servico), anterior_(std::exchange(servico.IdRpsAutomatico, false)) {}
  ~SemIdsAutomaticos() { servico_.IdRpsAutomatico = anterior_; }
  SemIdsAutomaticos(const SemIdsAutomaticos&) = delete;
  SemIdsAutomaticos& operator=(const SemIdsAutomaticos&) = delete;

 private:
  TConfiguracoesWebService& servico_;
  bool anterior_;
};

class TzunAssinarXMLTecnoSistemas : public TzunAssinarXMLAbrasf22 {
  void AssinarRpsELote(std::string& xml, TzunCustomNFSe& nfse) override {
    TzunKelvarn assinador(nfse, TipoElementoRps());
    ConfigurarAssinador(assinador, nfse);
    TzunXPath lote(TratarAcentos(nfse.CorrigirXml(xml), assinador.RemoverAcentos));
    const std::string cnpj = ComZeros(nfse.CNPJ(), 14);

    if (const Node elemento = lote.No("//LoteRps[not(@Id | @id)]")) {
      const std::string ano = platform::Left(lote.Valor("//DataEmissao"), 4);
      elemento.SetAttribute(assinador.IdTag, "1" + ano + cnpj + ComZeros(lote.Valor("//NumeroLote"), 16));
    }
    if (nfse.ConfiguracoesWebService().GerarAssinaturaRps) {
      for (const Node rps : assinador.ListarRps(lote)) {
        rps.SetAttribute(assinador.IdTag, "1" + cnpj + ComZeros(Valor(rps, ".//IdentificacaoRps/Numero"), 16));
      }
      // The Ids just given must not be derived again; the setting is the host's once this signing ends.
      const SemIdsAutomaticos sem_ids(nfse.ConfiguracoesWebService());
      AssinarRps(assinador, lote, nfse);
    }
    xml = lote.ObterXml();
  }
};

class TzunTecnoSistemasCollection : public TzunAbrasf22Collection {
  void RegistrarComandos() override {
    TzunAbrasf22Collection::RegistrarComandos();
    Substituir<TzunConsultarLoteRpsTecnoSistemas>("ConsultarLoteRPS");
    Substituir<TzunConsultarNFSeTecnoSistemas>("ConsultarNFSeServicoPrestado");
    Substituir<TzunConsultarNFSeServicoTomadoTecnoSistemas>("ConsultarNfseServicoTomado");
    Substituir<TzunCancelarNFSeTecnoSistemas>("CancelarNFSe");
    Substituir<TzunGerarRegisterXmlNFSeTecnoSistemas>("GerarRegisterXml");
    Substituir<TzunAssinarXMLTecnoSistemas>("AssinarXML_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf22, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
  }
};

const RegistroDeColecao<TzunTecnoSistemasCollection> registro{"TecnoSistemas"};

}  // namespace
}  // namespace nfse
