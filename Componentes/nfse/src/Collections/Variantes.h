// The ways in which providers most often differ from their parent's commands, each as one line:
//
//   Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
//   Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
//   Substituir<EmProcessamentoCom<TzunConsultarLote_ProxyNFSeAbrasf, "E92">>("ConsultarLote_ViaProxy");
//
// Each takes the command that it changes as its first argument, so they nest.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Base/TextoFixo.h"
#include "Base/zunNFSeException.h"
#include "Collections/Abrasf/Assinatura.h"
#include "Collections/Abrasf/Campos.h"
#include "Collections/Abrasf/Geracao.h"
#include "Collections/Abrasf/Proxy.h"
#include "Componente/Comandos/zunSOAPItem.h"
#include "Componente/zunAssinadorKelvarn.h"
#include "Componente/zunCustomNFSe.h"

namespace nfse {

// ---- Refusals

// Why an operation is refused: an exception class and its message.
template <class Classe, TextoFixo kMensagem>
struct Motivo {
  [[noreturn]] static void Lancar() { throw Classe(std::string(kMensagem)); }
};

using SemEnvioSincrono =
    Motivo<EzunNFSeEnvioSincronoInexistente, "Envio Síncrono de NFS-e não disponível para este padrão">;
using SemEnvioAssincrono =
    Motivo<EzunNFSeEnvioAssincronoInexistente, "Envio Assíncrono de NFS-e não disponível para este padrão.">;
using SemEnvioAssincronoSemPonto =
    Motivo<EzunNFSeEnvioAssincronoInexistente, "Envio Assíncrono de NFS-e não disponível para este padrão">;
using EnvioAssincronoIndisponivel =
    Motivo<EzunNFSeOperacaoIndisponivelException, "Envio Assíncrono de NFS-e não disponível para este padrão.">;
using UseEnvioSincrono =
    Motivo<EzunNFSeOperacaoIndisponivelException, "Envio Assíncrono não disponível.\rUse o serviço de Envio Síncrono.">;
using NaoSuportada = Motivo<EzunNFSeOperacaoIndisponivelException, "Essa operação não é suportada para esta cidade.">;
using SemServidoresDeHomologacao = Motivo<EzunNFSeProxyException,
                                          "Não existem servidores de Homologação para esse município.\r\n"
                                          "Para testar a comunicação, utilize as seguintes configurações:\r\n"
                                          "Componente NFSe: Ambiente=1 ou NFSe.Ambiente = akProducao">;

// For a provider without a schema to validate against: refuses while validation before sending is on, with the
// exception class that the provider raises.
template <class Excecao = EzunNFSeOperacaoIndisponivelException>
void RecusarValidacaoDeEsquema(const TzunCustomNFSe& nfse) {
  if (!nfse.ValidarEsquemaAntesEnvio()) return;
  throw Excecao("A opção de validar esquema antes do envio não está disponível para esta cidade.");
}

// Keeps the command's parameters, and only refuses.
template <class Base, class Porque = NaoSuportada>
class Recusa : public Base, public SempreRecusada {
 public:
  void Execute(TzunCustomNFSe&) override { Porque::Lancar(); }
  bool Oferecido(TzunCustomNFSe&) override { return false; }
};

// Refuses the homologation environment.
template <class Base, class Porque = SemServidoresDeHomologacao>
class SoEmProducao : public Base {
 public:
  void Execute(TzunCustomNFSe& nfse) override {
    if (nfse.Ambiente() == akHomologacao) Porque::Lancar();
    Base::Execute(nfse);
  }
  bool Oferecido(TzunCustomNFSe& nfse) override { return nfse.Ambiente() != akHomologacao && Base::Oferecido(nfse); }
};

// Refuses the homologation environment of a municipality that has no address there.
template <class Base, class Porque = SemServidoresDeHomologacao>
class SoComServidor : public Base {
 public:
  void Execute(TzunCustomNFSe& nfse) override {
    if (nfse.Ambiente() == akHomologacao && nfse.ServidoresINI().ReadString(nfse.Cidade(), "NFSe").empty()) {
      Porque::Lancar();
    }
    Base::Execute(nfse);
  }
};

// A generate command that refuses unless the Extras hold the text "EnvioSincrono=true"; `kPadrao` names the provider.
template <class Base, TextoFixo kPadrao>
class SoGeraSincrono : public Base {
 public:
  void Execute(TzunCustomNFSe& nfse) override {
    if (!platform::ContainsIgnoreCase(this->Param("Extras"), "EnvioSincrono=true")) {
      throw EzunNFSeEnvioAssincronoInexistente("Geração de Xml Assíncrono não suportado pelo padrão {}.",
                                               std::string_view(kPadrao));
    }
    Base::Execute(nfse);
  }
};

// ---- Any command

// Declares more parameters. A proxy command hands its Extras to an inner command that declares "Extras".
template <class Base, TextoFixo... kNomes>
class ComParametros : public Base {
 protected:
  void RegisterParams() override {
    Base::RegisterParams();
    this->Registrar({kNomes...});
  }
};

template <class Base>
using ComExtras = ComParametros<Base, "Extras">;

// ---- Small commands

// "ChaveDeCancelamento": the key that the cancellation takes for the host's note "NumeroNfse" in the municipality of
// IBGE code "CodigoIbge". In the one of `kIbge` the number is followed by "_" and `kCodigo`, or by "_" and itself
// where `kCodigo` is empty; elsewhere it stands alone, as it does for a provider without this command.
template <TextoFixo kIbge, TextoFixo kCodigo = "">
class ChaveNoMunicipio : public TzunCollectionItem {
 public:
  void Execute(TzunCustomNFSe&) override {
    const std::string numero = Param("NumeroNfse");
    if (Param("CodigoIbge") != std::string(kIbge)) return DefinirResponse(numero);
    DefinirResponse(numero + "_" + (std::string(kCodigo).empty() ? numero : std::string(kCodigo)));
  }

 protected:
  void RegisterParams() override { Registrar({"NumeroNfse", "CodigoIbge"}); }
};

// "NumeroDaChave": the number of the note that a cancellation key "ChaveNota" names; empty where the provider's form of
// the key names none. A provider without this command names it by the key's part before "_". Here the whole key.
class NumeroDaChaveInteira : public TzunCollectionItem {
 public:
  void Execute(TzunCustomNFSe&) override { DefinirResponse(platform::Trim(Param("ChaveNota"))); }

 protected:
  void RegisterParams() override { Registrar({"ChaveNota"}); }
};

// "NumeroDaChave" of a provider whose key names the note by its control number or its place in the batch: none.
class ChaveSemNumero : public NumeroDaChaveInteira {
 public:
  void Execute(TzunCustomNFSe&) override { DefinirResponse(""); }
};

template <TextoFixo kTexto>
class QuebraDeLinha : public TzunRetornaStringQuebraDeLinhaAbrasf {
 protected:
  std::string RetornaQuebraDeLinhaPadrao() override { return std::string(kTexto); }
};

// "AssinarXML_ViaProxy" of a provider that wants no signature.
class SemAssinatura : public TzunAssinar_ProxyNFSeAbrasf {
 public:
  void Execute(TzunCustomNFSe&) override { DefinirResponse(Param("XML")); }
};

// "AssinarXML_ViaProxy" that leaves the work to "AssinarXML", naming the batch's root in its "ElementoXML".
template <TextoFixo kRaiz>
class PorAssinarXML : public TzunAssinar_ProxyNFSeAbrasf {
 public:
  void Execute(TzunCustomNFSe& nfse) override {
    TzunCollectionItem& assinar = nfse.ObterComando("AssinarXML");
    assinar.Executar(nfse, {{"XML", ParamObrigatorio("XML")}, {"ElementoXML", kRaiz}});
    DefinirResponse(assinar.ResponseIntacta());
  }
};

// "GerarRegisterXml" of a model whose RPS or notes do not name their issuer: each record also gets the component's
// numbers, as Emitente/Cnpj and Emitente/InscricaoMunicipal.
template <class Base>
class ComEmitente : public Base {
 public:
  void Execute(TzunCustomNFSe& nfse) override {
    Base::Execute(nfse);
    const TzunXPath impressao(this->ResponseIntacta());
    for (const Node registro : impressao.NoRaiz().Elements()) {
      const Node emitente = registro.AppendElement("Emitente");
      emitente.AppendElement("Cnpj", nfse.CNPJ());
      emitente.AppendElement("InscricaoMunicipal", nfse.InscricaoMunicipal());
    }
    this->DefinirResponse(impressao.ObterXml());
  }
};

// "CorrigirXml" that takes the accents out when the component is set to.
class CorrigeAcentos : public TzunCorrigeXmlAbrasf {
  std::string Corrigir(TzunCustomNFSe& nfse, const std::string& xml) override {
    return TratarAcentos(xml, nfse.RemoverAcentos());
  }
};

// "RetornaChave" of a provider whose key is the note's number, "_" and the value of a second parameter.
template <TextoFixo kParametro = "CodigoCancelamento">
class ChaveComposta : public ComParametros<TzunRetornaChaveAbrasf, kParametro> {
 public:
  void Execute(TzunCustomNFSe&) override {
    const std::string numero = this->ParamObrigatorio("NumeroNFSe");
    this->DefinirResponse(numero + "_" + this->ParamObrigatorio(kParametro));
  }
};

using Conversao = std::string (*)(std::string_view);

// A generate command whose XML goes through a function last.
template <class Base, Conversao kConversao>
class ComXmlGerado : public Base {
 protected:
  std::string TratarXmlGerado(TzunCustomNFSe& nfse, const std::string& xml) override {
    return kConversao(Base::TratarXmlGerado(nfse, xml));
  }
};

// A proxy generate command whose RPS, around which the delimiter goes, are at this XPath.
template <class Base, TextoFixo kComando>
class ComRpsEm : public Base {
 protected:
  std::string ComandoNodeDelimitacao() override { return std::string(kComando); }
};

// ---- Web-service calls

// The message is signed as a whole; `kRaiz` is its root.
template <class Base, Elemento kRaiz>
class AssinadaPorInteiro : public Base {
 protected:
  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    return TzunKelvarn(nfse, kRaiz).Assinar(Base::TratarXmlEnvio(nfse, xml), "vazio");
  }
};

// The body goes into a second template, by MontarXmlComTemplate().
template <class Base, TextoFixo kHomologacao, TextoFixo kProducao = kHomologacao>
class ComTemplateExterno : public Base {
 protected:
  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    const std::string_view arquivo = nfse.Ambiente() == akProducao ? std::string_view(kProducao) : kHomologacao;
    return MontarXmlComTemplate(nfse, Base::TratarXmlEnvio(nfse, xml), arquivo);
  }
};

// An inner send that validates its "XML" against this schema file first.
template <class Base, TextoFixo kArquivoXsd>
class ValidadaCom : public Base {
 protected:
  std::string MontarXMLEnvio(TzunCustomNFSe& nfse) override {
    nfse.ValidarComEsquema(this->Param("XML"), kArquivoXsd);
    return Base::MontarXMLEnvio(nfse);
  }
};

// The answer goes through a function, after it is logged: ExtrairCorpoSoap or ObterConteudoEscapado, say.
template <class Base, Conversao kConversao>
class ComRetorno : public Base {
 protected:
  std::string TratarXmlRetorno(TzunCustomNFSe& nfse, const std::string& resposta) override {
    return kConversao(Base::TratarXmlRetorno(nfse, resposta));
  }
};

// The logs are named by the first of these XPaths that has a value in the request's message.
template <class Base, TextoFixo... kComandos>
class ComIdentificador : public Base {
 protected:
  std::vector<std::string> ComandosIdentificador() override { return {std::string(kComandos)...}; }
};

// These elements and attributes are masked in the logs.
template <class Base, TextoFixo... kCampos>
class ComSegredos : public Base {
 protected:
  std::vector<std::string> CamposSecretos() override { return {std::string(kCampos)...}; }
};

// A call with a SOAP action of its own, whose address is under its service's name in the servers file.
template <class Base, TextoFixo kSoapAction>
class ComSoapAction : public Base {
 protected:
  Operacao OperationKind() override { return Operacao::kPropria; }
  std::string RetornaSoapActionName() override { return std::string(kSoapAction); }
};

// The same, under another service's name.
template <class Base, TextoFixo kServico, TextoFixo kSoapAction = kServico>
class ComServico : public ComSoapAction<Base, kSoapAction> {
 protected:
  std::string RetornaNomeServico() override { return std::string(kServico); }
};

// A send that is another service, with that SOAP action, while its parameter "EnvioSincrono" is on.
template <class Base, TextoFixo kServico = "GerarNfse", TextoFixo kSoapAction = kServico>
class ComServicoSincrono : public Base {
 protected:
  void RegisterParams() override {
    Base::RegisterParams();
    if (!this->Parametros().Existe("EnvioSincrono")) this->Registrar({"EnvioSincrono"});
  }
  bool Sincrono() { return Ligado(this->Param("EnvioSincrono")); }

  Operacao OperationKind() override { return Sincrono() ? Operacao::kPropria : Base::OperationKind(); }
  std::string RetornaNomeServico() override { return Sincrono() ? std::string(kServico) : Base::RetornaNomeServico(); }
  std::string RetornaSoapActionName() override {
    return Sincrono() ? std::string(kSoapAction) : Base::RetornaSoapActionName();
  }
};

// A call, or a proxy send, that fills another template.
template <class Base, TextoFixo kArquivo>
class ComTemplate : public Base {
 protected:
  std::string RetornaArquivoTemplate() override { return std::string(kArquivo); }
};

// A cancellation that names the component's municipality when its parameter names none.
template <class Base>
class ComIbgePadrao : public Base {
 protected:
  std::string CodigoMunicipio(TzunCustomNFSe& nfse) override {
    const std::string codigo = this->Param("CodigoMunicipioIBGE");
    return codigo.empty() ? CodigoIBGECidade(nfse) : codigo;
  }
};

// ---- Proxy commands

// Requires these Extras, and hands them to the inner command as parameters of the same names.
template <class Base, TextoFixo... kNomes>
class ComExtrasObrigatorios : public Base {
 protected:
  void PrepararComando(TzunCustomNFSe& nfse, TzunCollectionItem& comando) override {
    Base::PrepararComando(nfse, comando);
    (comando.Parametros().DefinirValor(kNomes, this->ExtraObrigatorio(kNomes)), ...);
  }
};

// The same, for Extras that may be absent.
template <class Base, TextoFixo... kNomes>
class ComExtrasOpcionais : public Base {
 protected:
  void PrepararComando(TzunCustomNFSe& nfse, TzunCollectionItem& comando) override {
    Base::PrepararComando(nfse, comando);
    this->CopiarExtras(comando, {kNomes...});
  }
};

// A send that hands the batch on as it is: not validated, escaped or put into a template.
template <class Base>
class SemPreparo : public Base {
 protected:
  std::string PrepararXmlEnvio(TzunCustomNFSe&, const std::string& xml) override { return xml; }
};

// A send that validates the batch against this schema file.
template <class Base, TextoFixo kArquivoXsd>
class ComEsquema : public Base {
 protected:
  void ValidarXmlLote(TzunCustomNFSe& nfse, const std::string& xml) override {
    nfse.ValidarComEsquema(xml, kArquivoXsd);
  }
};

// A send, inner or proxy, whose answer has the protocol elsewhere.
template <class Base, TextoFixo kComando>
class ComProtocoloEm : public Base {
 protected:
  std::string ComandoProtocolo() override { return std::string(kComando); }
};

// A synchronous send or a batch consultation whose answer has the error's code elsewhere.
template <class Base, TextoFixo kComando>
class ComCodigoErroEm : public Base {
 protected:
  std::string ComandoCodigoErro() override { return std::string(kComando); }
};

// A batch consultation for which these error codes mean that the batch is still being processed.
template <class Base, TextoFixo... kCodigos>
class EmProcessamentoCom : public Base {
 protected:
  SituacaoDoLote ClassificarErro(const std::string& codigo) override {
    const bool em_processamento = ((codigo == std::string_view(kCodigos)) || ...);
    return em_processamento ? SituacaoDoLote::EmProcessamento() : Base::ClassificarErro(codigo);
  }
};

// A consultation by number that takes the period, the taker and the intermediary from the Extras.
template <class Base>
class ComFiltrosDosExtras : public Base {
 protected:
  void PrepararComando(TzunCustomNFSe& nfse, TzunCollectionItem& comando) override {
    Base::PrepararComando(nfse, comando);
    this->CopiarExtras(comando, {"DataInicial", "DataFinal", "TomadorCPFCNPJ", "TomadorIM", "IntermediarioRazaoSocial",
                                 "IntermediarioCPFCNPJ", "IntermediarioIM"});
  }
};

// A consultation by number that may go by its other filters alone: a blank "NumeroNota" sends no number.
template <class Base>
class NumeroOpcional : public Base {
 public:
  void Execute(TzunCustomNFSe& nfse) override {
    this->DefinirResponse(this->ExecutarInterno(nfse, {{"NumeroNFSe", this->Param("NumeroNota")}}));
  }
};

// A cancellation whose inner command takes only the note's number.
class CancelaPeloNumero : public TzunCancelarNota_ProxyNFSeAbrasf {
 protected:
  void PreencherParametrosCancelamento(TzunCustomNFSe&, TzunParams& parametros) override {
    parametros.DefinirValor("NumeroNFSe", ObterNumeroNFSe());
  }
};

// A cancellation that names the component's municipality.
template <class Base>
class ComIbgeDaCidade : public Base {
 protected:
  std::string ObterCodigoMunicipioIBGE(TzunCustomNFSe& nfse) override { return CodigoIBGECidade(nfse); }
};

// The same, unless the Extras' "CodigoMunicipioIBGE" names another.
template <class Base>
class ComIbgeDosExtras : public Base {
 protected:
  std::string ObterCodigoMunicipioIBGE(TzunCustomNFSe& nfse) override {
    return this->ExtraOu("CodigoMunicipioIBGE", CodigoIBGECidade(nfse));
  }
};

// A cancellation with this code when the Extras give none.
template <class Base, TextoFixo kCodigo>
class ComCodigoPadrao : public Base {
 protected:
  std::string ObterCodigoCancelamento() override { return this->ExtraOu("CodigoCancelamento", kCodigo); }
};

// A cancellation whose code is the second part of the key. With `kSemCodigo`, a key of one part takes the Extras' code,
// or that one.
template <class Base, TextoFixo kSemCodigo = "">
class ComCodigoNaChave : public Base {
 protected:
  std::string ObterCodigoCancelamento() override {
    if (!std::string_view(kSemCodigo).empty() && !platform::Contains(this->Param("ChaveNota"), "_")) {
      return this->ExtraOu("CodigoCancelamento", kSemCodigo);
    }
    return this->ObterValorChave(1,
                                 "Não foi encontrado o código de cancelamento na chave. Favor verificar a documentação "
                                 "sobre como montar a chave para cancelamento de NFSe");
  }
};

}  // namespace nfse
