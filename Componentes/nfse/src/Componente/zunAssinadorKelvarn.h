// The bridge to the signer Olmarc, and the two commands that sign a batch through it.
//
// Unlike template signing, nothing in the XML says what to sign: the caller names the kind of element and its Id.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Base/Preencher.h"
#include "Base/zunNFSeXmlUtils.h"
#include "Componente/Comandos/zunCollectionItem.h"

namespace nfse {

enum class Elemento {
  kRps = 0,
  kInfRps,
  kLoteRps,
  kInfDeclaracaoPrestacaoServico,
  kOMesmo,  // The element of the signing before.
  kInfPedidoCancelamento,
  kInfRpsComplementar,
  kDadosComplementares,
  kConsultarSituacaoLoteRpsEnvio,
  kConsultarLoteRpsEnvio,
  kConsultarNfseRpsEnvio,
  kConsultarNfseEnvio,
  kCancelarNfseEnvio,
  kPedidoEnvioLoteRPS,
  kPedidoConsultaNFe,
  kPedidoConsultaNFePeriodo,
  kPedidoConsultaLote,
  kPedidoInformacoesLote,
  kPedidoCancelamentoNFe,
  kPedidoConsultaCNPJ,
  kEsEnviarLoteRpsEnvio,
  kEsConsultarNfseEnvio,
  kEsConsultarLoteRpsEnvio,
  kEsConsultarNfsePorRpsEnvio,
  kEsCancelarNfseEnvio,
  kEsConsultarSituacaoLoteRpsEnvio,
  kWsSecurity,
  kEnviarLoteRpsEnvio,
  kCancelarNfse,
};

// Signs with the component's certificate. The signer's two options change nothing, so callers need not set them.
class TzunKelvarn {
 public:
  // Takes IdTag and RemoverAcentos from the component's settings.
  explicit TzunKelvarn(TzunCustomNFSe& nfse, Elemento elemento = Elemento::kLoteRps);

  Elemento TipoElemento;
  std::string IdTag;
  bool RemoverAcentos;
  int ModoA = 0;
  int ModoB = 0;
  std::string XPathInfRps = "//InfRps";
  std::string XPathIdentificacaoRps = ".//IdentificacaoRps";  // From the RPS's element.

  // The XML, after accent handling, with the element of that Id signed; "" or "vazio" signs the whole document.
  std::string Assinar(const std::string& xml, const std::string& id);
  // Signs a parsed document in place, once for each Id.
  void Assinar(TzunXPath& documento, const std::vector<std::string>& ids);

  // The elements of a batch that are its RPS; none for another message.
  std::vector<Node> ListarRps(const TzunXPath& lote) const;
  // Gives each RPS the values of its identification, joined by "_", as its Id. Throws EzunNFSeSignatureException for an
  // RPS without one.
  void GerarIdsRps(const TzunXPath& lote) const;

 private:
  TzunCustomNFSe& nfse_;
  std::string_view nome_elemento_;
};

// One signing straight through Olmarc, of an element that Elemento may not list. Accents stay as they are.
Fragmento AssinarComOlmarc(TzunCustomNFSe& nfse, const std::string& xml, std::string_view elemento,
                           const std::string& id);

// "AssinarXML": builds the batch of "NumeroLote" around the ListaRps in "XML", and signs it. Failures are
// EzunNFSeSignatureException.
class TzunAssinarXML : public TzunXMLItem {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  void RegisterParams() override { Registrar({"XML", "NumeroLote"}); }

  virtual void ConfigurarAssinador(TzunKelvarn&, TzunCustomNFSe&) {}
  virtual Elemento TipoElementoRps() { return Elemento::kInfRps; }
  virtual Elemento TipoElementoLote() { return Elemento::kLoteRps; }
  // Selects the RPS's Ids; empty for the component's default.
  virtual std::string ComandoIdRps() { return {}; }

  // Corrects the XML, then runs the two steps below as GerarAssinaturaRps and GerarAssinaturaXml ask.
  virtual void AssinarRpsELote(std::string& xml, TzunCustomNFSe& nfse);
  virtual void AssinarRps(TzunKelvarn& assinador, TzunXPath& lote, TzunCustomNFSe& nfse);
  virtual void AssinarLote(TzunKelvarn& assinador, TzunXPath& lote, TzunCustomNFSe& nfse);
};

// "AssinarXML_ViaProxy": signs an "XML" that is a batch already.
class TzunAssinar_ProxyNFSe_Kelvarn : public TzunAssinarXML {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  void RegisterParams() override { Registrar({"XML", "Extras"}); }
};

}  // namespace nfse
