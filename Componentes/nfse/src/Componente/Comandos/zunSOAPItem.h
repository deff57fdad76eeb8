// The command base for one web-service call. It fixes the order of the steps from a request to a stored answer:
//
//   MontarXMLEnvio -> "CorrigirXml" -> request log -> EnviarRequisicao -> TratarRespostaServidor -> answer log
//                  -> TratarXmlRetorno -> Response
//
// An answer that declares a document type, or refers to an entity that XML does not define, and a SOAP fault, are
// logged as they came and go no further: no provider's treatment sees them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Componente/Comandos/zunCollectionItem.h"
#include "Componente/zunNFSeTypes.h"

namespace nfse {

class TzunSOAPItem : public TzunXMLItem {
 public:
  // Throws only EzunException. After a failure the previous Response() stays.
  void Execute(TzunCustomNFSe& nfse) override;

  // The body from which the base MontarXMLEnvio() starts.
  const std::string& XmlEnvio() const { return xml_envio_; }
  void SetXmlEnvio(std::string_view xml) { xml_envio_ = xml; }

  // The full paths of the last request log and answer log.
  const std::string& ArquivoLogEnvio() const { return arquivo_log_envio_; }
  const std::string& ArquivoLogResposta() const { return arquivo_log_resposta_; }
  // The elements and attributes that are masked in the request's log and in the answer itself, which may repeat them
  // and is shown and stored. "Senha", "Password" and "Token" are masked with them, and in every log anyway.
  virtual std::vector<std::string> CamposSecretos() { return {}; }

 protected:
  // ---- What the call is

  virtual Operacao OperationKind() = 0;
  // The key of the schema in the mapping file and, for Operacao::kPropria, of the address in the servers file.
  virtual std::string RetornaNomeServico() = 0;
  // The SOAP action of Operacao::kPropria.
  virtual std::string RetornaSoapActionName() { return {}; }
  virtual std::string RetornaPrefixoLog() = 0;
  virtual std::string RetornaArquivoTemplate() { return {}; }

  // ---- The request

  // Here: XmlEnvio() validated, compacted, escaped when the settings say so, and put into the envelope.
  virtual std::string MontarXMLEnvio(TzunCustomNFSe& nfse);
  virtual void ValidarEsquemaEnvio(TzunCustomNFSe& nfse, const std::string& xml);
  virtual void CompactarXmlEnvio(TzunCustomNFSe& nfse, std::string& xml);
  virtual void EscaparXmlEnvio(TzunCustomNFSe& nfse, std::string& xml);
  // Request builders call it on the body, before the envelope.
  virtual std::string TratarXmlEnvio(TzunCustomNFSe&, const std::string& xml) { return xml; }
  // The component's envelope around a body that is not a SOAP 1.1 envelope already.
  virtual std::string MontarEnvelopeSoap(TzunCustomNFSe& nfse, const std::string& corpo);

  // ---- The exchange

  virtual void ProcessarEnvio(TzunCustomNFSe& nfse, const std::string& requisicao);
  virtual std::string EnviarRequisicao(TzunCustomNFSe& nfse, const std::string& requisicao);
  // Before the answer is logged, and after.
  virtual std::string TratarRespostaServidor(TzunCustomNFSe&, const std::string& resposta) { return resposta; }
  virtual std::string TratarXmlRetorno(TzunCustomNFSe&, const std::string& resposta) { return resposta; }
  // Whether a SOAP fault is the Response, untreated, for a reader that tells by its words how things stand, rather
  // than an error. Its readers must still take it for a failure.
  virtual bool LeFalhaSoap() { return false; }
  // The message inside a request or an answer.
  virtual std::string ExtrairConteudoEscapado(const std::string& texto);

  // ---- The logs

  // What names the logs. Here: the value of the first of ComandosIdentificador() that the request's message has.
  virtual std::string ObterIdentificadorEnvio(const std::string& requisicao);
  virtual std::vector<std::string> ComandosIdentificador() { return {}; }
  // The copy of the request that is logged. Here: with CamposSecretos() masked.
  virtual std::string MascararRequisicao(const std::string& requisicao);

  // ---- Pointer files, through which printing finds the request log that carried an RPS

  // One key for each RPS of the message.
  virtual std::vector<std::string> ExtrairChavesRps(const std::string&) { return {}; }
  // Throws EzunNFSeException.
  virtual void GravarArquivosPonteiro(const std::string& arquivo_log, const std::vector<std::string>& chaves);
  // Both steps for a request that the municipality has accepted. A failure goes to the error log only, because the
  // send's result must reach the host.
  void RegistrarRpsEnviados(const std::string& requisicao);

 private:
  std::string xml_envio_;
  std::string arquivo_log_envio_;
  std::string arquivo_log_resposta_;
};

// Whether the text's root is a SOAP 1.1 Envelope.
bool EhEnvelopeSoap(std::string_view texto);

// The body, escaped when the municipality's EscaparXml is on, in the one place of a template.
std::string MontarXmlComTemplate(TzunCustomNFSe& nfse, const std::string& corpo, std::string_view arquivo);

}  // namespace nfse
