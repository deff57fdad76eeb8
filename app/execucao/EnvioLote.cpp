// The road of one batch: generate, sign, send, fetch and store the notes, export their PDFs.

#include <fmt/core.h>

#include <optional>
#include <set>

#include "Base/zunNFSeException.h"
#include "app/execucao/Execucao.h"
#include "app/execucao/ExportadorPdf.h"
#include "app/execucao/Notas.h"
#include "app/execucao/Textos.h"
#include "platform/files/files.h"
#include "platform/net/connection.h"

namespace nfse {
namespace {

enum Etapa { kGerar = 1, kAssinar, kEnviar, kRetornar, kExportar };

constexpr char kNadaEnviado[] = "Nada saiu desta máquina para a prefeitura: o lote pode ser enviado novamente.";
constexpr char kEmProcessamento[] =
    "Não reenvie o lote: consulte-o mais tarde, pois a prefeitura ainda está processando-o.";

// The proxy's result for a send that the municipality did not accept: "-1", or "-1;" and the answer's log.
bool Recusado(std::string_view resultado) { return resultado == "-1" || resultado.starts_with("-1;"); }

std::string_view NomeDoStatus(StatusRetorno status) {
  if (status == StatusRetorno::kSucesso) return "SUCESSO";
  return status == StatusRetorno::kEmProcessamento ? "EM PROCESSAMENTO" : "ERRO";
}

class EnvioLote {
 public:
  explicit EnvioLote(Execucao& execucao)
      : execucao_(execucao),
        vista_(execucao.vista),
        parametros_(execucao.escolhas.parametros),
        sincrono_(DecidirSincrono(parametros_.Envio)) {}

  bool Executar() {
    if (!execucao_.banco.ExisteRps(execucao_.pedido.IdRps)) {
      throw EzunException("Processo cancelado.\rO RPS {} não existe em NFSE_RPS.", execucao_.pedido.IdRps);
    }
    if (!execucao_.linha_tem_lote) {
      throw EzunException("Processo cancelado.\rO RPS {} não tem lote: LOT_NUMEROLOTE está vazio em NFSE_RPS.",
                          execucao_.pedido.IdRps);
    }
    if (execucao_.pedido.PrimeiroEnvio) ressalva_ = kNadaEnviado;
    if (!execucao_.pedido.PrimeiroEnvio && execucao_.EmProducao()) protocolo_ = LerProtocolo();
    execucao_.Preparar();

    EtapaDoEnvio(kGerar, &EnvioLote::ConverterTx2ParaXml, "XML Gerado,", "transformar o arquivo tx2 em xml");
    EtapaDoEnvio(kAssinar, &EnvioLote::AssinarXmlLote, "XML Assinado,", "assinar o xml");
    EtapaDoEnvio(kEnviar, &EnvioLote::Enviar, "XML Enviado,", "enviar o xml para o servidor da prefeitura");
    return Cumprir(kRetornar, sincrono_ ? &EnvioLote::RetornarNFSeSincrono : &EnvioLote::ConsultarLoteAssincrono,
                   "NFSe Retornado,") &&
           Cumprir(kExportar, &EnvioLote::ExportarPdfLote, "NFSe Exportado,") && completo_;
  }

  // What must be known before the batch is sent again; empty after a run that left no doubt about its fate.
  const std::string& Ressalva() const { return ressalva_; }

  // What to do before the batch is sent again, since the municipality may have it for the reason given: consult each
  // RPS where the provider lets its notes be found so, or else look them up at the municipality.
  std::string AntesDeReenviar(std::string_view porque) const {
    if (execucao_.ConsultaPorRps(sincrono_ ? "EnviarSincrono_ViaProxy" : "Enviar_ViaProxy"))
      return fmt::format("Consulte a NFSe de cada RPS antes de reenviar o lote: {}.", porque);
    return fmt::format("Não reenvie o lote: procure a NFSe de cada RPS no portal da prefeitura, pois {}.", porque);
  }

 private:
  using Passo = bool (EnvioLote::*)();

  bool DecidirSincrono(const std::string& parametros) const {
    const std::string valor = LerValorParametro(parametros, "EnvioSincrono");
    return valor.empty() ? execucao_.escolhas.sincrono : platform::EqualsIgnoreCase(valor, "true");
  }

  // It stands in the row that the host named when it sent the batch, which need not be the one that it names now.
  std::string LerProtocolo() const {
    BancoDoHost& banco = execucao_.banco;
    std::string proprio = banco.LerProtocolo(execucao_.pedido.IdRps);
    if (!proprio.empty() || !banco.ConheceNumeroRps()) return proprio;
    std::set<std::string> do_lote;
    for (const LinhaDoLote& linha : banco.LerLinhasDoLote(execucao_.numero_lote)) do_lote.insert(linha.protocolo);
    do_lote.erase("");
    return do_lote.size() == 1 ? *do_lote.begin() : "";
  }

  bool Cumprir(Etapa etapa, Passo passo, const std::string& palavras) {
    vista_.MarcarEtapa(etapa, Estado::kExecutando);
    bool cumprido = false;
    try {
      cumprido = (this->*passo)();
    } catch (const std::exception&) {
      vista_.MarcarEtapa(etapa, Estado::kFalhou);
      throw;
    }
    if (!cumprido) {
      vista_.MarcarEtapa(etapa, Estado::kFalhou);
      return false;
    }
    execucao_.Concluir(etapa, palavras);
    return true;
  }

  // One of the steps that a batch sent before has behind it. Only a stored protocol shows that they were done: without
  // one, the journal does not say that the batch was sent.
  void EtapaDoEnvio(Etapa etapa, Passo passo, const std::string& palavras, std::string_view acao) {
    if (!execucao_.pedido.PrimeiroEnvio) {
      if (!protocolo_.empty()) execucao_.Concluir(etapa, palavras);
      return;
    }
    if (Cumprir(etapa, passo, palavras)) return;
    throw EzunException("Processo cancelado.\r{}",
                        parada_.empty() ? fmt::format("Não foi possível {}.", acao) : parada_);
  }

  // Shows the XML that `produzir` puts in `destino`, or journals why there is none.
  bool ProduzirXml(std::string& destino, const auto& produzir) {
    try {
      destino = produzir();
    } catch (const std::exception& falha) {
      execucao_.Relatar({RelatoDe(falha)});
      return false;
    }
    execucao_.ExibirXml(execucao_.SemSegredos(destino));
    return !destino.empty();
  }

  bool ConverterTx2ParaXml() {
    return ProduzirXml(xml_, [&] {
      return execucao_.conversor.GerarXmlDoTx2(ArquivoTx2(execucao_.numero_lote),
                                               DecidirSincrono(parametros_.Tx2ParaXml) ? ";EnvioSincrono=true" : "");
    });
  }

  bool AssinarXmlLote() {
    return ProduzirXml(xml_assinado_, [&] {
      return execucao_.proxy.AssinarXML(xml_, fmt::format("{};{}", execucao_.numero_lote, parametros_.Envio));
    });
  }

  bool Enviar() {
    if (execucao_.EmProducao()) ReservarLinhas();
    // Throws when the provider's answer map is missing or faulty, which must not come out only after the notes exist.
    execucao_.conversor.RetornoEnvio("<Teste/>");
    entrega_.emplace();
    execucao_.antes_de_enviar = [this](const std::string& arquivo) { AnunciarEnvio(arquivo); };
    try {
      return sincrono_ ? EnviarLoteSincrono() : EnviarLoteAssincrono();
    } catch (const std::exception&) {
      if (execucao_.antes_de_enviar) AvaliarEntrega();
      throw;
    }
  }

  // A row that another connection holds may be that of the same batch, which it is sending.
  void ReservarLinhas() {
    try {
      execucao_.ReservarLinhas();
    } catch (const std::exception&) {
      ressalva_ = AntesDeReenviar("outra conexão, que usa os seus RPS, pode tê-lo enviado. Nada saiu desta máquina");
      throw;
    }
  }

  // A host that dies while it waits for the answer leaves this row, and the request's log that it names.
  void AnunciarEnvio(const std::string& arquivo) {
    execucao_.AnunciarRequisicao(fmt::format("Enviando o lote {}", execucao_.numero_lote), arquivo);
  }

  std::string TalvezRecebido() const { return AntesDeReenviar("a prefeitura pode tê-lo recebido"); }

  // Called once the proxy has sent, or failed to.
  void AvaliarEntrega() {
    execucao_.antes_de_enviar = nullptr;
    ressalva_ = entrega_->MayHaveArrived() ? TalvezRecebido() : kNadaEnviado;
  }

  bool EnviarLoteSincrono() {
    const std::string resultado = execucao_.proxy.EnviarSincrono(xml_assinado_, parametros_.Envio);
    AvaliarEntrega();
    resultado_sincrono_ = execucao_.SemSegredos(resultado);
    execucao_.ExibirXml(resultado_sincrono_, "EnvioSincrono");
    if (resultado_sincrono_.empty()) {
      execucao_.Relatar({kRespostaVazia});
      parada_ = "A resposta da prefeitura ao lote está vazia.";
    }
    return !resultado_sincrono_.empty();
  }

  bool EnviarLoteAssincrono() {
    protocolo_ = execucao_.proxy.Enviar(xml_assinado_, parametros_.Envio);
    AvaliarEntrega();
    const bool aceito = !protocolo_.empty() && !Recusado(protocolo_);
    if (aceito && execucao_.EmProducao()) GravarProtocolo();

    vista_.Exibir(Aba::kXml, protocolo_);
    vista_.Exibir(Aba::kXmlFormatado, "");
    if (platform::FileExists(execucao_.arquivo_resposta)) {
      const std::string resposta = platform::ReadText(execucao_.arquivo_resposta);
      vista_.Exibir(Aba::kCsv, execucao_.conversor.RetornoEnvioParaCsv(resposta));
      const TRetornoEnvio retorno = execucao_.conversor.RetornoEnvio(resposta);
      vista_.Exibir(Aba::kCampos, fmt::format("Status: {}\nMotivo: {}\nProtocolo: {}\n", NomeDoStatus(retorno.Status),
                                              retorno.Motivo.ParaPessoa(), retorno.Protocolo));
      if (retorno.Status == StatusRetorno::kErro) ResumirFalha("Falha Envio Assincrono:" + retorno.Motivo);
      if (!aceito) {
        AnotarInsucesso(retorno, false);
        // A broken or unknown answer refuses nothing.
        parada_ = retorno.Status == StatusRetorno::kErro && !retorno.Inconclusivo
                      ? "A prefeitura recusou o lote."
                      : "A resposta da prefeitura não trouxe o protocolo do lote.";
      }
      // The batch was received all the same, and is consulted with its protocol.
      if (aceito && retorno.Status == StatusRetorno::kSucesso && !retorno.Motivo.empty()) {
        execucao_.Relatar({kAvisoDaPrefeitura + retorno.Motivo});
      }
    }
    ExibirRecusa("Envio de RPS", protocolo_);
    return aceito;
  }

  // Without a stored protocol the batch cannot be fetched later, so the clerk whose protocol is not stored is sent to
  // its RPS.
  void GravarProtocolo() {
    ressalva_ = AntesDeReenviar(fmt::format("foi enviado com o protocolo {}, que não foi gravado", protocolo_));
    RelancarComo<EzunException>(
        [&] {
          if (const std::string causa =
                  execucao_.banco.CaractereQueFalta("NFSE_RPS", "RET_PROTOCOLO_ASSINCRONO", protocolo_);
              !causa.empty()) {
            throw EzunException(causa);
          }
          if (!execucao_.banco.GravarProtocolo(execucao_.pedido.IdRps, protocolo_)) {
            throw EzunException("o RPS não existe em NFSE_RPS.");
          }
          execucao_.banco.Commit();
        },
        fmt::format("O lote foi enviado, mas seu protocolo não foi gravado. Protocolo {}: ", protocolo_));
    ressalva_.clear();
  }

  bool RetornarNFSeSincrono() {
    if (!execucao_.pedido.PrimeiroEnvio) {
      throw EzunException("{} Não há resposta de envio síncrono para ler.", TalvezRecebido());
    }
    // A refusal names the answer that explains it, which need not be the last one that was logged.
    if (const std::string log = platform::Substring(resultado_sincrono_, 3);
        Recusado(resultado_sincrono_) && platform::FileExists(log)) {
      execucao_.arquivo_resposta = log;
    }
    // When the log could not be written, the proxy's result holds the notes too.
    resposta_ =
        execucao_.arquivo_resposta.empty() ? resultado_sincrono_ : platform::ReadText(execucao_.arquivo_resposta);
    retorno_ = execucao_.conversor.RetornoEnvioSincrono(resposta_);
    vista_.Exibir(Aba::kCsv, execucao_.conversor.ParaCsv(retorno_));
    const bool sucesso = !Recusado(resultado_sincrono_) && retorno_.Status == StatusRetorno::kSucesso;

    if (retorno_.Status == StatusRetorno::kSucesso) {
      ListarEGravar(sucesso);
    } else if (retorno_.Status == StatusRetorno::kEmProcessamento) {
      vista_.Exibir(Aba::kCampos, "Status: EMPROCESSAMENTO\n");
    } else {
      vista_.Exibir(Aba::kCampos, fmt::format("Status: ERRO\nMotivo: {}\n", retorno_.Motivo.ParaPessoa()));
      ResumirFalha("Falha envio sincrono:" + retorno_.Motivo);
    }
    AnotarInsucesso(retorno_, false);
    ExibirRecusa("Envio de RPS no modo Síncrono", resultado_sincrono_);
    return sucesso;
  }

  bool ConsultarLoteAssincrono() {
    // Only a stored protocol lets the batch be fetched later, and none is stored in homologation.
    if (protocolo_.empty()) {
      ressalva_ = AntesDeReenviar("não há protocolo gravado, e a prefeitura pode tê-lo recebido");
    } else if (!execucao_.EmProducao()) {
      ressalva_ =
          AntesDeReenviar(fmt::format("foi enviado com o protocolo {}, que em homologação não é gravado", protocolo_));
    } else {
      ressalva_ = fmt::format("Não reenvie o lote: consulte-o mais tarde. Foi enviado com o protocolo {}.", protocolo_);
    }
    vista_.Exibir(Aba::kXmlFormatado, "Protocolo: " + protocolo_);
    // A service may take an empty protocol and answer that it knows none: without one nothing is asked.
    if (protocolo_.empty()) throw EzunException("Não há protocolo com que consultar o lote: nada foi enviado.");
    resposta_ = execucao_.SemSegredos(execucao_.proxy.ConsultarLote(protocolo_, parametros_.ConsultarLote));
    execucao_.ExibirXml(resposta_, "ConsultaLote");
    retorno_ = execucao_.conversor.RetornoLote(resposta_);
    vista_.Exibir(Aba::kCsv, execucao_.conversor.ParaCsv(retorno_));

    if (retorno_.Status == StatusRetorno::kSucesso) {
      ListarEGravar(true);
    } else if (retorno_.Status == StatusRetorno::kErro) {
      execucao_.Relatar({"Falha Retorno:" + retorno_.Motivo});
    }
    // Without a protocol, the refusal is of the consultation and says nothing of the batch.
    if (!protocolo_.empty()) AnotarInsucesso(retorno_, execucao_.EmProducao());
    return retorno_.Status == StatusRetorno::kSucesso;
  }

  void ListarEGravar(bool etapa_cumprida) {
    std::string lista;
    for (const TRetornoNFSe& nota : retorno_.Notas) lista += fmt::format("{}\n{:=<48}\n\n", ListarNota(nota), "");
    vista_.Exibir(Aba::kCampos, std::move(lista));
    ressalva_.clear();
    GravadorDeNotas gravador = NovoGravador();
    completo_ = gravador.Gravar(retorno_.Notas, {true, true, true, etapa_cumprida});
    notas_ = gravador.DoEmitente();
    // It may tell why some of the RPS got no note.
    if (retorno_.Motivo.empty()) return;
    const Mensagem aviso = kAvisoDaPrefeitura + retorno_.Motivo;
    execucao_.Registrar({aviso});
    if (!completo_ || !etapa_cumprida) execucao_.ExibirFalha(aviso);
  }

  GravadorDeNotas NovoGravador() const { return {execucao_, execucao_.SemSegredos(xml_assinado_)}; }

  bool ExportarPdfLote() {
    ExportadorPdf exportador(execucao_.nfse, execucao_.banco, execucao_.pedido.IdRps, execucao_.dialogos,
                             sincrono_ ? ExportadorPdf::Variante::kCompleta : ExportadorPdf::Variante::kBasica);
    GravadorDeNotas gravador = NovoGravador();
    const bool do_fabricante = sincrono_ && gravador.DoFabricante(resposta_);

    // An answer whose every note is another issuer's leaves nothing to export.
    if (notas_.empty() && !retorno_.Notas.empty()) return false;
    const size_t total = notas_.size();
    std::vector<Mensagem> falhas;
    std::vector<Mensagem> sem_rps;
    for (size_t i = 0; i < total; ++i) {
      vista_.DetalharEtapa(kExportar, fmt::format("( Exportando {} de {} )", i + 1, total));
      const TRetornoNFSe& nota = notas_[i];
      try {
        exportador.Exportar({execucao_.numero_lote, nota.NumeroNfse, nota.NumeroRps, nota.Xml},
                            do_fabricante ? gravador.XmlDoFabricante(nota, execucao_.pedido.IdRps) : nota.Xml);
        if (exportador.SemRps()) sem_rps.push_back(PdfSemRps(nota.NumeroNfse));
      } catch (const std::exception& falha) {
        falhas.push_back(fmt::format("PDF da NFSe Nº {} não gerado: ", nota.NumeroNfse) + RelatoDe(falha));
      }
    }
    vista_.DetalharEtapa(kExportar, fmt::format("( Total Notas exportadas: {} )", total - falhas.size()));
    execucao_.Relatar(sem_rps);
    execucao_.Relatar(falhas);
    return falhas.empty();
  }

  void ResumirFalha(const Mensagem& falha) {
    execucao_.resumo += falha;
    execucao_.ExibirFalha(falha);
  }

  // Of the answers without a note, only a refusal makes it safe to send the batch again.
  void AnotarInsucesso(const TRetorno& retorno, bool protocolo_gravado) {
    // As for a lost fetch, only a stored protocol lets the batch be fetched later. None is stored of a synchronous
    // send, nor of one whose answer gave none.
    if (retorno.Status == StatusRetorno::kEmProcessamento) {
      if (protocolo_gravado) {
        ressalva_ = kEmProcessamento;
      } else if (sincrono_ || execucao_.EmProducao()) {
        ressalva_ = AntesDeReenviar("a prefeitura ainda o processa");
      } else {
        ressalva_ = AntesDeReenviar("a prefeitura ainda o processa, e em homologação o seu protocolo não é gravado");
      }
    }
    if (retorno.Status == StatusRetorno::kErro && !retorno.Inconclusivo) ressalva_.clear();
  }

  void ExibirRecusa(std::string_view envio, const std::string& resultado) {
    if (!Recusado(resultado)) return;
    vista_.ExibirRecusa(
        fmt::format("{} sem sucesso. A resposta do servidor está gravada no arquivo de log localizado em: {}", envio,
                    platform::Substring(resultado, 3)));
  }

  Execucao& execucao_;
  Vista& vista_;
  const Parametros& parametros_;
  const bool sincrono_;

  std::string xml_;
  std::string xml_assinado_;
  std::string protocolo_;
  std::string resultado_sincrono_;
  std::string resposta_;  // The answer that holds the notes.
  TRetornoLote retorno_;
  std::vector<TRetornoNFSe> notas_;  // Those of the answer that are the issuer's.
  bool completo_ = false;            // Whether every note found its row, and every row its note.
  std::string ressalva_;
  // Why the send stopped, where it was sent and the municipality's answer says so.
  std::string parada_;
  std::optional<platform::net::DeliveryWatch> entrega_;
};

}  // namespace

bool ProcessarEnvioLote(Execucao& execucao) {
  EnvioLote envio(execucao);
  bool concluido = false;
  try {
    concluido = envio.Executar();
    execucao.Registrar({execucao.resumo});
  } catch (const std::exception& falha) {
    const bool respondeu = platform::FileExists(execucao.arquivo_resposta);
    execucao.Registrar({RelatoDe(falha), execucao.resumo, respondeu ? "Arquivo:" + execucao.arquivo_resposta : ""});
    execucao.ExibirFalha(RelatoDe(falha));
  }
  if (const std::string& ressalva = envio.Ressalva(); !ressalva.empty()) execucao.Relatar({ressalva});
  return concluido;
}

}  // namespace nfse
