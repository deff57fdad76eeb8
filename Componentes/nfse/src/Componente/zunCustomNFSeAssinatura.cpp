// TzunCustomNFSe: template signing, and the RPS of a batch.

#include <algorithm>

#include "Base/zunNFSeException.h"
#include "Componente/zunCollectionUtils.h"
#include "Componente/zunCustomNFSe.h"
#include "brunex/zunBrunex.h"

namespace nfse {
namespace {

constexpr std::string_view kXmlDSig = "http://www.w3.org/2000/09/xmldsig#";

template <class Corpo>
void AoAssinar(Corpo corpo) {
  try {
    corpo();
  } catch (const EzunNFSeSignatureException&) {
    throw;
  } catch (const std::exception& erro) {
    throw EzunNFSeSignatureException("Houve um erro durante a assinatura: {}", erro.what());
  }
}

Node LocalizarModelo(const TzunXPath& documento, std::string_view id) {
  std::vector<Node> modelos = documento.Documento().Top().Descendants("Signature");
  std::erase_if(modelos,
                [&](Node no) { return no.NamespaceUri() != kXmlDSig || (!id.empty() && no.Attribute("Id") != id); });
  if (modelos.empty()) {
    throw EzunNFSeSignatureException("Não foi possível encontrar nó de assinatura com o Id \"{}\"", id);
  }
  if (id.empty() && modelos.size() > 1) {
    throw EzunNFSeSignatureException(
        "Foi encontrado mais de um nó de assinatura, é necessário informar o Id do nó de assinatura");
  }
  return modelos.front();
}

Node ElementoReferenciado(Node modelo, const std::string& id_tag) {
  const auto uri = modelo.Descendant("Reference").Attribute("URI");
  if (!uri) {
    throw EzunNFSeSignatureException(
        "Erro na assinatura: nó de assinatura está incompleto (falta o atributo //Reference/@URI)");
  }
  if (uri->empty() || uri == "#") return modelo.PreviousElement();
  if (!uri->starts_with('#')) {
    throw EzunNFSeSignatureException("Erro na assinatura: o atributo //Reference/@URI deve iniciar com \"#\"");
  }
  const std::string id = uri->substr(1);
  const std::vector<Node> elementos =
      modelo.Select(fmt::format("//*[@{}={}]", id_tag, platform::xml::XPathLiteral(id)));
  if (elementos.empty()) {
    throw EzunNFSeSignatureException("Não foi encontrado nenhum nó com o atributo {} igual a {}", id_tag, id);
  }
  if (elementos.size() > 1) {
    throw EzunNFSeSignatureException("Foram encontrados mais de um nó com o atributo {} igual a {}", id_tag, id);
  }
  return elementos.front();
}

TzunTransformacoes TransformacoesDe(Node modelo) {
  int tipo = 0;
  for (const Node transformacao : modelo.Descendants("Transform")) {
    const auto algoritmo = transformacao.Attribute("Algorithm");
    if (algoritmo == "http://www.w3.org/2000/09/xmldsig#enveloped-signature") tipo |= 1;
    if (algoritmo == "http://www.w3.org/TR/2001/REC-xml-c14n-20010315") tipo |= 2;
  }
  return static_cast<TzunTransformacoes>(tipo);
}

}  // namespace

void RecusarListaRps() {
  throw EzunNFSeException(
      "Parâmetro aListaRps contém XML inválido (XML deve estar de acordo com o campo ListaRps do tipo complexo "
      "tcLoteRps)");
}

bool RaizDeLoteRps(Node raiz) {
  static constexpr std::string_view kRaizes[] = {"EnviarLoteRpsEnvio", "GerarNfseEnvio", "EnviarLoteRpsSincronoEnvio",
                                                 "SubstituirNfseEnvio", "RecepcionarLoteRps"};
  return std::any_of(std::begin(kRaizes), std::end(kRaizes),
                     [&](std::string_view nome) { return platform::EqualsIgnoreCase(raiz.LocalName(), nome); });
}

bool RaizDeDadosComplementares(Node raiz) {
  return platform::EqualsIgnoreCase(raiz.LocalName(), "EnvioDadosComplementares");
}

Fragmento TzunCustomNFSe::MontarModeloAssinatura(std::string_view id_assinatura, std::string_view uri) {
  return PreencherTemplate("signature_info.xml", id_assinatura, uri);
}

void TzunCustomNFSe::AssinarComModelo(std::string& xml, std::string_view id_assinatura) {
  AoAssinar([&] {
    const TzunXPath documento(xml);
    AssinarComModelo(LocalizarModelo(documento, id_assinatura));
    xml = documento.ObterXml();
  });
}

void TzunCustomNFSe::AssinarComModelo(Node modelo, Node elemento) {
  AoAssinar([&] {
    const std::string& id_tag = configuracoes_web_service_.IdTag;
    if (!elemento) elemento = ElementoReferenciado(modelo, id_tag);
    if (!elemento) throw EzunNFSeSignatureException("Não foi possível encontrar o nó XML a ser assinado");

    TzunBrunex& brunex = ObterBrunex();
    brunex.Assinatura.Transformacoes = TransformacoesDe(modelo);
    const std::string id_assinatura = modelo.Attribute("Id").value_or("");
    const Node pai = modelo.Parent();
    const Node seguinte = modelo.NextElement();
    modelo.Remove();
    brunex.Assinar(elemento, elemento.Attribute(id_tag).value_or(""), pai, id_assinatura, seguinte);
  });
}

std::string TzunCustomNFSe::GerarIdRps(Node inf_rps) {
  std::string id = inf_rps.Child("IdentificacaoRps").Text();
  std::erase_if(id, [](unsigned char c) { return c <= ' '; });
  return id;
}

std::vector<std::string> TzunCustomNFSe::ListarIdsRps(const TzunXPath& lote, std::string_view xpath) {
  const bool complementar = RaizDeDadosComplementares(lote.NoRaiz());
  if (!complementar && !RaizDeLoteRps(lote.NoRaiz())) RecusarListaRps();
  const std::string padrao = ComandoIdsDe(complementar ? "InfRPSComplementar" : "InfRps");
  std::vector<std::string> ids;
  for (const Node atributo : lote.Nos(xpath.empty() ? padrao : xpath)) ids.push_back(atributo.Text());
  return ids;
}

std::string ComandoIdsDe(std::string_view elemento) {
  return fmt::format("//{}/@*[name()='Id' or name()='id']", elemento);
}

int TzunCustomNFSe::ContarRpsListaRps(std::string_view xml) {
  const size_t quantidade = TzunXPath(xml).Nos("//ListaRps/Rps").size();
  if (quantidade == 0) RecusarListaRps();
  return static_cast<int>(quantidade);
}

Fragmento TzunCustomNFSe::MontarListaRps(std::string_view lista_rps) {
  return RelancarComo<EzunNFSeException>([&] {
    const TzunXPath lista(lista_rps);
    const std::vector<Node> todos = lista.Nos("/ListaRps/Rps/InfRps");
    if (lista.NoRaiz().LocalName() != "ListaRps") RecusarListaRps();
    if (todos.empty()) RecusarListaRps();
    quantidade_rps_ = static_cast<int>(todos.size());

    const TConfiguracoesWebService& servico = configuracoes_web_service_;
    const std::string modelo_rps = CompactarXml(CarregarTemplate("Rps.xml"));
    const std::string modelo_assinatura = servico.GerarAssinaturaRps ? CompactarXml(CarregarTemplateAssinatura()) : "";
    std::string conteudo;
    for (const Node inf_rps : todos) {
      if (servico.IdRpsAutomatico) inf_rps.SetAttribute(servico.IdTag, GerarIdRps(inf_rps));
      const std::string id = inf_rps.Attribute(servico.IdTag).value_or("");
      if (id.empty()) throw EzunNFSeException("Atributo \"{}\" não encontrado no nó InfRps.", servico.IdTag);
      Fragmento assinatura;
      if (servico.GerarAssinaturaRps) {
        assinatura = PreencherModelo("signature_info.xml", modelo_assinatura, {"Ass_" + id, "#" + id});
      }
      conteudo += CompactarXml(PreencherModelo("Rps.xml", modelo_rps, {Fragmento(inf_rps.Xml()), assinatura}).Xml());
    }
    const Node raiz = lista.NoRaiz();
    if (raiz.Prefix().empty()) return Fragmento("<ListaRps>" + conteudo + "</ListaRps>");
    return Fragmento(fmt::format("<{0}:ListaRps xmlns:{0}=\"{1}\">{2}</{0}:ListaRps>", raiz.Prefix(),
                                 platform::xml::Escape(raiz.NamespaceUri()), conteudo));
  });
}

void TzunCustomNFSe::AssinarListaRps(Node lista_rps) {
  RelancarComo<EzunNFSeException>([&] {
    PrepararCertificado();
    if (!configuracoes_web_service_.GerarAssinaturaRps) return;
    for (const Node rps : lista_rps.Elements()) AssinarComModelo(rps.Child("Signature"), rps.Child("InfRps"));
  });
}

std::string TzunCustomNFSe::PrepararListaRps(std::string_view lista_rps) {
  const TzunXPath lista(MontarListaRps(lista_rps).Xml());
  AssinarListaRps(lista.NoRaiz());
  return lista.ObterXml();
}

}  // namespace nfse
