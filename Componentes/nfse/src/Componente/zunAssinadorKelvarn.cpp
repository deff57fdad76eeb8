#include "Componente/zunAssinadorKelvarn.h"

#include <array>

#include "Base/zunNFSeException.h"
#include "Componente/zunCustomNFSe.h"
#include "brunex/zunBrunex.h"
#include "olmarc/Olmarc.h"

namespace nfse {
namespace {

// By Elemento.
constexpr auto kNomesDosElementos = std::to_array<std::string_view>({"Rps",
                                                                     "InfRps",
                                                                     "LoteRPS",
                                                                     "InfDeclaracaoPrestacaoServico",
                                                                     "",
                                                                     "InfPedidoCancelamento",
                                                                     "InfRpsComplementar",
                                                                     "DadosComplementares",
                                                                     "ConsultarSituacaoLoteRpsEnvio",
                                                                     "ConsultarLoteRpsEnvio",
                                                                     "ConsultarNfseRpsEnvio",
                                                                     "ConsultarNfseEnvio",
                                                                     "CancelarNfseEnvio",
                                                                     "PedidoEnvioLoteRPS",
                                                                     "PedidoConsultaNFe",
                                                                     "PedidoConsultaNFePeriodo",
                                                                     "PedidoConsultaLote",
                                                                     "PedidoInformacoesLote",
                                                                     "PedidoCancelamentoNFe",
                                                                     "PedidoConsultaCNPJ",
                                                                     "enviarLoteRpsEnvio",
                                                                     "esConsultarNfseEnvio",
                                                                     "esConsultarLoteRpsEnvio",
                                                                     "esConsultarNfsePorRpsEnvio",
                                                                     "esCancelarNfseEnvio",
                                                                     "esConsultarSituacaoLoteRpsEnvio",
                                                                     "WsSecurity",
                                                                     "EnviarLoteRpsEnvio",
                                                                     "CancelarNfse"});
static_assert(kNomesDosElementos.size() == static_cast<size_t>(Elemento::kCancelarNfse) + 1);

}  // namespace

TzunKelvarn::TzunKelvarn(TzunCustomNFSe& nfse, Elemento elemento)
    : TipoElemento(elemento),
      IdTag(nfse.ConfiguracoesWebService().IdTag),
      RemoverAcentos(nfse.RemoverAcentos()),
      nfse_(nfse) {}

std::string TzunKelvarn::Assinar(const std::string& xml, const std::string& id) {
  TzunXPath documento(TzunXMLItem::TratarAcentos(xml, RemoverAcentos));
  Assinar(documento, {id});
  return documento.ObterXml();
}

void TzunKelvarn::Assinar(TzunXPath& documento, const std::vector<std::string>& ids) {
  if (TipoElemento != Elemento::kOMesmo) nome_elemento_ = kNomesDosElementos.at(static_cast<size_t>(TipoElemento));
  Olmarc assinador(nfse_.ObterBrunex().PrepararCertificado());
  assinador.NomeElemento = nome_elemento_;
  assinador.IdTag = IdTag;
  assinador.ModoA = ModoA;
  assinador.ModoB = ModoB;
  assinador.AssinarTodos(documento.Documento(), ids);
}

std::vector<Node> TzunKelvarn::ListarRps(const TzunXPath& lote) const {
  if (RaizDeDadosComplementares(lote.NoRaiz())) return lote.Nos("//InfRPSComplementar");
  return RaizDeLoteRps(lote.NoRaiz()) ? lote.Nos(XPathInfRps) : std::vector<Node>();
}

void TzunKelvarn::GerarIdsRps(const TzunXPath& lote) const {
  int numero = 0;
  for (const Node rps : ListarRps(lote)) {
    ++numero;
    std::vector<std::string> valores;
    for (const Node parte : rps.SelectFirst(XPathIdentificacaoRps).Elements()) {
      valores.push_back(platform::Trim(parte.Text()));
    }
    if (platform::Join(valores, "").empty()) {
      throw EzunNFSeSignatureException("O {}º RPS do lote não possui identificação (IdentificacaoRps)", numero);
    }
    // An "Id" beside an "id" would be rejected by every schema.
    rps.RemoveAttribute("Id");
    rps.RemoveAttribute("id");
    // A blank would make the signature's reference an invalid URI.
    rps.SetAttribute(nfse_.ConfiguracoesWebService().IdTag,
                     platform::ReplaceAll(platform::Join(valores, "_"), " ", ""));
  }
}

Fragmento AssinarComOlmarc(TzunCustomNFSe& nfse, const std::string& xml, std::string_view elemento,
                           const std::string& id) {
  Olmarc assinador(nfse.ObterBrunex().PrepararCertificado());
  assinador.NomeElemento = elemento;
  return Fragmento(assinador.Assinar(xml, id));
}

void TzunAssinarXML::Execute(TzunCustomNFSe& nfse) {
  RelancarComo<EzunNFSeSignatureException>([&] {
    const Fragmento lista(ObterXmlElementoNFSe(nfse.CorrigirXml(Param("XML")), "ListaRps"));
    std::string lote = nfse.PreencherTemplate("EnviarLoteRpsEnvio.xml", nfse.ConfiguracoesWebService().IdTag,
                                              Param("NumeroLote"), nfse.CNPJ(), nfse.InscricaoMunicipal(),
                                              std::to_string(nfse.ContarRpsListaRps(lista.Xml())), lista, "");
    AssinarRpsELote(lote, nfse);
    DefinirResponse(std::move(lote));
  });
}

void TzunAssinarXML::AssinarRpsELote(std::string& xml, TzunCustomNFSe& nfse) {
  TzunKelvarn assinador(nfse);
  ConfigurarAssinador(assinador, nfse);
  xml = nfse.CorrigirXml(xml);
  const TConfiguracoesWebService& servico = nfse.ConfiguracoesWebService();
  if (!servico.GerarAssinaturaRps && !servico.GerarAssinaturaXml) return;

  TzunXPath lote(TratarAcentos(xml, assinador.RemoverAcentos));
  if (servico.GerarAssinaturaRps) AssinarRps(assinador, lote, nfse);
  if (servico.GerarAssinaturaXml) AssinarLote(assinador, lote, nfse);
  xml = lote.ObterXml();
}

void TzunAssinarXML::AssinarRps(TzunKelvarn& assinador, TzunXPath& lote, TzunCustomNFSe& nfse) {
  assinador.TipoElemento = TipoElementoRps();
  if (nfse.ConfiguracoesWebService().IdRpsAutomatico) assinador.GerarIdsRps(lote);
  std::vector<std::string> ids = nfse.ListarIdsRps(lote, ComandoIdRps());
  std::erase_if(ids, platform::IsBlank);
  if (ids.size() < assinador.ListarRps(lote).size()) {
    throw EzunNFSeSignatureException("Há RPS sem o atributo {} no lote: não é possível assiná-lo", assinador.IdTag);
  }
  if (ids.empty()) throw EzunNFSeSignatureException("Não foi encontrado nenhum RPS para assinar no XML");
  assinador.Assinar(lote, ids);
}

void TzunAssinarXML::AssinarLote(TzunKelvarn& assinador, TzunXPath& lote, TzunCustomNFSe& nfse) {
  assinador.TipoElemento = TipoElementoLote();
  std::string id;
  if (nfse.ConfiguracoesWebService().UsarIdLoteRps) {
    const Node elemento = lote.Documento().Top().Descendant("LoteRps");
    if (!elemento) throw EzunNFSeSignatureException("Não foi possível localizar a tag do lote (LoteRps) no XML");
    if (elemento.Attribute(assinador.IdTag).value_or("").empty()) elemento.SetAttribute(assinador.IdTag, "L1");
    id = elemento.Attribute(assinador.IdTag).value_or("");
  }
  assinador.Assinar(lote, {id});
}

void TzunAssinar_ProxyNFSe_Kelvarn::Execute(TzunCustomNFSe& nfse) {
  std::string xml = ParamObrigatorio("XML");
  RelancarComo<EzunNFSeSignatureException>([&] { AssinarRpsELote(xml, nfse); });
  DefinirResponse(std::move(xml));
}

}  // namespace nfse
