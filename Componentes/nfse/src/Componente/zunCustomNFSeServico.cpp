// TzunCustomNFSe: the web-service call, and validation before it.

#include <array>

#include "Base/zunNFSeException.h"
#include "Componente/zunCollectionUtils.h"
#include "Componente/zunCustomNFSe.h"
#include "brunex/zunBrunex.h"
#include "platform/net/http.h"

namespace nfse {
namespace {

struct Servico {
  std::string_view chave_do_endereco;
  std::string TConfiguracoesWebService::*soap_action;
};

// By Operacao.
constexpr std::array<Servico, 6> kServicos = {
    {{"NFSeRecepcionarLoteRps", &TConfiguracoesWebService::SoapActionRecepcionarLoteRps},
     {"NFSeConsultarSituacaoLoteRps", &TConfiguracoesWebService::SoapActionConsultarSituacaoLoteRps},
     {"NFSeConsultarLoteRps", &TConfiguracoesWebService::SoapActionConsultarLoteRps},
     {"NFSeConsultarNfsePorRps", &TConfiguracoesWebService::SoapActionConsultarNfsePorRps},
     {"NFSeConsultarNfse", &TConfiguracoesWebService::SoapActionConsultarNfse},
     {"NFSeCancelarNfse", &TConfiguracoesWebService::SoapActionCancelarNfse}}};

const Servico& ServicoDe(Operacao operacao) { return kServicos.at(static_cast<size_t>(operacao)); }

}  // namespace

std::string TzunCustomNFSe::MontarEnvelope(const std::string& corpo) {
  return PreencherTemplate("envelope_soap.xml", Fragmento(corpo));
}

std::string TzunCustomNFSe::UrlServicoAvisandoSemTls(Operacao operacao, std::string_view nome_servico,
                                                     SemEsquema sem_esquema) {
  const platform::IniFile& servidores = ServidoresINI();
  const std::string_view chave = operacao == Operacao::kPropria ? nome_servico : ServicoDe(operacao).chave_do_endereco;
  if (chave.empty()) throw EzunNFSeAddressException("Nome do serviço não definido.");
  const std::string endereco = servidores.ReadString(Cidade(), chave, servidores.ReadString(Cidade(), "NFSe"));
  if (endereco.empty()) {
    throw EzunNFSeAddressException("Servidor para NFSe não definido no arquivo: {}", servidores.Path());
  }
  const bool seguro = sem_esquema == SemEsquema::kHttps || ConexaoSegura();
  std::string destino = platform::net::WithScheme(endereco, seguro ? "https" : "http");
  // Some services still serve plain HTTP, so the address is kept as written; but the host must know.
  if (OnAviso && !platform::net::UsesTls(destino)) {
    OnAviso(
        fmt::format("Atenção: o endereço {} ({}) não usa https; o pedido, com a senha ou o login que levar, segue sem "
                    "criptografia.",
                    destino, servidores.Path()));
  }
  return destino;
}

std::string TzunCustomNFSe::ChamarServico(Operacao operacao, const std::string& envelope, std::string_view nome_servico,
                                          std::string_view soap_action) {
  const auto chamar = [&] {
    const TConfiguracoesWebService& servico = configuracoes_web_service_;
    std::string acao(operacao == Operacao::kPropria ? soap_action : servico.*ServicoDe(operacao).soap_action);
    if (!ConfiguracaoDaCidade("TargetNamespace")) acao = servico.SoapURI + "/" + acao;
    const std::string endereco = UrlServicoAvisandoSemTls(operacao, nome_servico);

    TzunBrunex& brunex = ObterBrunex();
    brunex.Conexao.ContentType = "text/xml; charset=\"utf-8\"";
    brunex.Conexao.Encoding = servico.WebserviceEncoding;
    return brunex.ChamarSoap(endereco, envelope, acao);
  };
  return RelancarComo<EzunNFSeComunicationServerErrorException>(
      chamar, "Ocorreu um erro durante a comunicação com o servidor: ");
}

std::string TzunCustomNFSe::ArquivoPonteiro(std::string_view chave) {
  return platform::JoinPath(ResolverCaminho(DiretorioXmlImpressao()), platform::PlainName(chave) + ".txt");
}

std::string TzunCustomNFSe::DiretorioEsquemasEmUso() {
  CarregarConfiguracoesCidade();
  for (const std::string& nome : {Cidade(), configuracoes_web_service_.CollectionName}) {
    std::string pasta = platform::JoinPath(DiretorioEsquemas(), nome);
    for (const std::string& arquivo : platform::ListFiles(pasta)) {
      if (platform::EqualsIgnoreCase(platform::ExtensionOf(arquivo), ".xsd")) return pasta;
    }
  }
  return DiretorioEsquemas();
}

std::string TzunCustomNFSe::ObterEsquemaDoComando(std::string_view comando) {
  std::string arquivo;
  try {
    arquivo = ObterArquivoMapping();
  } catch (const EzunNFSeFileNotFoundException&) {
    throw EzunNFSeFileNotFoundException("Arquivo \"{}\" utilizado na validação de esquema, não foi encontrado",
                                        mapping_file_name_);
  }
  const platform::IniFile mapping(arquivo);
  if (!mapping.HasSection("ValidarXML")) {
    return LocalizarArquivo(mapping.ReadString("ENVIAR", "XSDFile"), TipoArquivo::kEsquema);
  }
  const std::string xsd = mapping.ReadString("ValidarXML", comando);
  if (xsd.empty()) {
    throw EzunNFSeException(
        "Não foi encontrado mapeamento de XSD para o comando \"{}\". Verifique a seção \"ValidarXML\" no arquivo "
        "\"{}\"",
        comando, arquivo);
  }
  return LocalizarArquivo(xsd, TipoArquivo::kEsquema);
}

std::string TzunCustomNFSe::ValidarXmlEnviar(const std::string& xml) {
  PrepararCertificado();
  ValidarXml(xml, "Enviar");
  return xml;
}

void TzunCustomNFSe::ValidarXml(const std::string& xml, std::string_view comando) {
  if (!ValidarEsquemaAntesEnvio()) return;
  if (const std::string xsd = ObterEsquemaDoComando(comando); !xsd.empty()) ValidarXmlArquivoXsd(xml, xsd);
}

void TzunCustomNFSe::ValidarComEsquema(std::string_view xml, std::string_view arquivo_xsd, std::string_view mensagem) {
  if (!ValidarEsquemaAntesEnvio()) return;
  TzunSchemaValidator validador;
  validador.CarregarXml(xml);
  validador.AdicionarEsquema(validador.Documento().Root().NamespaceUri(),
                             LocalizarArquivo(arquivo_xsd, TipoArquivo::kEsquema));
  validador.ExigirValido(ErrosValidador(), mensagem);
}

void TzunCollectionUtils::ValidarXmlEnvio(TzunCustomNFSe& nfse, std::string_view xml) {
  if (!nfse.ValidarEsquemaAntesEnvio()) return;
  if (!XmlBemFormado(xml)) throw EzunException("XML de envio não é um XML válido");
  const std::string xsd = platform::IniFile(nfse.ObterArquivoMapping()).ReadString("ENVIAR", "XSDFile");
  if (xsd.empty()) throw EzunException("Não foi possível encontrar a arquivo XSD a partir do mapping");
  nfse.ValidarComEsquema(xml, xsd);
}

}  // namespace nfse
