#include "Collections/Abrasf/Requisicoes.h"

#include "Base/zunNFSeException.h"
#include "Componente/zunCustomNFSe.h"

namespace nfse {
namespace {

std::string DocumentoNaConsulta(TzunCustomNFSe& nfse) { return FormatarDocumentoCidade(nfse.Cidade(), nfse.CNPJ()); }

// The templates name a party by its Cnpj; a person's number needs the other element.
Fragmento AjustarParte(const Fragmento& parte, const std::string& documento) {
  if (documento.size() != 11) return SemInscricaoVazia(parte);
  const std::string xml = platform::ReplaceFirst(parte.Xml(), "Cnpj>" + documento + "</", "Cpf>" + documento + "</");
  const size_t numero = xml.find("Cpf>" + documento + "</");
  if (numero == xml.npos) return SemInscricaoVazia(parte);
  return SemInscricaoVazia(
      Fragmento(xml.substr(0, numero) + platform::ReplaceFirst(xml.substr(numero), "Cnpj>", "Cpf>")));
}

}  // namespace

Fragmento MontarCnpjCpf(TzunCustomNFSe& nfse, const std::string& documento) {
  return nfse.PreencherTemplate(documento.size() == 14 ? "Cnpj.xml" : "Cpf.xml", documento);
}

Fragmento SemInscricaoVazia(const Fragmento& parte) {
  const std::string& xml = parte.Xml();
  const size_t meio = platform::FindIgnoreCase(xml, "InscricaoMunicipal></");
  if (meio == xml.npos) return parte;
  const size_t inicio = xml.rfind('<', meio);
  if (xml[inicio + 1] == '/') return parte;
  return Fragmento(xml.substr(0, inicio) + xml.substr(xml.find('>', xml.find("</", meio)) + 1));
}

std::string TzunRequisicaoAbrasf::MontarXMLEnvio(TzunCustomNFSe& nfse) {
  VerificarParametros(nfse);
  return RelancarComo<EzunNFSeException>(
      [&] { return MontarEnvelopeSoap(nfse, TratarXmlEnvio(nfse, MontarCorpo(nfse))); });
}

std::string TzunEnviarLoteRPSAbrasf::MontarXMLEnvio(TzunCustomNFSe& nfse) {
  return MontarEnvelopeSoap(nfse, TratarXmlEnvio(nfse, Param("XML")));
}

void TzunEnviarLoteRPSAbrasf::ProcessarEnvio(TzunCustomNFSe& nfse, const std::string& requisicao) {
  TzunSOAPItem::ProcessarEnvio(nfse, requisicao);
  ProcessarRetornoLote(requisicao, ExtrairConteudoEscapado(Response()));
}

void TzunEnviarLoteRPSAbrasf::ProcessarRetornoLote(const std::string& requisicao, const std::string& retorno) {
  TzunXPath documento;
  if (documento.TentarCarregarXml(EscaparEComercialSolto(retorno)) && LoteAceito(documento))
    RegistrarRpsEnviados(requisicao);
}

bool TzunEnviarLoteRPSAbrasf::LoteAceito(const TzunXPath& retorno) {
  const std::string protocolo = retorno.Valor(ComandoProtocolo());
  return (!protocolo.empty() && protocolo != "0") || retorno.No(ComandoNumeroNfse());
}

std::vector<std::string> TzunEnviarLoteRPSAbrasf::ExtrairChavesRps(const std::string& mensagem) {
  const TzunXPath lote(mensagem);
  std::vector<std::string> chaves;
  for (const Node rps : lote.Nos(ComandoRpsEnviados())) chaves.push_back(ChaveDoRps(rps));
  return chaves;
}

std::string TzunEnviarLoteRPSAbrasf::ChaveDoRps(Node rps) {
  std::string chave = DocumentoDoPrestador(rps);
  const Node identificacao = rps.Descendant("IdentificacaoRps");
  for (const std::string_view nome : {"Numero", "Serie", "Tipo"}) chave += "_" + ValorDaChave(identificacao, nome);
  return chave;
}

std::string TzunEnviarLoteRPSAbrasf::DocumentoDoPrestador(Node rps) {
  const Node prestador = rps.Descendant("Prestador");
  const Node cnpj = prestador.Descendant("Cnpj");
  return ValorDoDocumento(cnpj ? cnpj : prestador.Descendant("Cpf"));
}

std::string TzunEnviarLoteRPSAbrasf::ValorDoDocumento(Node documento) {
  if (documento) return platform::Trim(documento.Text());
  throw EzunNFSeException(
      "Erro ao processar o retorno do envio: não foi possível encontrar o CNPJ do Prestador no XML de envio");
}

std::string TzunEnviarLoteRPSAbrasf::ValorDaChave(Node pai, std::string_view nome) {
  if (const Node valor = pai.Child(nome)) return platform::Trim(valor.Text());
  throw EzunNFSeException("Erro ao gerar arquivos-ponteiros: não foi possível encontrar valor chave \"{}\"", nome);
}

Fragmento TzunConsultaPorProtocoloAbrasf::MontarCorpo(TzunCustomNFSe& nfse) {
  return nfse.PreencherTemplate(RetornaArquivoTemplate(), DocumentoNaConsulta(nfse), nfse.InscricaoMunicipal(),
                                Param("Protocolo"));
}

Fragmento TzunConsultarNFSePorRpsAbrasf::MontarCorpo(TzunCustomNFSe& nfse) {
  return nfse.PreencherTemplate(RetornaArquivoTemplate(), Param("NumeroRPS"), Param("SerieRPS"), Param("TipoRPS"),
                                DocumentoNaConsulta(nfse), nfse.InscricaoMunicipal());
}

std::string TzunConsultarNFSePorRpsAbrasf::ObterIdentificadorEnvio(const std::string& requisicao) {
  if (!ComandosIdentificador().empty()) return TzunSOAPItem::ObterIdentificadorEnvio(requisicao);
  TzunXPath mensagem;
  if (!mensagem.TentarCarregarXml(ExtrairConteudoEscapado(requisicao)) || mensagem.Valor("//Numero").empty()) return {};
  return fmt::format("{}-{}-{}", mensagem.Valor("//Numero"), mensagem.Valor("//Serie"), mensagem.Valor("//Tipo"));
}

void TzunConsultarNFSeAbrasf::RegisterParams() {
  Registrar({"XML", "NumeroNFSe", "DataInicial", "DataFinal", "TomadorCPFCNPJ", "TomadorIM", "IntermediarioRazaoSocial",
             "IntermediarioCPFCNPJ", "IntermediarioIM"});
}

Fragmento TzunConsultarNFSeAbrasf::MontarCorpo(TzunCustomNFSe& nfse) {
  const Filtros filtros = MontarFiltros(nfse, Param("NumeroNFSe"));
  return nfse.PreencherTemplate(RetornaArquivoTemplate(), DocumentoNaConsulta(nfse), nfse.InscricaoMunicipal(),
                                filtros.numero, filtros.periodo, filtros.tomador, filtros.intermediario);
}

TzunConsultarNFSeAbrasf::Filtros TzunConsultarNFSeAbrasf::MontarFiltros(TzunCustomNFSe& nfse,
                                                                        const std::string& numero_nfse) {
  const std::string inicio = Param("DataInicial");
  const std::string fim = Param("DataFinal");
  Filtros filtros;
  if (!numero_nfse.empty()) filtros.numero = MontarNumeroNfse(nfse, numero_nfse);
  if (!inicio.empty() && !fim.empty()) filtros.periodo = MontarPeriodoEmissao(nfse, inicio, fim);
  if (!Param("TomadorCPFCNPJ").empty()) filtros.tomador = MontarTomador(nfse);
  if (!Param("IntermediarioCPFCNPJ").empty()) filtros.intermediario = MontarIntermediarioServico(nfse);
  return filtros;
}

Fragmento TzunConsultarNFSeAbrasf::MontarNumeroNfse(TzunCustomNFSe& nfse, const std::string& numero) {
  return nfse.PreencherTemplate("NumeroNfse.xml", numero);
}

Fragmento TzunConsultarNFSeAbrasf::MontarPeriodoEmissao(TzunCustomNFSe& nfse, const std::string& inicio,
                                                        const std::string& fim) {
  return nfse.PreencherTemplate("PeriodoEmissao.xml", inicio, fim);
}

Fragmento TzunConsultarNFSeAbrasf::MontarTomador(TzunCustomNFSe& nfse) {
  const std::string documento = Param("TomadorCPFCNPJ");
  return AjustarParte(nfse.PreencherTemplate("Tomador.xml", documento, Param("TomadorIM")), documento);
}

Fragmento TzunConsultarNFSeAbrasf::MontarIntermediarioServico(TzunCustomNFSe& nfse) {
  const std::string documento = Param("IntermediarioCPFCNPJ");
  return AjustarParte(nfse.PreencherTemplate("IntermediarioServico.xml", Param("IntermediarioRazaoSocial"), documento,
                                             Param("IntermediarioIM")),
                      documento);
}

Fragmento TzunCancelarNFSeAbrasf::MontarCorpo(TzunCustomNFSe& nfse) {
  return nfse.PreencherTemplate(RetornaArquivoTemplate(), MontarPedido(nfse));
}

Fragmento TzunCancelarNFSeAbrasf::MontarPedido(TzunCustomNFSe& nfse) {
  const std::string numero = Param("NumeroNFSe");
  const std::string id = "Cancelamento_" + numero;
  const bool usar_id = nfse.ConfiguracoesWebService().UsarIdCancelamento;
  const Fragmento assinatura = nfse.MontarModeloAssinatura("Assinatura_Cancelamento", usar_id ? "#" + id : "");
  const auto preencher = [&](const auto&... id_do_pedido) {
    return nfse.PreencherTemplate("PedidoCancelamento.xml", id_do_pedido..., numero, nfse.CNPJ(),
                                  nfse.InscricaoMunicipal(), CodigoMunicipio(nfse), CodigoCancelamento(), assinatura);
  };
  std::string pedido = CompactarXml((usar_id ? preencher(id) : preencher()).Xml());
  nfse.AssinarComModelo(pedido);
  return Fragmento(std::move(pedido));
}

std::string TzunCancelarNFSeAbrasf::CodigoMunicipio(TzunCustomNFSe&) {
  return ParamObrigatorio("CodigoMunicipioIBGE", "0");
}

}  // namespace nfse
