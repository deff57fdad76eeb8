// The six web-service calls of ABRASF 1.0, and the fragments that name a company or a person in them.
//
// The steps that read a request (its identifier, its RPS) work on the message taken out of whatever carries it:
// inline, escaped or in CDATA. A provider need not override them because of its wrapper.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Base/Preencher.h"
#include "Base/zunNFSeXmlUtils.h"
#include "Componente/Comandos/zunSOAPItem.h"

namespace nfse {

// "Cnpj.xml" filled with a number of 14 characters, "Cpf.xml" with any other.
Fragmento MontarCnpjCpf(TzunCustomNFSe& nfse, const std::string& documento);

// A call whose request is MontarCorpo(), then TratarXmlEnvio(), then MontarEnvelopeSoap().
class TzunRequisicaoAbrasf : public TzunSOAPItem {
 protected:
  // Any failure after VerificarParametros() is raised again as an EzunNFSeException.
  std::string MontarXMLEnvio(TzunCustomNFSe& nfse) override;

  // Checks what must be there; its exceptions reach the caller as they are.
  virtual void VerificarParametros(TzunCustomNFSe&) {}
  virtual Fragmento MontarCorpo(TzunCustomNFSe& nfse) = 0;
};

// "EnviarLoteRPS": sends "XML", which is signed and wrapped already, and leaves the pointer files of an accepted batch.
class TzunEnviarLoteRPSAbrasf : public TzunSOAPItem {
 protected:
  Operacao OperationKind() override { return Operacao::kEnviarLote; }
  std::string RetornaNomeServico() override { return {}; }
  std::string RetornaPrefixoLog() override { return "enviar_lote_rps_"; }
  std::vector<std::string> ComandosIdentificador() override { return {"//NumeroLote", "//Numero"}; }
  std::string MontarXMLEnvio(TzunCustomNFSe& nfse) override;
  void ProcessarEnvio(TzunCustomNFSe& nfse, const std::string& requisicao) override;
  // ChaveDoRps() of each node at ComandoRpsEnviados().
  std::vector<std::string> ExtrairChavesRps(const std::string& mensagem) override;

  // Writes the pointer files when LoteAceito(). `retorno` is the answer's message.
  virtual void ProcessarRetornoLote(const std::string& requisicao, const std::string& retorno);
  // Here: the answer has a protocol other than "0", or an issued note.
  virtual bool LoteAceito(const TzunXPath& retorno);
  virtual std::string ComandoProtocolo() { return "//Protocolo"; }
  virtual std::string ComandoNumeroNfse() { return "//Nfse/InfNfse/Numero"; }

  virtual std::string ComandoRpsEnviados() { return "//Rps[not(ancestor::Rps)]"; }
  // Here, for 1.0 and 2.x alike: Cnpj_Numero_Serie_Tipo.
  virtual std::string ChaveDoRps(Node rps);
  virtual std::string DocumentoDoPrestador(Node rps);
  // The value of `nome` among the children of `pai`. Throws EzunNFSeException when there is no such child.
  static std::string ValorDaChave(Node pai, std::string_view nome);
  // The issuer's number in that element. Throws EzunNFSeException for a null one.
  static std::string ValorDoDocumento(Node documento);
};

// The two consultations by "Protocolo".
class TzunConsultaPorProtocoloAbrasf : public TzunRequisicaoAbrasf {
 protected:
  void RegisterParams() override { Registrar({"XML", "Protocolo"}); }
  std::vector<std::string> ComandosIdentificador() override { return {"//Protocolo"}; }
  void VerificarParametros(TzunCustomNFSe&) override { ParamObrigatorio("Protocolo"); }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override;
};

// "ConsultarSituacaoLoteRPS"
class TzunConsultarSituacaoLoteRpsAbrasf : public TzunConsultaPorProtocoloAbrasf {
 protected:
  Operacao OperationKind() override { return Operacao::kConsultarSituacaoLote; }
  std::string RetornaNomeServico() override { return "ConsultarSituacaoLoteRps"; }
  std::string RetornaPrefixoLog() override { return "consultar_situacao_lote_rps_"; }
  std::string RetornaArquivoTemplate() override { return "ConsultarSituacaoLoteRps.xml"; }
};

// "ConsultarLoteRPS"
class TzunConsultarLoteRpsAbrasf : public TzunConsultaPorProtocoloAbrasf {
 protected:
  Operacao OperationKind() override { return Operacao::kConsultarLote; }
  std::string RetornaNomeServico() override { return "ConsultarLoteRps"; }
  std::string RetornaPrefixoLog() override { return "consultar_lote_rps_"; }
  std::string RetornaArquivoTemplate() override { return "ConsultarLoteRPS.xml"; }
};

// "ConsultarNFSePorRPS"
class TzunConsultarNFSePorRpsAbrasf : public TzunRequisicaoAbrasf {
 protected:
  void RegisterParams() override { Registrar({"XML", "NumeroRPS", "SerieRPS", "TipoRPS"}); }
  Operacao OperationKind() override { return Operacao::kConsultarNfsePorRps; }
  std::string RetornaNomeServico() override { return "ConsultarNFsePorRps"; }
  std::string RetornaPrefixoLog() override { return "consultar_nfse_rps_"; }
  std::string RetornaArquivoTemplate() override { return "ConsultarNfsePorRps.xml"; }
  // Numero-Serie-Tipo, unless ComandosIdentificador() names something else.
  std::string ObterIdentificadorEnvio(const std::string& requisicao) override;
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override;
};

// "ConsultarNFSe": by number, period, taker or intermediary.
class TzunConsultarNFSeAbrasf : public TzunRequisicaoAbrasf {
 protected:
  // What the parameters ask for; a fragment is empty when they do not.
  struct Filtros {
    Fragmento numero;
    Fragmento periodo;
    Fragmento tomador;
    Fragmento intermediario;
  };

  void RegisterParams() override;
  Operacao OperationKind() override { return Operacao::kConsultarNfse; }
  std::string RetornaNomeServico() override { return "ConsultarNFSe"; }
  std::string RetornaPrefixoLog() override { return "consultar_nfse_"; }
  std::string RetornaArquivoTemplate() override { return "ConsultarNfse.xml"; }
  std::vector<std::string> ComandosIdentificador() override { return {ComandoNumeroNfse()}; }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override;

  Filtros MontarFiltros(TzunCustomNFSe& nfse, const std::string& numero_nfse);
  virtual std::string ComandoNumeroNfse() { return "//NumeroNfse"; }
  virtual Fragmento MontarNumeroNfse(TzunCustomNFSe& nfse, const std::string& numero);
  virtual Fragmento MontarPeriodoEmissao(TzunCustomNFSe& nfse, const std::string& inicio, const std::string& fim);
  // These read their parameters themselves.
  virtual Fragmento MontarTomador(TzunCustomNFSe& nfse);
  virtual Fragmento MontarIntermediarioServico(TzunCustomNFSe& nfse);
};

// A party's fragment without the empty InscricaoMunicipal that no schema accepts.
Fragmento SemInscricaoVazia(const Fragmento& parte);

// "CancelarNFSe": the order of MontarPedido() inside the operation's template.
class TzunCancelarNFSeAbrasf : public TzunRequisicaoAbrasf {
 protected:
  void RegisterParams() override { Registrar({"XML", "NumeroNFSe", "CodigoMunicipioIBGE", "CodigoCancelamento"}); }
  Operacao OperationKind() override { return Operacao::kCancelarNfse; }
  std::string RetornaNomeServico() override { return "CancelarNFSe"; }
  std::string RetornaPrefixoLog() override { return "cancelar_nfse_"; }
  std::string RetornaArquivoTemplate() override { return "CancelarNfse.xml"; }
  std::vector<std::string> ComandosIdentificador() override { return {ComandoIdentificadorCancelamento()}; }
  void VerificarParametros(TzunCustomNFSe&) override { ParamObrigatorio("NumeroNFSe"); }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override;

  virtual std::string ComandoIdentificadorCancelamento() { return "//Numero"; }
  // Here: "PedidoCancelamento.xml", signed by template.
  virtual Fragmento MontarPedido(TzunCustomNFSe& nfse);
  // The two codes as they are sent. Here: the parameters, and "0" for a missing municipality.
  virtual std::string CodigoMunicipio(TzunCustomNFSe& nfse);
  virtual std::string CodigoCancelamento() { return Param("CodigoCancelamento"); }
};

}  // namespace nfse
