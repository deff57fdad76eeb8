// The provider "GOIANIA": issues one note at a time and finds it by its RPS, in production only. Its notes are printed
// at the municipality's portal, whose host is the setting "HostImpressao".
#include "Collections/Abrasf/Fragmentos.h"
#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

using SemHomologacao =
    Motivo<EzunNFSeProxyException,
           "Não existem servidores de Homologação para esse município.\r"
           "Para testar a comunicação, habilite junto à prefeitura o modo TESTE\r"
           "O ambiente do web service é apenas de PRODUÇÃO onde o banco de dados utilizado é sempre o de produção.\r"
           "Em modo TESTE todas as validações e críticas são reais, porém, nenhuma Nota é gerada e, \r"
           "caso não existam críticas, sempre um mesmo XML com dados de uma Nota Fictícia é retornado.\r"
           "Em modo PRODUÇÃO, após as validações e críticas, a Nota Fiscal é efetivamente gerada \r"
           "e o XML com os dados da Nota gerada é retornado.">;
using SoGeracaoEConsulta = Motivo<EzunNFSeCollectionException,
                                  "Operação não suportada para esse município. Operações disponíveis: Geração síncrona "
                                  "de NFS-e e Consulta síncrona de NFS-e por RPS">;

void ExigirXml(const std::string& xml) {
  if (!XmlBemFormado(xml)) throw EzunNFSeException("XML inválido");
}

class TzunGerarXMLPorTX2_ProxyNFSeGoiania : public TzunGerarXMLPorTX2_ProxyNFSeAbrasf {
  std::string RealizarDelimitacaoLoteRps(const std::string& xml) override {
    // Puts the delimiter right before and right after the RPS: with "|" the result is
    // |<Rps>...</Rps>|. The match is on the exact text, so white space between the two tags
    // prevents it. The opening text has no '>', which lets InfDeclaracaoPrestacaoServico carry
    // attributes. Just the first occurrence of each is replaced, which suits a provider that takes
    // one note at a time.
    const std::string delimitador = Extra("Delimitador");
    const std::string inicio = "<Rps><InfDeclaracaoPrestacaoServico";
    const std::string fim = "</InfDeclaracaoPrestacaoServico></Rps>";
    return platform::ReplaceFirst(platform::ReplaceFirst(xml, inicio, delimitador + inicio), fim, fim + delimitador);
  }
};

class TzunAssinar_ProxyNFSeGoiania : public TzunAssinar_ProxyNFSeAbrasf {
  void Execute(TzunCustomNFSe& nfse) override {
    // The order matters: the text is checked for form before it is parsed, and the accents are
    // treated before signing, because a change to signed content would break the signature.
    const std::string xml = ParamObrigatorio("XML");
    ExigirXml(xml);
    const TzunXPath pedido(TratarAcentos(xml, nfse.RemoverAcentos()));
    // An RPS that is signed already goes back exactly as it came, without the accent treatment, so
    // its signature still matches its content.
    if (pedido.No("//Rps//Signature")) return DefinirResponse(xml);
    // Looks for an RPS whose identifying attribute, named by the setting IdTag, is not blank. With
    // IdTag "Id" the path is //Rps[@*[name() = 'Id'][normalize-space()]], so <Rps Id="r1"> is
    // found and <Rps Id=""> is not. XPathLiteral does the quoting of the name.
    const Node rps = pedido.No(fmt::format("//Rps[@*[name() = {}][normalize-space()]]",
                                           platform::xml::XPathLiteral(nfse.ConfiguracoesWebService().IdTag)));
    if (!rps) throw EzunNFSeSignatureException("Id do RPS (parâmetro IdRps) não foi localizado");
    // Signs inside the loaded document, which is why the response is taken from pedido and not
    // from xml.
    AssinarElementoRps(nfse, rps);
    DefinirResponse(pedido.ObterXml());
  }
};

// With "EnvioSincrono" on, the proxy has put the RPS into the template already.
class TzunEnviarLoteRPSGoiania : public ComParametros<TzunEnviarLoteRPSAbrasf, "EnvioSincrono"> {
  std::vector<std::string> ComandosIdentificador() override { return {"//IdentificacaoRps/Numero"}; }

  std::string TratarXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    // Without this early return the template would be applied a second time.
    if (Ligado(Param("EnvioSincrono"))) return xml;
    // The refusal comes before the template is filled, so no request for the test environment is
    // built here.
    if (nfse.Ambiente() == akHomologacao) SemHomologacao::Lancar();
    return MontarXmlComTemplate(nfse, SemDeclaracaoXml(xml), "GerarNfse.xml");
  }

  std::vector<std::string> ExtrairChavesRps(const std::string& mensagem) override {
    // Checks the form first, so that a malformed message gives "XML inválido" before the base
    // looks for keys in it.
    ExigirXml(mensagem);
    return TzunEnviarLoteRPSAbrasf::ExtrairChavesRps(mensagem);
  }
};

// The service gives no protocol: the result is the answer with the note.
class TzunEnviar_ProxyNFSeGoiania : public SemPreparo<TzunEnviar_ProxyNFSeAbrasf> {
  std::string ExtrairValorRetorno(const std::string& resposta) override {
    // The answer can hold carriage returns as the reference &#xD;. They are taken out of the text
    // here, before it is queried and handed on.
    const std::string mensagem = platform::ReplaceAll(ExtrairMensagem(resposta), "&#xD;", "");
    // A missing ListaNfse and an empty one both give an empty result, so a non-empty result means
    // that the answer holds a note.
    return LerValorXPath(mensagem, "//ListaNfse").value_or("").empty() ? "" : mensagem;
  }
};

class TzunEnviarSincrono_ProxyNFSeGoiania : public ComParametros<TzunEnviarSincrono_ProxyNFSeAbrasf, "EnvioSincrono"> {
  std::string RetornaArquivoTemplate() override { return "GerarNfse.xml"; }

  // An issued note comes with the message L000.
  bool EnvioRejeitado(const std::string& mensagem) override {
    // A message without any code counts as accepted too, because value_or then supplies L000
    // itself. A code such as E1 differs from L000 and rejects the sending.
    return LerValorXPath(mensagem, ComandoCodigoErro()).value_or("L000") != "L000";
  }
};

// "GerarLinkImpressaoNfse": the portal's address of the first note in "XML".
class TzunGerarLinkNfse : public TzunXMLItem {
  void Execute(TzunCustomNFSe& nfse) override {
    // The caller may hand over the service's answer as it is: a note that travels escaped is
    // unpacked before the search.
    const TzunXPath resposta(ObterConteudoEscapado(ParamObrigatorio("XML")));
    if (!resposta.No("//CompNfse")) throw EzunNFSeImpressaoException("Não foi possível encontrar NFS-e no XML");
    // Reads one field of the note for the link. A missing element throws with the name given in
    // nome, while an element that is there but blank gives an empty value. The path is searched
    // below CompNfse at any depth.
    const auto ler = [&](const std::string& caminho, std::string_view nome) {
      const Node campo = resposta.No("//CompNfse//" + caminho);
      if (!campo) throw EzunNFSeException("Erro ao obter {}", nome);
      // The trim comes before the encoding, otherwise white space around the value would end up in
      // the link as %20 or %0A.
      return ParaUrl(platform::Trim(campo.Text()));
    };
    const std::string inscricao = ler("Prestador//InscricaoMunicipal", "a Inscrição Municipal do Prestador");
    const std::string numero = ler("InfNfse/Numero", "o Número da Nota");
    const std::string codigo = ler("InfNfse/CodigoVerificacao", "o Código de Verificacão");
    DefinirResponse(fmt::format("{}/sistemas/snfse/asp/snfse00200w0.asp?inscricao={}&nota={}&verificador={}",
                                Portal(nfse), inscricao, numero, codigo));
  }

  // Works out the start of the link from the city's setting. A bare host gets https in front, and
  // a value that has a scheme keeps it. One final slash is dropped, because the path that follows
  // begins with one. A missing or blank setting throws and tells the user which section and file
  // to fill in.
  static std::string Portal(TzunCustomNFSe& nfse) {
    std::string portal = platform::Trim(nfse.ConfiguracaoDaCidade("HostImpressao").value_or(""));
    if (portal.ends_with('/')) portal.pop_back();
    if (!portal.empty()) return platform::Contains(portal, "://") ? portal : "https://" + portal;
    throw EzunNFSeLocaisIniException(
        "A NFS-e desse município só é impressa no portal da prefeitura. Informe o endereço dele na chave "
        "HostImpressao da seção [{}] do arquivo {}",
        nfse.Cidade(), nfse.ArquivoLocais());
  }

  // Percent-encodes a value for the query string. ASCII letters, digits, '-' and '.' stay, and
  // every other byte becomes % and two hexadecimal digits: "12/3 A" gives "12%2F3%20A". This keeps
  // a '&' or '=' in a value from being read as part of the query's structure.
  static std::string ParaUrl(std::string_view valor) {
    std::string url;
    for (const char c : valor) {
      const bool simples =
          (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.';
      // The cast gives a value from 0 to 255 whether or not char is signed on the platform, so the
      // byte 0xE9 becomes %E9.
      url += simples ? std::string(1, c) : fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
    return url;
  }
};

// Printing never returns a result for this provider. The base is run just for its errors, and an
// XML that passes it still ends in an exception, whose text carries the link.
class TzunGerarRegisterXmlNFSeGoiania : public TzunGerarRegisterXmlNFSeAbrasf22 {
  std::string MontarRegisterXmlNFSe(TzunCustomNFSe& nfse, const std::string& xml,
                                    const std::string& rps_log_envio) override {
    // An XML that could not be printed anyway gets the usual errors.
    TzunGerarRegisterXmlNFSeAbrasf22::MontarRegisterXmlNFSe(nfse, xml, rps_log_envio);
    // The link command runs while the arguments are evaluated, so if it fails, because of a
    // missing field or setting for example, its own error comes out in place of this one.
    throw EzunNFSeProxyException(
        "A impressão de NFS-e para esse município, só é permitida através deste link: \r{}\r"
        "- Para gerar o Link utilize o comando: GerarLinkImpressaoNfse",
        nfse.ObterComando("GerarLinkImpressaoNfse").Executar(nfse, {{"XML", xml}}));
  }
};

// Derives from the general collection and not from the ABRASF one, so nothing is inherited from
// the ABRASF set: each command is added here by name, and one that is left out is not registered
// by this class.
class TzunGoianiaCollection : public TzunNFSeCollection {
  void RegistrarComandos() override {
    Adicionar<TzunGerarXMLPorTX2_Abrasf>("GerarXMLPorTX2");
    Adicionar<TzunEnviarLoteRPSGoiania>("EnviarLoteRPS");
    Adicionar<TzunCorrigeXmlAbrasf>("CorrigirXml");
    Adicionar<SoEmProducao<TzunConsultarNFSePorRpsComFragmentos, SemHomologacao>>("ConsultarNFSePorRPS");
    Adicionar<TzunGerarRegisterXmlNFSeGoiania>("GerarRegisterXml");
    Adicionar<TzunExtractEscapedContentAbrasf>("ExtractEscapedContent");
    Adicionar<TzunGerarXMLPorTX2_ProxyNFSeGoiania>("GerarXMLPorTX2_ViaProxy");
    Adicionar<TzunAssinar_ProxyNFSeGoiania>("AssinarXML_ViaProxy");
    Adicionar<TzunEnviar_ProxyNFSeGoiania>("Enviar_ViaProxy");
    // The refused operations are registered all the same, so a caller gets the message that lists
    // what is available.
    Adicionar<Recusa<TzunConsultarLote_ProxyNFSeAbrasf, SoGeracaoEConsulta>>("ConsultarLote_ViaProxy");
    Adicionar<TzunConsultarNFSePorRPS_ProxyNFSeAbrasf>("ConsultarNFSePorRPS_ViaProxy");
    Adicionar<Recusa<TzunConsultarNota_ProxyNFSeAbrasf, SoGeracaoEConsulta>>("ConsultarNota_ViaProxy");
    Adicionar<Recusa<TzunCancelarNota_ProxyNFSeAbrasf, SoGeracaoEConsulta>>("CancelarNota_ViaProxy");
    Adicionar<TzunEnviarSincrono_ProxyNFSeGoiania>("EnviarSincrono_ViaProxy");
    // A raw string: the four characters \s\n are taken literally, not as white space and a line
    // feed.
    Adicionar<QuebraDeLinha<R"(\s\n)">>("RetornaStringQuebraDeLinha");
    Adicionar<TzunGerarLinkNfse>("GerarLinkImpressaoNfse");
  }
};

const RegistroDeColecao<TzunGoianiaCollection> registro{"GOIANIA"};

}  // namespace
}  // namespace nfse
