// The provider "Saturno": one "nota" for each call, issued at once, with the password among its values. The service is
// consulted by month, and prints the notes itself.

#include "Collections/NotaComLink.h"
#include "Collections/zunAbrasf22Collection.h"

namespace nfse {
namespace {

using platform::ReplaceAll;

class TzunGerarXMLPorTX2_ProxyNFSeSaturno : public TzunGerarXMLPorTX2_ProxyNFSeAbrasf {
  std::string ComandoNodeDelimitacao() override { return "//nota"; }

  std::string RealizarDelimitacaoLoteRps(const std::string& xml) override {
    const std::string delimitador = Extra("Delimitador");
    if (delimitador.empty()) return xml;
    const TzunXPath documento(xml);
    const Node nota = documento.No(ComandoNodeDelimitacao());
    if (!nota) return xml;
    const std::string abertura = "<" + nota.QualifiedName();
    return platform::ReplaceFirst(ReplaceAll(xml, abertura, delimitador + abertura), "</nota>",
                                  "</nota>" + delimitador);
  }
};

// The note's values become the operation's arguments.
class TzunEnviarLoteRPSSaturno
    : public ComServico<ComSegredos<ComExtras<TzunEnviarLoteRPSAbrasf>, "chave">, "GerarNfse"> {
  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    const Fragmento chave = Preencher("</inscricao><chave>%s</chave>", ExtraObrigatorio("senha"));
    const std::string valores =
        ReplaceAll(ReplaceAll(ReplaceAll(xml, "<nota>", ""), "</nota>", ""), "</inscricao>", chave.Xml());
    return CompactarXml(nfse.PreencherTemplate("RecepcionarRpsSincrono.xml", Fragmento(valores)).Xml());
  }
};

class TzunEnviarSincrono_ProxyNFSeSaturno : public ComValidacaoDoEnvio<TzunEnviarSincrono_ProxyNFSeAbrasf> {
  Fragmento MontarXmlLote(TzunCustomNFSe&, const Fragmento& lote) override { return lote; }
};

// Asks for a month's notes, and answers with the one of "NumeroNFSe".
class TzunConsultarNFSeSaturno : public ComSegredos<TzunConsultarNFSeAbrasf, "chave"> {
  void RegisterParams() override { Registrar({"NumeroNFSe", "Ano", "Mes", "Senha"}); }
  std::string ObterIdentificadorEnvio(const std::string&) override { return Param("NumeroNFSe"); }

  void VerificarParametros(TzunCustomNFSe&) override {
    ParamObrigatorio("NumeroNFSe");
    ParamObrigatorio("Senha");
  }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const auto hoje = platform::DateTime::Now();
    return nfse.PreencherTemplate("consultarnfse.xml", ParamObrigatorio("Ano", std::to_string(hoje.year)),
                                  ParamObrigatorio("Mes", fmt::format("{:02}", hoje.month)), nfse.CNPJ(),
                                  nfse.InscricaoMunicipal(), Param("Senha"));
  }

  std::string TratarXmlRetorno(TzunCustomNFSe&, const std::string& resposta) override {
    const std::string numero = Param("NumeroNFSe");
    const TzunXPath mes(EscaparEComercialSolto(ObterConteudoEscapadoPreservandoBr(resposta)));
    if (const Node nota = mes.No("//nota[numero = " + platform::xml::XPathLiteral(numero) + "]")) return nota.Xml();
    if (mes.No("//notas/node()") && !mes.Valor("//codigo").empty()) return resposta;
    return Preencher(
        "<notas><nota><codigo>-1</codigo>"
        "<mensagem>Nao foi possivel localizar a nota %s, verifique os dados.</mensagem></nota></notas>",
        numero);
  }
};

using TzunConsultarNota_ProxyNFSeSaturno =
    ComExtrasOpcionais<ComExtrasObrigatorios<TzunConsultarNota_ProxyNFSeAbrasf, "Senha">, "Ano", "Mes">;

class TzunObterLinkImpressaoSaturno : public TzunObterLinkEm<"url"> {
  std::string ExtrairLinkImpressao(const std::string& texto) override {
    return ReplaceAll(TzunObterLinkEm::ExtrairLinkImpressao(texto), "&;", "&");
  }
};

// Refuses before it reads the XML, so that a note that does not parse meets the refusal too.
class TzunGerarRegisterXmlNFSeSaturno : public TzunGerarRegisterXmlNFSeItem {
  void Execute(TzunCustomNFSe& nfse) override {
    const TzunModoImpressaoNFSe modo = nfse.ConfiguracoesImpressao().ModoImpressao;
    if (modo == printNFSe) RecusarNFSe();
    if (modo == printRPS) RecusarRps();
    TzunGerarRegisterXmlNFSeItem::Execute(nfse);
  }

  std::string MontarRegisterXmlNFSe(TzunCustomNFSe&, const std::string&, const std::string&) override { RecusarNFSe(); }
  std::string MontarRegisterXmlRps(TzunCustomNFSe&, const std::string&) override { RecusarRps(); }

  [[noreturn]] static void RecusarNFSe() {
    throw EzunNFSeOperacaoIndisponivelException("Para impressão, utilize o comando auxiliar ObterLinkImpressaoNfse");
  }
  [[noreturn]] static void RecusarRps() {
    throw EzunNFSeOperacaoIndisponivelException("Não existe Impressão de RPS implementada para este padrão.");
  }
};

class TzunSaturnoCollection : public TzunAbrasf22Collection {
  void RegistrarComandos() override {
    TzunAbrasf22Collection::RegistrarComandos();
    Substituir<TzunEnviarLoteRPSSaturno>("EnviarLoteRPS");
    Substituir<TzunEnviarSincrono_ProxyNFSeSaturno>("EnviarSincrono_ViaProxy");
    Substituir<Recusa<TzunEnviar_ProxyNFSeAbrasf, SemEnvioAssincrono>>("Enviar_ViaProxy");
    Adicionar<TzunConsultarNFSeSaturno>("ConsultarNFSe");
    Substituir<TzunConsultarNota_ProxyNFSeSaturno>("ConsultarNota_ViaProxy");
    Adicionar<TzunObterLinkImpressaoSaturno>("ObterLinkImpressaoNfse");
    Substituir<TzunGerarRegisterXmlNFSeSaturno>("GerarRegisterXml");
    Substituir<TzunGerarXMLPorTX2_ProxyNFSeSaturno>("GerarXMLPorTX2_ViaProxy");
    Substituir<QuebraDeLinha<"&amp;lt;br /&amp;gt;">>("RetornaStringQuebraDeLinha");
    Substituir<SemAssinatura>("AssinarXML_ViaProxy");
    Substituir<Recusa<TzunConsultarLote_ProxyNFSeAbrasf>>("ConsultarLote_ViaProxy");
    Substituir<Recusa<TzunCancelarNota_ProxyNFSeAbrasf>>("CancelarNota_ViaProxy");
    Substituir<Recusa<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>>("ConsultarNFSePorRPS_ViaProxy");
  }
};

const RegistroDeColecao<TzunSaturnoCollection> registro{"Saturno"};

}  // namespace
}  // namespace nfse
