// What the three runs (send, cancellation, consultation) work with, and the steps that they share.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Segredos.h"
#include "Componente/zunNFSe.h"
#include "Componente/zunProxyNFSe.h"
#include "app/execucao/BancoDoHost.h"
#include "app/execucao/ParametrosDoHost.h"
#include "app/execucao/Pedido.h"
#include "app/execucao/Vista.h"
#include "tavrin/zunTavrin.h"

namespace nfse {

// Before what the municipality says beside a success: beside the notes, a protocol or a cancellation.
inline constexpr std::string_view kAvisoDaPrefeitura = "Aviso da prefeitura: ";

// What the user has chosen in the window when the run starts.
struct Escolhas {
  std::string certificado;
  bool sincrono = false;
  Parametros parametros;
};

// The window as a run sees it: every text that it shows has the credential fields masked by their names.
class VistaSemSegredos : public Vista {
 public:
  VistaSemSegredos(Vista& janela, const std::vector<std::string>& campos) : janela_(janela), campos_(campos) {}

  void MarcarEtapa(int etapa, Estado estado) override { janela_.MarcarEtapa(etapa, estado); }
  void DetalharEtapa(int etapa, const std::string& detalhe) override {
    janela_.DetalharEtapa(etapa, MascararSegredos(detalhe, campos_));
  }
  void Exibir(Aba aba, std::string texto) override { janela_.Exibir(aba, MascararSegredos(texto, campos_)); }
  void ExibirRecusa(std::string texto) override { janela_.ExibirRecusa(MascararSegredos(texto, campos_)); }
  void ExibirFalha(const std::string& texto) override { janela_.ExibirFalha(MascararSegredos(texto, campos_)); }

 private:
  Vista& janela_;
  const std::vector<std::string>& campos_;
};

class Execucao {
  // The provider's credential fields, which `vista` masks: first, since `vista` is made of them.
  std::vector<std::string> campos_secretos_;
  VistaSemSegredos vista_sem_segredos_;

 public:
  Execucao(Pedido pedido_do_host, Vista& vista_da_janela, Dialogos& dialogos_da_janela);
  Execucao(const Execucao&) = delete;
  Execucao& operator=(const Execucao&) = delete;

  // Loads nfseConfig.ini. Throws when that fails or names no environment.
  void CarregarConfiguracao();
  // Checks the columns that the run writes, then reads the batch number and the stored parameters.
  Parametros CarregarParametros();

  // Runs the request's mode, once. Returns whether a send stored its notes and produced all their PDFs. A send journals
  // its failures; those of a cancellation or a consultation are thrown.
  bool Executar(const Escolhas& escolhas_do_usuario);

  // The rest is for the runs.

  bool EmProducao() { return nfse.Ambiente() == akProducao; }
  // Remembers the chosen certificate and hands it, with the PIN, to the component. From then on the values of the run's
  // secrets are masked in the municipality's words wherever they reach a person (Mensagem::ParaPessoa). Then opens the
  // certificate, which throws when it cannot be opened.
  void Preparar();
  // Whether ConsultaNFSe can find this provider's notes by their RPS: those of the send of that alias, or else those of
  // both sends. Where it cannot, only the municipality shows what became of a request whose answer was lost. Needs the
  // settings.
  bool ConsultaPorRps(std::string_view envio = {});
  // Locks the rows that the answer will be written to, so that nothing is sent whose result could not be stored.
  void ReservarLinhas();

  // Marks the step and adds the words to the summary.
  void Concluir(int etapa, const std::string& palavras);
  // Shows a batch, or the answer that `operacao` names with its messages masked (see TzunTavrin::ParaExibir).
  void ExibirXml(const std::string& texto, std::string_view operacao = {});
  // A batch or an answer with the provider's credential fields masked by their names. Only this form is shown,
  // journaled or stored.
  std::string SemSegredos(std::string_view texto) const;

  // The journal and the window are where a run's texts reach a person: each is written as ParaPessoa() gives it, with
  // the credential fields masked by their names too.

  // Journals the texts and commits. What the database does not take goes to the error log.
  void Registrar(const std::vector<Mensagem>& textos);
  // Journals the text in a transaction of its own, which leaves the rows reserved. Throws when that fails.
  void Anunciar(const Mensagem& texto);
  // Announces the request that is about to leave: "<acao> em <date> <time>. Requisição: <its log>".
  void AnunciarRequisicao(std::string_view acao, const std::string& arquivo);
  // Journals the texts and shows them as failures.
  void Relatar(const std::vector<Mensagem>& textos);
  // Shows the text as a failure.
  void ExibirFalha(const Mensagem& texto);

  const Pedido pedido;
  // Every text that a run shows passes here.
  Vista& vista;
  Dialogos& dialogos;
  BancoDoHost banco;
  TzunNFSe nfse;
  TzunProxyNFSe proxy{&nfse};
  TzunTavrin conversor{nfse};

  Escolhas escolhas;
  int64_t numero_lote = 0;
  bool linha_tem_lote = false;  // Whether row IdRps names a batch; without one, numero_lote is 0.
  Mensagem resumo;
  // The log of the last exchange's answer; empty while a request has none.
  std::string arquivo_resposta;
  // While set, it is called with the log of each request, which leaves only once it has returned.
  std::function<void(const std::string& arquivo)> antes_de_enviar;

 private:
  LogUsuario OrigemDoLog() const { return {pedido.IdUsuario, "Gerenciamento RPS", "frmGerenciadorRPS", pedido.IdRps}; }

  SegredosConhecidos segredos_;
};

// The credential fields of every call of the provider that `nfse` has loaded: what they hold is a secret wherever it
// appears.
std::vector<std::string> CamposSecretosDoProvedor(TzunNFSe& nfse);
// Makes `segredos` know the values of the secrets of `nfse` and of the host's `parametros`: the certificate's
// password, the PIN and the credentials among the Extras, `campos` naming those.
void ConhecerSegredos(SegredosConhecidos& segredos, TzunNFSe& nfse, const Parametros& parametros,
                      const std::vector<std::string>& campos);

// What stops a call before its run, however it is found, passes here: it is written to nfse_exception.log, since a
// host without a display shows it to nobody, and then shown. An exception of the component's logging branch has
// written its line already.
void RecusarChamada(Dialogos& dialogos, const std::string& titulo, const Mensagem& texto);
void RecusarChamada(Dialogos& dialogos, const std::string& titulo, const std::exception& falha);

bool ProcessarEnvioLote(Execucao& execucao);
// False when the municipality confirmed the cancellation and it could not be recorded.
bool ProcessarCancelamento(Execucao& execucao);
void ProcessarConsulta(Execucao& execucao);

}  // namespace nfse
