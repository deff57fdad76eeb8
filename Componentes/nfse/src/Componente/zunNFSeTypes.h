// The enumerations and plain settings of the NFSe component.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace nfse {

enum TAmbienteKind : int { akProducao, akHomologacao };

enum TCertificadoKind { ckMemory, ckLocalMachine, ckFile, ckActiveDiretory, ckSmartCard };

// Selects the SOAP action and the key of the service address.
enum class Operacao {
  kEnviarLote = 0,
  kConsultarSituacaoLote = 1,
  kConsultarLote = 2,
  kConsultarNfsePorRps = 3,
  kConsultarNfse = 4,
  kCancelarNfse = 5,
  kPropria = 6,  // The command gives both.
};

// Reports a log file that was just written: what it holds, the request's identifier and its full path.
using TOnLogEvent = std::function<void(const std::string& aNome, const std::string& aID, const std::string& aFileName)>;

// The selected certificate's name, as a list of lines.
class TzunCertStrings {
 public:
  // Every line followed by CR LF.
  const std::string& Text() const { return texto_; }
  // Stores the lines, then fires OnChange.
  void SetText(std::string_view texto);
  void Clear() { texto_.clear(); }

  std::function<void(const std::string& texto)> OnChange;

 private:
  std::string texto_;
};

struct TzunEmailSettings {
  std::string EmailDestinatario;
  std::string Assunto;
  bool Autenticacao = false;
  std::string CC;
  std::string CCo;
  std::string EmailRemetente;
  bool IsContentHTML = false;
  std::string Mensagem;
  int Porta = 0;
  std::string Senha;
  std::string ServidorSmtp;
  int TimeOut = 0;
  std::string Usuario;
};

// The municipality's web-service settings. They are read from "nfseLocais.ini" again before every command lookup, so a
// value set here lasts only until the next one.
struct TConfiguracoesWebService {
  std::string IdTag = "Id";  // The name of the Id attribute of signed elements.
  std::string SoapURI = "http://nfse.abrasf.org.br";
  bool GerarAssinaturaXml = true;  // Sign the batch.
  bool GerarAssinaturaRps = true;  // Sign each RPS.
  bool IdRpsAutomatico = true;     // Derive each RPS's Id from its identification.
  bool UsarIdLoteRps = true;
  bool UsarIdCancelamento = true;
  std::string SoapActionRecepcionarLoteRps = "RecepcionarLoteRps";
  std::string SoapActionConsultarSituacaoLoteRps = "ConsultarSituacaoLoteRps";
  std::string SoapActionConsultarLoteRps = "ConsultarLoteRps";
  std::string SoapActionConsultarNfsePorRps = "ConsultarNfsePorRps";
  std::string SoapActionConsultarNfse = "ConsultarNfse";
  std::string SoapActionCancelarNfse = "CancelarNfse";
  bool EscaparXml = false;     // The message travels escaped inside the envelope.
  std::string CollectionName;  // The provider key.
  std::string StringQuebraDeLinha;
  std::string WebserviceEncoding;
};

}  // namespace nfse
