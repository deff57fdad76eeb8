// The provider "LONDRINA": one note for each call, with the user's CPF and password in every request. Its notes are
// printed only on the municipality's own web system.
#include "Collections/NotaComLink.h"

namespace nfse {
namespace {

constexpr std::string_view kExtrasDoEnvio =
    "Parâmetros Extras para envio: CpfUsuario=55555555555;Senha=0000 ou Login=55555555555;Senha=0000";
constexpr std::string_view kExtrasDoCancelamento =
    "Parâmetros Extras para cancelamento: Login=55555555555 ou CpfUsuario=55555555555;Senha=0000;"
    "CodigoCancelamento=2 ou 4";
constexpr std::string_view kExtrasDaConsulta =
    "Parâmetros Extras para Consulta de NFSe: CpfUsuario=55555555555;Senha=0000";

using SemAssincrono = Motivo<EzunNFSeEnvioAssincronoInexistente, "Essa operação não é suportada para esta cidade.">;

// A call that takes the credentials from its Extras. A failure that holds `kFalha` is reported as `kAviso`.
template <class Base, TextoFixo kFalha = "Fatal error", TextoFixo kAviso = "Falha na comunicação com o servidor.">
class TzunLondrinaItem : public Base {
 protected:
  struct Credenciais {
    std::string usuario;
    std::string senha;
  };

  Credenciais LerCredenciais(std::string_view se_faltarem) {
    Credenciais lidas{this->ExtraOu("CpfUsuario", this->ExtraOu("Login", "")), this->ExtraOu("Senha", "")};
    if (lidas.usuario.empty() || lidas.senha.empty()) throw EzunNFSeCollectionException(std::string(se_faltarem));
    return lidas;
  }

  void ProcessarEnvio(TzunCustomNFSe& nfse, const std::string& requisicao) override {
    RecusarValidacaoDeEsquema<EzunNFSeException>(nfse);
    try {
      TzunSOAPItem::ProcessarEnvio(nfse, requisicao);
    } catch (const std::exception& falha) {
      throw EzunNFSeException(platform::Contains(falha.what(), kFalha) ? Mensagem(kAviso) : RelatoDe(falha));
    }
  }
};

class TzunEnviarLoteRPSLondrina : public TzunLondrinaItem<ComExtras<TzunEnviarLoteRPSAbrasf>,
                                                          "Ocorreu um erro durante a comunicação com o servidor",
                                                          "Ocorreu um erro durante a comunicação com o servidor."> {
  std::string RetornaNomeServico() override { return "GerarNota"; }
  std::vector<std::string> ComandosIdentificador() override { return {"//rps_num"}; }

  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    const auto [usuario, senha] = LerCredenciais(kExtrasDoEnvio);
    const TzunXPath pedido(nfse.PreencherTemplate("RecepcionarLoteRps.xml", Fragmento(SemDeclaracaoXml(xml))).Xml());
    for (const Node primeiro : pedido.Nos("//DescricaoRps/*[1]")) {
      primeiro.InsertXmlBefore(Preencher("<cpf>%s</cpf><senha>%s</senha>", usuario, senha).Xml());
    }
    return pedido.ObterXml();
  }
};

class TzunCancelarNFSeLondrina : public TzunLondrinaItem<TzunCancelarNFSeAbrasf> {
  void RegisterParams() override { Registrar({"XML", "Extras", "NumeroNFSe"}); }
  std::string ComandoIdentificadorCancelamento() override { return "//nota"; }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const auto [usuario, senha] = LerCredenciais(kExtrasDoCancelamento);
    const std::string codigo = ExtraOu("CodigoCancelamento", "");
    if (codigo != "2" && codigo != "4") throw EzunNFSeCollectionException(std::string(kExtrasDoCancelamento));
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), nfse.InscricaoMunicipal(), nfse.CNPJ(), usuario, senha,
                                  Param("NumeroNFSe"), codigo, ExtraOu("Email", ""));
  }
};

class TzunConsultarNFSeLondrina : public TzunLondrinaItem<TzunConsultarNFSeAbrasf> {
  void RegisterParams() override { Registrar({"XML", "Extras", "NumeroNFSe"}); }
  std::string ComandoNumeroNfse() override { return "//numero_nfse"; }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const std::string numero = ParamObrigatorio("NumeroNFSe");
    const auto [usuario, senha] = LerCredenciais(kExtrasDaConsulta);
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), nfse.InscricaoMunicipal(), nfse.CNPJ(), usuario, senha,
                                  numero);
  }
};

class TzunEnviarSincrono_ProxyNFSeLondrina : public SemPreparo<TzunEnviarSincrono_ProxyNFSeAbrasf> {
  std::string ComandoCodigoErro() override { return "//GerarNotaResponse/DescricaoErros"; }
  std::string ComandoNumeroNfse() override {
    return "//GerarNotaResponse/RetornoNota/Nota[normalize-space() and normalize-space() != '0']";
  }
  bool EnvioRejeitado(const std::string& mensagem) override { return !LerValorXPath(mensagem, ComandoNumeroNfse()); }
};

// The answer's SOAP body, with the note that it carries as text turned into elements.
std::string LimparRetornoLondrina(const std::string& resposta) {
  const TzunXPath corpo(ExtrairCorpoSoap(resposta));
  for (const Node portador : corpo.Nos("//*[not(*) and starts-with(normalize-space(), '<')]")) {
    const auto nota = platform::xml::Document::TryParse(EscaparEComercialSolto(platform::Trim(portador.Text())));
    if (!nota) continue;
    portador.SetText("");
    portador.AppendXml(nota->Root().Xml());
  }
  return corpo.NoRaiz().Xml();
}

class TzunConsultarNota_ProxyNFSeLondrina : public TzunConsultarNota_ProxyNFSeAbrasf {
  void Execute(TzunCustomNFSe& nfse) override {
    DefinirResponse(LimparRetornoLondrina(ExecutarInterno(nfse, {{"NumeroNFSe", Param("NumeroNota")}})));
  }
};

class TzunCancelarNota_ProxyNFSeLondrina : public CancelaPeloNumero {
  std::string ComandoSucessoCancelamento() override { return "//RetornoNota//Resultado[. = '1']"; }
  std::string ComandoErroCancelamento() override { return "//RetornoNota//Resultado[. = '0']"; }
  std::string ComandoMensagemErro() override { return "//DescricaoErros//DescricaoErro"; }
};

class TzunGerarXMLPorTX2_ProxyNFSeLondrina : public TzunGerarXMLPorTX2_ProxyNFSeAbrasf {
  std::string RealizarDelimitacaoLoteRps(const std::string& xml) override {
    const std::string delimitador = Extra("Delimitador");
    return platform::ReplaceAll(platform::ReplaceAll(xml, "<DescricaoRps>", delimitador + "<DescricaoRps>"),
                                "</DescricaoRps>", "</DescricaoRps>" + delimitador);
  }
};

class TzunGerarRegisterXmlNFSeLondrina : public TzunGerarRegisterXmlNFSeAbrasf {
  std::string ComandoNodeRps() override { return "//DescricaoRps"; }

  std::string MontarRegisterXmlNFSe(TzunCustomNFSe&, const std::string&, const std::string&) override {
    throw EzunNFSeOperacaoIndisponivelException(
        "Para o padrão LONDRINA, a impressão só é permitida através do sistema web disponibilizado pela prefeitura do "
        "município.");
  }
};

class TzunLondrinaCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    Adicionar<TzunGerarXMLPorTX2_Abrasf>("GerarXMLPorTX2");
    Adicionar<ComParametros<TzunAssinar_ProxyNFSeAbrasf, "NumeroLote">>("AssinarXML");
    Adicionar<TzunEnviarLoteRPSLondrina>("EnviarLoteRPS");
    Adicionar<TzunCorrigeXmlAbrasf>("CorrigirXml");
    Adicionar<TzunCancelarNFSeLondrina>("CancelarNFSe");
    Adicionar<Recusa<TzunConsultarLoteRpsAbrasf>>("ConsultarLoteRPS");
    Adicionar<Recusa<TzunConsultarNFSePorRpsAbrasf>>("ConsultarNFSePorRPS");
    Adicionar<TzunConsultarNFSeLondrina>("ConsultarNFSe");
    Adicionar<TzunGerarRegisterXmlNFSeLondrina>("GerarRegisterXml");
    Adicionar<QuebraDeLinha<R"(\n)">>("RetornaStringQuebraDeLinha");
    Adicionar<TzunRetornaChaveAbrasf>("RetornaChave");
    Adicionar<TzunExtractEscapedContentAbrasf>("ExtractEscapedContent");
    Adicionar<TzunGerarXMLPorTX2_ProxyNFSeLondrina>("GerarXMLPorTX2_ViaProxy");
    Adicionar<TzunAssinar_ProxyNFSeAbrasf>("AssinarXML_ViaProxy");
    Adicionar<Recusa<TzunEnviar_ProxyNFSeAbrasf, SemAssincrono>>("Enviar_ViaProxy");
    Adicionar<TzunEnviarSincrono_ProxyNFSeLondrina>("EnviarSincrono_ViaProxy");
    Adicionar<TzunConsultarLote_ProxyNFSeAbrasf>("ConsultarLote_ViaProxy");
    Adicionar<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>("ConsultarNFSePorRPS_ViaProxy");
    Adicionar<TzunConsultarNota_ProxyNFSeLondrina>("ConsultarNota_ViaProxy");
    Adicionar<TzunCancelarNota_ProxyNFSeLondrina>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunLondrinaCollection> registro{"LONDRINA"};

}  // namespace
}  // namespace nfse
