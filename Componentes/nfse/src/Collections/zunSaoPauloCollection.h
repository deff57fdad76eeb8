// The provider "SaoPaulo", and the classes that its variant, Blumenau, changes.
//
// Each request is a Pedido document, signed as a whole, which travels as text inside the operation's template.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Collections/RpsComAssinatura.h"

namespace nfse {

// "GerarAssinaturaAdicional": the signature that goes into an RPS's Assinatura. Throws EzunNFSeCollectionException for
// a value that the model does not know.
class TzunGerarAssinaturaAdicionalSaoPaulo : public TzunCollectionItem {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  void RegisterParams() override;
  virtual std::string MontarTextoAssinatura();
  virtual std::vector<std::string_view> CodigosDeTributacao() {
    return {"T", "F", "A", "B", "M", "N", "X", "V", "P", "C"};
  }

 private:
  std::string FormatarValorAssinatura(std::string_view parametro, size_t largura);
  std::string FormatarCentavos(std::string_view parametro);
  std::string ValidarCodigoAssinatura(std::string_view parametro, const std::vector<std::string_view>& codigos);
};

// "EnvioLoteRPS": sends the signed batch "XML".
class TzunEnvioLoteRPSSaoPaulo : public TzunEnviarRpsComAssinatura {
 protected:
  std::string RetornaNomeServico() override { return EnvioDeTeste() ? "testeenvio" : "envioLoteRPS"; }
  std::string RetornaSoapActionName() override { return RetornaNomeServico(); }
  std::string RetornaPrefixoLog() override { return EnvioDeTeste() ? "teste_envio_lote_rps_" : "envio_lote_rps_"; }
  std::vector<std::string> ComandosIdentificador() override { return {}; }
  std::string MontarXMLEnvio(TzunCustomNFSe& nfse) override;
  std::string InscricaoNaChave(Node rps) override;
};

class TzunTesteEnvioLoteRPSSaoPaulo : public TzunEnvioLoteRPSSaoPaulo {
 protected:
  bool EnvioDeTeste() const override { return true; }
};

// A consultation or a cancellation.
class TzunBaseSaoPauloItem : public TzunSOAPItem {
 protected:
  struct Servico {
    const char* nome;  // Also its SOAP action and the key of its address.
    const char* prefixo_log;
    const char* arquivo_requisicao;
    Elemento pedido;
  };

  virtual Servico Descrever() const = 0;
  // The Pedido document, not yet signed.
  virtual Fragmento MontarPedido(TzunCustomNFSe& nfse) = 0;

 private:
  Operacao OperationKind() override { return Operacao::kPropria; }
  std::string RetornaNomeServico() override { return Descrever().nome; }
  std::string RetornaSoapActionName() override { return Descrever().nome; }
  std::string RetornaPrefixoLog() override { return Descrever().prefixo_log; }
  std::string MontarXMLEnvio(TzunCustomNFSe& nfse) override;
};

class TzunConsultaNFeSaoPaulo : public TzunBaseSaoPauloItem {
  void RegisterParams() override { Registrar({"XML", "NumeroNFe", "NumeroRPS", "SerieRPS"}); }
  Servico Descrever() const override {
    return {"consultaNFe", "consulta_nfe_", "ConsultaNFeRequest.xml", Elemento::kPedidoConsultaNFe};
  }
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override;
};

class TzunConsultaNFeRecebidasSaoPaulo : public TzunBaseSaoPauloItem {
 protected:
  Fragmento MontarPedidoDoPeriodo(TzunCustomNFSe& nfse, const std::string& documento, const std::string& inscricao);

 private:
  void RegisterParams() override {
    Registrar({"XML", "CPFCNPJTomador", "InscricaoTomador", "DtInicio", "DtFim", "NumeroPagina"});
  }
  Servico Descrever() const override {
    return {"consultaNFeRecebidas", "consulta_nfe_recebidas_", "ConsultaNFeRecebidasRequest.xml",
            Elemento::kPedidoConsultaNFePeriodo};
  }
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override;
};

class TzunConsultaNFeEmitidasSaoPaulo : public TzunConsultaNFeRecebidasSaoPaulo {
  void RegisterParams() override {
    Registrar({"XML", "CNPJEmissor", "InscricaoPrestador", "DtInicio", "DtFim", "NumeroPagina"});
  }
  Servico Descrever() const override {
    return {"consultaNFeEmitidas", "consulta_nfe_emitidas_", "ConsultaNFeEmitidasRequest.xml",
            Elemento::kPedidoConsultaNFePeriodo};
  }
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override;
};

class TzunConsultaLoteSaoPaulo : public TzunBaseSaoPauloItem {
  void RegisterParams() override { Registrar({"XML", "NumeroLote"}); }
  Servico Descrever() const override {
    return {"consultaLote", "consulta_lote_", "ConsultaLoteRequest.xml", Elemento::kPedidoConsultaLote};
  }
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override;
};

class TzunConsultaInformacoesLoteSaoPaulo : public TzunBaseSaoPauloItem {
  void RegisterParams() override { Registrar({"XML", "NumeroLote"}); }
  Servico Descrever() const override {
    return {"consultaInformacoesLote", "consulta_informacoes_lote_", "ConsultaInformacoesLoteRequest.xml",
            Elemento::kPedidoInformacoesLote};
  }
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override;
};

class TzunCancelamentoNFeSaoPaulo : public TzunBaseSaoPauloItem {
  void RegisterParams() override { Registrar({"XML", "NumeroNFe"}); }
  Servico Descrever() const override {
    return {"cancelamentoNFe", "cancelamento_nfe_", "CancelamentoNfeRequest.xml", Elemento::kPedidoCancelamentoNFe};
  }
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override;
};

class TzunConsultaCNPJSaoPaulo : public TzunBaseSaoPauloItem {
  void RegisterParams() override { Registrar({"XML", "CNPJContribuinte"}); }
  Servico Descrever() const override {
    return {"consultaCNPJ", "consulta_cnpj_", "ConsultaCNPJRequest.xml", Elemento::kPedidoConsultaCNPJ};
  }
  Fragmento MontarPedido(TzunCustomNFSe& nfse) override;
};

// "Enviar_ViaProxy" of the model, for a service whose accepted batches always have a number.
class TzunEnviar_ProxyNFSeModeloSaoPaulo : public SemPreparo<TzunEnviar_ProxyNFSeAbrasf> {
  std::string RetornaNomeComando() override { return "EnvioLoteRPS"; }
  std::string ComandoProtocolo() override { return ComandoLoteAceito(); }
};

class TzunGerarRegisterXmlNFSeSaoPaulo : public TzunGerarRegisterXmlRpsComAssinatura {
  std::string ComandoNodeNfse() override { return "//NFe"; }
  ChaveRps ChaveDaNfse(TzunCustomNFSe& nfse, Node nota) override;
  ChaveRps ChaveDoRps(Node rps) override;
};

class TzunSaoPauloCollection : public TzunNFSeCollection {
 protected:
  // A note's number and the batch's, which stands for the protocol, are tpNumero: twelve digits at most.
  TamanhosDaNota Tamanhos() const override { return {.numero = 12, .codigo_verificacao = 8, .protocolo = 12}; }

  void RegistrarComandos() override;

  // The consultations and the cancellation, each changed by `Variante`.
  template <template <class> class Variante>
  void RegistrarPedidos() {
    Substituir<Variante<TzunConsultaNFeSaoPaulo>>("ConsultaNFe");
    Substituir<Variante<TzunConsultaNFeRecebidasSaoPaulo>>("ConsultaNFeRecebidas");
    Substituir<Variante<TzunConsultaNFeEmitidasSaoPaulo>>("ConsultaNFeEmitidas");
    Substituir<Variante<TzunConsultaLoteSaoPaulo>>("ConsultaLote");
    Substituir<Variante<TzunConsultaInformacoesLoteSaoPaulo>>("ConsultaInformacoesLote");
    Substituir<Variante<TzunCancelamentoNFeSaoPaulo>>("CancelamentoNFe");
    Substituir<Variante<TzunConsultaCNPJSaoPaulo>>("ConsultaCNPJ");
  }
};

}  // namespace nfse
