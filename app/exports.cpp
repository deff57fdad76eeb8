// The library's four functions.

#include <atomic>

#include "Base/zunNFSeException.h"
#include "app/execucao/Execucao.h"
#include "app/execucao/dtmImpressaoNFSe.h"
#include "app/janelas/ProcessarLoteRPS.h"
#include "app/nfse.h"
#include "platform/text/charset.h"

namespace nfse {
namespace {

// Set while one of the exported functions runs, so that the library handles one call at a time,
// whichever thread it comes from.
std::atomic<bool> em_chamada;

// Runs `corpo` unless another call is running, and shows what it throws; the result is then `apos_falha`.
NfseBool Atender(NfseJanela janela_host, bool apos_falha, const auto& corpo) noexcept {
  // The exchange sets the flag and returns its old value in one step, so of two simultaneous calls
  // only one goes on. The other gets false, whatever `apos_falha` is, and shows nothing.
  if (em_chamada.exchange(true)) return false;
  bool resultado = apos_falha;
  try {
    try {
      resultado = corpo();
    } catch (const std::exception& falha) {
      DialogosQt dialogos({.janela_host = janela_host});
      RecusarChamada(dialogos, kTituloDeErro, falha);
    }
  } catch (...) {
    // Reached by exceptions not derived from std::exception and by a failure to show the message
    // itself. Nothing may leave a noexcept function, as that would end the host process.
    EzunNFSeUnknownException::Registrar("A chamada terminou com uma falha que não pôde ser exibida.");
  }
  // Cleared only after the error has been dealt with, so a call that arrives in the meantime is
  // still refused.
  em_chamada = false;
  return resultado;
}

bool Processar(const Pedido& pedido, NfseJanela janela_host) {
  // Must exist before the window is built and outlive it; the window is a temporary that is gone
  // when the return statement ends.
  const platform::gui::Application aplicacao;
  return TfrmProcessarLoteRPS(pedido, janela_host).Processar();
}

std::string TextoObrigatorio(const char* texto, std::string_view descricao) {
  // A null pointer counts as empty text, and so does text of blanks alone: "  " is trimmed to ""
  // and throws.
  std::string copia = platform::Trim(platform::Decode(texto ? texto : ""));
  if (copia.empty()) throw EzunException("O número {} não foi informado. Nada foi enviado.", descricao);
  return copia;
}

}  // namespace
}  // namespace nfse

NfseBool NFSE_CALL ProcessarLote(int32_t IdRps, int32_t IdUsuario, int32_t Quantidade, NfseBool PrimeiroEnvio,
                                 NfseBool Sincrono, NfseBool Interativo, NfseJanela JanelaHost) {
  return nfse::Atender(JanelaHost, false, [&] {
    return nfse::Processar({.modo = nfse::Modo::kEnvio,
                            .IdRps = IdRps,
                            .IdUsuario = IdUsuario,
                            .Quantidade = Quantidade,
                            .PrimeiroEnvio = PrimeiroEnvio != 0,
                            .Sincrono = Sincrono != 0,
                            .Interativo = Interativo != 0},
                           JanelaHost);
  });
}

NfseBool NFSE_CALL CancelarNota(int32_t IdRps, const char* NumeroNfse, int32_t CodigoIbge, int32_t IdUsuario,
                                NfseJanela JanelaHost) {
  // A missing number throws before the window is built; `Atender` then shows the message and
  // returns true.
  return nfse::Atender(JanelaHost, true, [&] {
    return nfse::Processar({.modo = nfse::Modo::kCancelamento,
                            .IdRps = IdRps,
                            .IdUsuario = IdUsuario,
                            .NumeroNfse = nfse::TextoObrigatorio(NumeroNfse, "da NFSe a cancelar"),
                            .CodigoIbge = CodigoIbge},
                           JanelaHost);
  });
}

NfseBool NFSE_CALL ConsultaNFSe(const char* NumeroRps, int32_t /*NumeroLoteConsulta*/, int32_t IdUsuario,
                                NfseJanela JanelaHost) {
  // The result of the run is dropped: the host gets true even after a failure, and false only when
  // another call is running.
  return nfse::Atender(JanelaHost, true, [&] {
    nfse::Processar({.modo = nfse::Modo::kConsulta,
                     .IdUsuario = IdUsuario,
                     .NumeroRps = nfse::TextoObrigatorio(NumeroRps, "do RPS a consultar")},
                    JanelaHost);
    return true;
  });
}

NfseBool NFSE_CALL ExportaPDF(int32_t IdRps, int32_t /*Reservado*/, NfseJanela JanelaHost) {
  return nfse::Atender(JanelaHost, false, [&] {
    nfse::DialogosQt dialogos({.janela_host = JanelaHost});
    return nfse::TdmImpressaoNFSe(dialogos).ExportarPdfDoRps(IdRps);
  });
}
