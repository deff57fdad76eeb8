// What the DSF and São Paulo models share. In both, a batch holds RPS elements that are known by the issuer's municipal
// registration; each carries, in Assinatura, the digest or signature of a fixed-width text of its key fields; and an
// answer's header says whether the request had Sucesso.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Collections/zunAbrasfCollection.h"
#include "platform/xml/document.h"

namespace nfse {

// ---- The pieces of a signature text

// yyyyMMdd. Throws as ConverterXsdDateTime() does.
std::string DataCompacta(std::string_view data);
// An amount written as 100, 100.5, 100,50 or 1.234,56, rounded to the cent; an empty one is 0. Throws
// std::invalid_argument.
int64_t EmCentavos(std::string_view valor);

// The trimmed text of the first element of that name below the node; empty without one.
std::string ValorDe(Node no, std::string_view elemento);

// Gives forty zeros to each RPS without an Assinatura, so that the element is there for the signing to fill.
void ReservarAssinaturas(TzunNFSeDataSet& dados);

// ---- Commands

// The number of a batch whose header says Sucesso.
inline std::string ComandoLoteAceito() {
  return std::string("//Sucesso[") + platform::xml::kXPathTrue + "]/..//NumeroLote";
}

// A send that is a service of its own, and leaves a pointer file for each RPS of an accepted batch.
class TzunEnviarRpsComAssinatura : public TzunEnviarLoteRPSAbrasf {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  Operacao OperationKind() override { return Operacao::kPropria; }
  bool LoteAceito(const TzunXPath& retorno) override { return !retorno.Valor(ComandoLoteAceito()).empty(); }
  std::string ComandoRpsEnviados() override { return "//RPS"; }
  std::string ChaveDoRps(Node rps) override;

  // Whether this run goes to the service that only checks a batch. Here: in homologation.
  virtual bool EnvioDeTeste() const { return ambiente_ == akHomologacao; }
  // The issuer's registration, as it opens a pointer file's name.
  virtual std::string InscricaoNaChave(Node rps) = 0;

 private:
  TAmbienteKind ambiente_ = akProducao;
};

// A batch consultation whose outcome is the header's Sucesso.
class TzunConsultarLotePorSucesso : public TzunConsultarLote_ProxyNFSeAbrasf {
 protected:
  std::string RetornaNomeComando() override { return "ConsultaLote"; }
  std::string ComandoNumeroNfse() override {
    return std::string("//Cabecalho/Sucesso[") + platform::xml::kXPathTrue + "]";
  }
  std::string ComandoCodigoErro() override {
    return std::string("//Cabecalho/Sucesso[") + platform::xml::kXPathFalse + "]";
  }
};

// "GerarRegisterXml"
class TzunGerarRegisterXmlRpsComAssinatura : public ComEmitente<TzunGerarRegisterXmlNFSeAbrasf> {
 protected:
  std::string ComandoNodeRps() override { return "//RPS"; }
  std::string ComandoLocalizarRps() override { return ComandoNodeRps(); }
  std::string ComandoLocalizarNfse() override { return "."; }

  // ValorDe() of an element that the note must have. Throws EzunNFSeImpressaoException.
  static std::string ValorDaNota(Node nota, std::string_view elemento);
};

}  // namespace nfse
