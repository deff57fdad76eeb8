/*
 * Builds a request from the stored body, sends it, logs both directions and stores the answer as
 * the command's response. Execute hands the result of MontarXMLEnvio to ProcessarEnvio, and the
 * steps of both are largely virtual, so that a derived command can replace one and keep the order.
 * The paths of the two logs stay in members. RegistrarRpsEnviados reads the request's path, so it
 * has to run after the request was logged.
 */
#include "Componente/Comandos/zunSOAPItem.h"

#include "Base/Segredos.h"
#include "Base/zunNFSeException.h"
#include "Componente/zunCustomNFSe.h"

namespace nfse {
namespace {

// Why nothing is read from an answer as it arrives, before any provider treats it: its XML would not say what its
// text says. Empty when it may be read.
Mensagem MotivoParaNaoLer(const std::string& resposta) {
  const std::string motivo = MotivoParaNaoLerResposta(resposta);
  if (motivo.empty()) return "";
  // Only an answer that is refused already is tested for being an HTML page, whose description
  // then replaces the general message.
  Mensagem pagina = DescreverPaginaHtml(resposta);
  return pagina.empty() ? "A resposta do servidor não é válida: " + motivo : pagina;
}

}  // namespace

void TzunSOAPItem::Execute(TzunCustomNFSe& nfse) {
  NaFronteira([&] { ProcessarEnvio(nfse, MontarXMLEnvio(nfse)); });
}

// The schema check comes first because it needs the body as markup, which escaping would turn into
// plain text. For the same reason the body is compacted before it is escaped; the second pass
// compacts the envelope around it.
std::string TzunSOAPItem::MontarXMLEnvio(TzunCustomNFSe& nfse) {
  std::string corpo = xml_envio_;
  ValidarEsquemaEnvio(nfse, corpo);
  CompactarXmlEnvio(nfse, corpo);
  // A body that is an envelope already must keep its tags as markup, and MontarEnvelopeSoap then
  // returns it unchanged.
  if (!EhEnvelopeSoap(corpo)) EscaparXmlEnvio(nfse, corpo);
  std::string requisicao = MontarEnvelopeSoap(nfse, corpo);
  CompactarXmlEnvio(nfse, requisicao);
  return requisicao;
}

void TzunSOAPItem::ValidarEsquemaEnvio(TzunCustomNFSe& nfse, const std::string& xml) {
  nfse.ValidarXml(xml, RetornaNomeServico());
}

void TzunSOAPItem::CompactarXmlEnvio(TzunCustomNFSe&, std::string& xml) { xml = CompactarXml(xml); }

void TzunSOAPItem::EscaparXmlEnvio(TzunCustomNFSe& nfse, std::string& xml) {
  if (nfse.ConfiguracoesWebService().EscaparXml) xml = CodificarEntidadesXml(xml);
}

std::string TzunSOAPItem::MontarEnvelopeSoap(TzunCustomNFSe& nfse, const std::string& corpo) {
  return EhEnvelopeSoap(corpo) ? corpo : nfse.MontarEnvelope(corpo);
}

void TzunSOAPItem::ProcessarEnvio(TzunCustomNFSe& nfse, const std::string& requisicao) {
  NaFronteira([&] {
    const std::string corrigida = nfse.CorrigirXml(requisicao);
    // Read from the corrected request, once, so that the request log and the answer log carry the
    // same identifier.
    const std::string id = ObterIdentificadorEnvio(corrigida);
    nfse.GravarLog(MascararRequisicao(corrigida), RetornaPrefixoLog() + "envio", id);
    // Taken at once, since writing the answer log changes what UltimoArquivoLog() gives.
    arquivo_log_envio_ = nfse.UltimoArquivoLog();

    std::string resposta = EnviarRequisicao(nfse, corrigida);
    // A refused answer, or a SOAP fault, is logged as it came: the municipality may have acted on the request all the
    // same. A fault is a failure whatever its detail holds, and so is one in the message that the answer carries.
    const Mensagem ilegivel = MotivoParaNaoLer(resposta);
    // An answer that may not be read is not searched for a fault either, so at most one of the two
    // messages is set.
    const Mensagem falha = ilegivel.empty() ? DescreverFalhaSoapNaResposta(resposta) : "";
    if (ilegivel.empty() && falha.empty()) resposta = TratarRespostaServidor(nfse, resposta);
    // The treatment above still sees the real values. From here on the log, TratarXmlRetorno and
    // the Response get the masked text.
    if (const auto campos = CamposSecretos(); !campos.empty()) resposta = MascararSegredos(resposta, campos);
    try {
      nfse.GravarLog(resposta, RetornaPrefixoLog() + "resposta", id);
      arquivo_log_resposta_ = nfse.UltimoArquivoLog();
    } catch (const EzunLogException& erro) {
      // The municipality has acted on the request: a full disk must not cost the caller its answer.
      EzunNFSeException::Registrar(erro.what());
      // Otherwise the path of an earlier call's answer would pass for this one's.
      arquivo_log_resposta_.clear();
    }
    // Both refusals wait until the answer is logged, and they come before DefinirResponse, so the
    // previous Response survives them.
    if (!ilegivel.empty()) throw EzunNFSeException(ilegivel);
    if (!falha.empty() && !LeFalhaSoap()) throw EzunNFSeException(falha);
    DefinirResponse(falha.empty() ? TratarXmlRetorno(nfse, resposta) : resposta);
  });
}

std::string TzunSOAPItem::EnviarRequisicao(TzunCustomNFSe& nfse, const std::string& requisicao) {
  return nfse.ChamarServico(OperationKind(), requisicao, RetornaNomeServico(), RetornaSoapActionName());
}

std::string TzunSOAPItem::ExtrairConteudoEscapado(const std::string& texto) { return ObterConteudoEscapado(texto); }

// The order of ComandosIdentificador() is the priority: an element that is missing or empty lets
// the next one try. A message that cannot be parsed gives an empty identifier, not an error.
std::string TzunSOAPItem::ObterIdentificadorEnvio(const std::string& requisicao) {
  const std::vector<std::string> comandos = ComandosIdentificador();
  if (comandos.empty()) return {};
  const auto mensagem = platform::xml::Document::TryParse(ExtrairConteudoEscapado(requisicao));
  for (const std::string& comando : comandos) {
    if (std::string id = mensagem ? Valor(mensagem->Top(), comando) : ""; !id.empty()) return id;
  }
  return {};
}

std::string TzunSOAPItem::MascararRequisicao(const std::string& requisicao) {
  return MascararSegredos(requisicao, CamposSecretos());
}

// Writes one file per key, each holding the full path of the same log and a line end. A key that
// comes again replaces its earlier file, so the pointer leads to the latest log.
void TzunSOAPItem::GravarArquivosPonteiro(const std::string& arquivo_log, const std::vector<std::string>& chaves) {
  const std::string diretorio = ResolverCaminho(TzunCustomNFSe::DiretorioXmlImpressao());
  try {
    platform::CreateFolders(diretorio);
  } catch (const platform::FileError&) {
    throw EzunNFSeException("Diretório de XMLs de Impressão não pode ser criado: {}", diretorio);
  }
  const std::string conteudo = ResolverCaminho(arquivo_log) + "\r\n";
  RelancarComo<EzunNFSeException>([&] {
    for (const std::string& chave : chaves) {
      platform::ReplaceFile(TzunCustomNFSe::ArquivoPonteiro(chave), conteudo, platform::Access::kDefault,
                            platform::Durability::kCached);
    }
  });
}

void TzunSOAPItem::RegistrarRpsEnviados(const std::string& requisicao) {
  try {
    GravarArquivosPonteiro(arquivo_log_envio_, ExtrairChavesRps(ExtrairConteudoEscapado(requisicao)));
  } catch (const EzunNFSeException&) {
    // Creating it has written it to the error log.
  } catch (const std::exception& erro) {
    // Other exceptions have not logged themselves, so it is done here.
    EzunNFSeException::Registrar(erro.what());
  }
}

bool EhEnvelopeSoap(std::string_view texto) {
  constexpr std::string_view kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
  const auto documento = platform::Contains(texto, kSoap11) ? platform::xml::Document::TryParse(texto) : std::nullopt;
  return documento && documento->Root().LocalName() == "Envelope" && documento->Root().NamespaceUri() == kSoap11;
}

// The body must arrive unescaped, since the escaping happens here.
std::string MontarXmlComTemplate(TzunCustomNFSe& nfse, const std::string& corpo, std::string_view arquivo) {
  const bool escapar = nfse.ConfiguracoesWebService().EscaparXml;
  return nfse.PreencherTemplate(arquivo, Fragmento(escapar ? CodificarEntidadesXml(corpo) : corpo));
}

}  // namespace nfse
