// The provider "Consist": one note for each synchronous call, with the password in the request and nothing signed. The
// answer holds a result code and a link to the printed note; only a second call explains a rejection.
#include "Collections/zunAbrasf22Collection.h"
#include "Componente/Impressao/ObterLinkImpressao.h"

namespace nfse {
namespace {

using SemImpressao = Motivo<EzunNFSeOperacaoIndisponivelException,
                            "Impressão de RPS não suportada. Para impressão de NFSe utilize o comando auxiliar "
                            "ObterLinkImpressaoNfse">;

std::string LerSenhaConsist(const std::string& extras) { return LerCredencial(extras, "Senha"); }

// A call that sends the note in "XML", with the password and without accents.
template <class Base>
class ComNotaEmXml : public ComExtras<Base> {
  // The note is completed with the password, then wrapped in the SOAP envelope.
  std::string MontarXMLEnvio(TzunCustomNFSe& nfse) override {
    const Fragmento senha = Preencher("</InsMunicipal><senha>%s</senha>", LerSenhaConsist(this->Param("Extras")));
    // The closing InsMunicipal tag is replaced by itself plus the password, which thus becomes the
    // next sibling of the registration. The note must have that tag written without a prefix,
    // since the match is on plain text.
    const std::string nota = platform::ReplaceAll(SemDeclaracaoXml(this->Param("XML")), "</InsMunicipal>", senha.Xml());
    // Runs after the password is in place, so the password goes through the accent treatment as
    // well.
    return this->MontarEnvelopeSoap(nfse, this->TratarAcentos(nota, true));
  }
};

// Besides being a command of its own, it is what the synchronous send runs to explain a rejection.
// It must remain a TzunSOAPItem, which that caller casts it to.
class TzunValidarNFSeConsist : public ComServico<ComNotaEmXml<TzunSOAPItem>, "ValidarNFSe", "urn:ValidaNFe"> {
  std::string RetornaPrefixoLog() override { return "validar_nfse_"; }
};

// A call about the note "NumeroNFSe", whose template opens with the registration, the password and that number.
template <class Base>
class SobreUmaNota : public ComExtras<Base> {
 protected:
  template <class... Outros>
  Fragmento PreencherPedido(TzunCustomNFSe& nfse, std::string_view arquivo, const Outros&... outros) {
    // The three common values always come first, and what a derived call passes in outros fills
    // the places after them.
    return nfse.PreencherTemplate(arquivo, nfse.InscricaoMunicipal(), LerSenhaConsist(this->Param("Extras")),
                                  this->Param("NumeroNFSe"), outros...);
  }

  std::string ObterIdentificadorEnvio(const std::string&) override { return this->Param("NumeroNFSe"); }
  void VerificarParametros(TzunCustomNFSe&) override {
    this->ParamObrigatorio("NumeroNFSe");
    // Called for its check alone; PreencherPedido reads the password again when the request is
    // built.
    LerSenhaConsist(this->Param("Extras"));
  }
};

class TzunConsultarNFSeConsist : public SobreUmaNota<TzunConsultarNFSeAbrasf22> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override { return PreencherPedido(nfse, "ConsultarNfse.xml"); }
};

class TzunCancelarNFSeConsist : public SobreUmaNota<ComParametros<TzunCancelarNFSeAbrasf, "MotivoCancelamento">> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    // The reason takes the fourth place, after the registration, the password and the number, and
    // falls back to kCanceladaAPedido.
    return PreencherPedido(nfse, RetornaArquivoTemplate(), ParamObrigatorio("MotivoCancelamento", kCanceladaAPedido));
  }
  std::string TratarXmlEnvio(TzunCustomNFSe&, const std::string& xml) override { return TratarAcentos(xml, true); }
};

class TzunEnviarSincrono_ProxyNFSeConsist : public SemPreparo<TzunEnviarSincrono_ProxyNFSeAbrasf22> {
  bool MarcaEnvioSincrono() override { return false; }
  std::string ComandoCodigoErro() override { return "//retorno"; }
  // The same element serves as error code and as sign of success: the predicate matches only when
  // its value is zero, so a code of 15 yields no note.
  std::string ComandoNumeroNfse() override { return "//retorno[. = 0]"; }

  // A validation issues nothing, so it can only explain the failure, never undo it.
  std::string MontarResultadoSincrono(TzunCustomNFSe& nfse, const std::string& resposta) override {
    const std::string mensagem = TratarRetornoSincrono(resposta);
    const auto emissao = LerValorXPath(mensagem, ComandoCodigoErro());
    // Code "0" means the note was issued, and no validation is run.
    if (emissao == "0") return MontarCabecalhoSincrono(nfse, mensagem);

    // The cast is to a reference, so it throws std::bad_cast if the command registered as
    // "ValidarNFSe" is not a TzunSOAPItem.
    auto& validar = dynamic_cast<TzunSOAPItem&>(nfse.ObterComando("ValidarNFSe"));
    const auto validacao = Validar(nfse, validar);
    // Must follow Validar, as the log file named is the one of that call's answer. An issue code
    // of 5 and a validation code of 12 give "-1;" and the file.
    if (validacao && validacao != "0") return "-1;" + validar.ArquivoLogResposta();
    // Reached when the validation found nothing wrong or gave no code. With a code from either
    // call the failure result is returned, a validation code of "0" included; with none from both,
    // the result is empty.
    return emissao || validacao ? ResultadoDeFalha(nfse) : "";
  }

  // The validation's result code; none when it gives none or cannot be reached, which the error log records.
  std::optional<std::string> Validar(TzunCustomNFSe& nfse, TzunSOAPItem& validar) {
    // The validation takes the same note under another operation name, so each "EmiteNFe" in the
    // text is changed, in opening and closing tags alike.
    const std::string pedido = platform::ReplaceAll(Param("XML"), "EmiteNFe", "ValidaNFe");
    try {
      const std::string resposta = validar.Executar(nfse, {{"XML", pedido}, {"Extras", Param("Extras")}});
      return LerValorXPath(TratarRetornoSincrono(resposta), ComandoCodigoErro());
    } catch (const EzunNFSeComunicationServerErrorException&) {
      // Only this communication error counts as having no code; any other exception leaves the
      // method.
      return std::nullopt;
    }
  }
};

class TzunCancelarNota_ProxyNFSeConsist : public ComParametros<TzunCancelarNota_ProxyNFSeAbrasf, "MotivoCancelamento"> {
  void PreencherParametrosCancelamento(TzunCustomNFSe&, TzunParams& parametros) override {
    // ChaveNota is passed on whole as the note's number. A reason left out of Extras is filled in
    // later by the default of TzunCancelarNFSeConsist.
    parametros.DefinirValores(
        {{"NumeroNFSe", ParamObrigatorio("ChaveNota")}, {"MotivoCancelamento", Extra("MotivoCancelamento")}});
  }
};

class TzunObterLinkImpressaoConsist : public TzunObterLinkImpressao {
  std::string ComandoLinkImpressao() override { return "//urlNota"; }
  // The same element as in the XPath above, here with the prefix that it has in the text of the
  // answer.
  std::string TagLinkImpressao() override { return "ax21:urlNota"; }
};

class TzunConsistCollection : public TzunAbrasf22Collection {
  void RegistrarComandos() override {
    TzunAbrasf22Collection::RegistrarComandos();
    Substituir<ComNotaEmXml<TzunEnviarLoteRPSAbrasf22>>("EnviarLoteRPS");
    Adicionar<TzunValidarNFSeConsist>("ValidarNFSe");
    // Added rather than substituted, as are the validation, the print link and "NumeroDaChave";
    // the inherited "ConsultarNFSeServicoPrestado" is refused instead.
    Adicionar<TzunConsultarNFSeConsist>("ConsultarNFSe");
    Substituir<Recusa<TzunConsultarLoteRpsAbrasf22>>("ConsultarLoteRPS");
    Substituir<Recusa<TzunConsultarNFSePorRpsAbrasf22>>("ConsultarNFSePorRPS");
    Substituir<Recusa<TzunConsultarNFSeAbrasf22>>("ConsultarNFSeServicoPrestado");
    Substituir<Recusa<TzunConsultarNFSeServicoTomado>>("ConsultarNfseServicoTomado");
    Substituir<TzunCancelarNFSeConsist>("CancelarNFSe");
    Adicionar<TzunObterLinkImpressaoConsist>("ObterLinkImpressaoNfse");
    Substituir<Recusa<TzunGerarRegisterXmlNFSeAbrasf22, SemImpressao>>("GerarRegisterXml");
    Substituir<SemAssinatura>("AssinarXML_ViaProxy");
    Substituir<Recusa<TzunEnviar_ProxyNFSeAbrasf22, EnvioAssincronoIndisponivel>>("Enviar_ViaProxy");
    Substituir<TzunEnviarSincrono_ProxyNFSeConsist>("EnviarSincrono_ViaProxy");
    Substituir<Recusa<TzunConsultarLote_ProxyNFSeAbrasf22>>("ConsultarLote_ViaProxy");
    Substituir<TzunConsultarNota_ProxyNFSeAbrasf>("ConsultarNota_ViaProxy");
    Substituir<Recusa<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>>("ConsultarNFSePorRPS_ViaProxy");
    Adicionar<NumeroDaChaveInteira>("NumeroDaChave");
    Substituir<TzunCancelarNota_ProxyNFSeConsist>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunConsistCollection> registro{"Consist"};

}  // namespace
}  // namespace nfse
