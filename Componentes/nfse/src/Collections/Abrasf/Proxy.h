// The ABRASF commands behind the proxy's sends, consultations and cancellation. Each runs an inner command and turns
// its answer into what the host receives.
//
// With the Extras' "Cabecalho" on, the synchronous send, the batch consultation and the cancellation return a small
// document whose header says what the answer holds.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Preencher.h"
#include "Base/zunNFSeXmlUtils.h"
#include "Componente/Comandos/zunCollectionItem.h"
#include "platform/xml/document.h"

namespace nfse {

class TzunProxyItem : public TzunCollectionItem {
 public:
  // Whether the inner command is.
  bool Oferecido(TzunCustomNFSe& nfse) override;

 protected:
  // The alias of the inner command.
  virtual std::string RetornaNomeComando() = 0;
  // Runs before the inner command does. Here: hands the Extras to one that declares them.
  virtual void PrepararComando(TzunCustomNFSe& nfse, TzunCollectionItem& comando);
  // Prepares and runs the inner command with these parameters, and returns its answer.
  std::string ExecutarInterno(TzunCustomNFSe& nfse, ValoresDeParametros parametros);
  // Sets the command's parameters of these names to the Extras of the same names, trimmed.
  void CopiarExtras(TzunCollectionItem& comando, std::initializer_list<std::string_view> nomes);

  bool ComCabecalho();
  // The message out of its envelope and wrapping; a SOAP fault as it came.
  static std::string ExtrairMensagem(const std::string& resposta);
  // The message as a header's document holds it, with the print settings' LineDelimiter for the provider's line breaks.
  static TzunXPath MensagemParaCabecalho(TzunCustomNFSe& nfse, const std::string& mensagem);

  virtual std::string ComandoNumeroNfse() { return "//Nfse/InfNfse/Numero"; }
  // A warning that comes with an issued note is no error.
  virtual std::string ComandoCodigoErro() {
    return "//MensagemRetorno[not(parent::ListaMensagemAlertaRetorno)]/Codigo";
  }
};

// "Enviar_ViaProxy": the protocol, or ResultadoDeFalha(), which a SOAP fault always gives.
class TzunEnviar_ProxyNFSeAbrasf : public TzunProxyItem {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  void RegisterParams() override { Registrar({"XML", "Extras"}); }
  std::string RetornaNomeComando() override { return "EnviarLoteRPS"; }

  // Here: ValidarXmlLote(), escaping when the municipality's EscaparXml is on, then MontarXmlLote().
  virtual std::string PrepararXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml);
  virtual void ValidarXmlLote(TzunCustomNFSe& nfse, const std::string& xml);
  virtual std::string RetornaArquivoTemplate() { return "RecepcionarLoteRps.xml"; }
  virtual Fragmento MontarXmlLote(TzunCustomNFSe& nfse, const Fragmento& lote);

  virtual std::string MontarResultado(TzunCustomNFSe& nfse, const std::string& resposta);
  virtual std::string ExtrairValorRetorno(const std::string& resposta);
  virtual std::string ComandoProtocolo() { return "//Protocolo"; }
  virtual bool RetornoValido(const std::string& valor) { return !valor.empty() && valor != "0"; }
  // "-1;" and the path of the inner command's answer log; "-1" when it is no web-service call.
  std::string ResultadoDeFalha(TzunCustomNFSe& nfse);
};

// Keeps a send command's parameter "EnvioSincrono" on for as long as it lives. Given null, it does nothing.
class ModoSincrono {
 public:
  explicit ModoSincrono(TzunParams* parametros) : parametros_(parametros) { Definir("true"); }
  ~ModoSincrono() { Definir("false"); }
  ModoSincrono(const ModoSincrono&) = delete;
  ModoSincrono& operator=(const ModoSincrono&) = delete;

 private:
  void Definir(std::string_view valor) {
    if (parametros_) parametros_->DefinirValor("EnvioSincrono", valor);
  }

  TzunParams* parametros_;
};

// "EnviarSincrono_ViaProxy": the answer's message, or ResultadoDeFalha() when it holds an error.
class TzunEnviarSincrono_ProxyNFSeAbrasf : public TzunEnviar_ProxyNFSeAbrasf {
 public:
  // An inner command that declares "EnvioSincrono" has it on for this run only, unless MarcaEnvioSincrono() says no.
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  virtual bool MarcaEnvioSincrono() { return true; }

  std::string MontarResultado(TzunCustomNFSe& nfse, const std::string& resposta) final {
    return MontarResultadoSincrono(nfse, resposta);
  }
  virtual std::string MontarResultadoSincrono(TzunCustomNFSe& nfse, const std::string& resposta);
  virtual std::string TratarRetornoSincrono(const std::string& resposta) { return ExtrairMensagem(resposta); }
  virtual bool EnvioRejeitado(const std::string& mensagem);
  virtual std::string MontarCabecalhoSincrono(TzunCustomNFSe& nfse, const std::string& mensagem);
};

// The base of the three consultations.
class TzunConsultaBase_ProxyNFSeAbrasf : public TzunProxyItem {
 protected:
  // For a provider that finds one note by consulting the batch of the Extras' "Protocolo": the node at
  // ComandoResultado() in the one place of RetornaFormatoResultado(). With `escapado`, the batch's answer is unescaped
  // first and the result escaped again. Failures are EzunNFSeException.
  std::string ObterProtocoloExtras() { return Extra("Protocolo"); }
  std::string ConsultarPorProtocolo(TzunCustomNFSe& nfse, const std::string& protocolo, bool escapado);
  virtual std::string ExtrairResultado(const std::string& resposta, bool escapado);
  virtual std::string RetornaFormatoResultado() { return "%s"; }
  virtual std::string ComandoResultado() { return "/*"; }
};

// What the header of a "ConsultarLote" document says.
struct SituacaoDoLote {
  std::string tipo_retorno;
  std::string situacao;

  static SituacaoDoLote ComNotas() { return {"LoteNotas", "4"}; }
  static SituacaoDoLote ComErros() { return {"ListaErros", "3"}; }
  static SituacaoDoLote EmProcessamento() { return {"ListaErros", "2"}; }
  static SituacaoDoLote Indefinida() { return {"undefined", "1"}; }
};

// "ConsultarLote_ViaProxy"
class TzunConsultarLote_ProxyNFSeAbrasf : public TzunConsultaBase_ProxyNFSeAbrasf {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  void RegisterParams() override { Registrar({"Protocolo", "Extras"}); }
  std::string RetornaNomeComando() override { return "ConsultarLoteRPS"; }

  // TratarRetornoLote(), inside the "ConsultarLote" document when the Extras ask for the header.
  virtual std::string MontarResultadoConsultaLote(TzunCustomNFSe& nfse, const std::string& resposta);
  virtual std::string TratarRetornoLote(const std::string& resposta);
  // Here: notes, else ClassificarErro() of the first error's code, else undefined.
  virtual SituacaoDoLote ClassificarLote(TzunCustomNFSe& nfse, const TzunXPath& mensagem);
  virtual SituacaoDoLote ClassificarErro(const std::string&) { return SituacaoDoLote::ComErros(); }

  // Some services write an empty cancellation, of number 0, into every note.
  virtual std::string ComandoNotasCanceladas() { return "//NfseCancelamento//IdentificacaoNfse/Numero[. != 0]"; }
  virtual Fragmento MontarNotasCanceladas(const TzunXPath& mensagem);

  // The situation of the batch whose consultation gave `mensagem`, or empty. Here: asks the municipality for it.
  virtual std::string ConsultarSituacaoLote(TzunCustomNFSe& nfse, const TzunXPath& mensagem);
  virtual std::string ComandoSituacaoLote() { return "//ConsultarSituacaoLoteRpsResposta/Situacao"; }
};

// "ConsultarNota_ViaProxy": the inner command's answer. Its other filters stay as they were last set.
class TzunConsultarNota_ProxyNFSeAbrasf : public TzunConsultaBase_ProxyNFSeAbrasf {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  void RegisterParams() override { Registrar({"NumeroNota", "Extras"}); }
  std::string RetornaNomeComando() override { return "ConsultarNFSe"; }
};

// "ConsultarNFSePorRPS_ViaProxy": the inner command's answer.
class TzunConsultarNFSePorRPS_ProxyNFSeAbrasf : public TzunConsultaBase_ProxyNFSeAbrasf {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  void RegisterParams() override { Registrar({"NumeroRPS", "SerieRPS", "TipoRPS", "Extras"}); }
  std::string RetornaNomeComando() override { return "ConsultarNFSePorRPS"; }
};

// "CancelarNota_ViaProxy": cancels the note of "ChaveNota", whose parts are separated by "_".
class TzunCancelarNota_ProxyNFSeAbrasf : public TzunProxyItem {
 public:
  void Execute(TzunCustomNFSe& nfse) override;

 protected:
  void RegisterParams() override { Registrar({"ChaveNota", "Extras"}); }
  std::string RetornaNomeComando() override { return "CancelarNFSe"; }

  // The part of the key, counted from 0. Throws EzunNFSeException with `falta` when the key has no such part.
  std::string ObterValorChave(size_t parte,
                              const std::string& falta = "Erro ao obter valor da chave do Cancelamento de NFSe");
  virtual std::string ObterNumeroNFSe() { return ObterValorChave(0); }
  virtual std::string ObterCodigoMunicipioIBGE(TzunCustomNFSe&) { return {}; }
  virtual std::string ObterCodigoCancelamento() { return ExtraOu("CodigoCancelamento", "0"); }
  virtual void PreencherParametrosCancelamento(TzunCustomNFSe& nfse, TzunParams& parametros);

  // The answer as it is, or the "CancelarNota" document when the Extras ask for the header. An order echoed beside an
  // error at ComandoCodigoErro() is a refusal.
  virtual std::string MontarResultadoCancelamento(TzunCustomNFSe& nfse, const std::string& resposta);
  virtual bool VerificarCancelamento(TzunCustomNFSe& nfse, const TzunXPath& mensagem);
  virtual bool VerificarErro(const TzunXPath& mensagem);
  virtual std::string ObterMensagemErro(const TzunXPath& mensagem) { return mensagem.Valor(ComandoMensagemErro()); }
  // A refusal may echo the order too.
  virtual std::string ComandoSucessoCancelamento() {
    return std::string("//InfPedidoCancelamento[not(//Sucesso[not(") + platform::xml::kXPathTrue + ")])]";
  }
  virtual std::string ComandoErroCancelamento() {
    return std::string("//MensagemRetorno | //Sucesso[") + platform::xml::kXPathFalse + "]";
  }
  virtual std::string ComandoMensagemErro() { return "//MensagemRetorno//Mensagem"; }
};

}  // namespace nfse
