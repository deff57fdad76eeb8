/* Issues, consults, cancels and prints Brazilian service invoices (NFSe). docs/integration.md describes the folder,
 * the INI files and the database that these functions expect beside the host's executable.
 *
 * Each call runs on the calling thread, which must be the host's main thread, and returns when its window has closed.
 * Without a display nothing is shown, messages go to standard error, and a call returns as soon as its run has ended.
 *
 * The library serves one call at a time: a call made while another is running (from an event handler of the host, for
 * instance) does nothing and returns 0. No exception leaves a call. Texts are zero-terminated, in UTF-8 or
 * Windows-1252, and are copied; NULL counts as empty. */
#ifndef NFSE_H_
#define NFSE_H_

#include <stdint.h>

#ifdef _WIN32
#define NFSE_API
#define NFSE_CALL __stdcall
#else
#define NFSE_API __attribute__((visibility("default")))
#define NFSE_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* 0 is false and any other value true. A result is 0 or 1. */
typedef uint8_t NfseBool;
/* The native id of the host's window (HWND, X11 Window), over which the library's windows stay; 0 for none. */
typedef uintptr_t NfseJanela;

/* Sends the batch to which the NFSE_RPS row `IdRps` belongs: converts NFSe/Engine/PadraoTx2/Lote<n>.tx2, signs it,
 * sends it, stores the NFSe and writes Lote<n>/NFSe_<number>.pdf for each. A row without LOT_NUMEROLOTE sends nothing.
 *
 *   IdUsuario      the user named in the journal, USUARIO_LOG
 *   Quantidade     above 1, the window closes by itself even when `Interativo`
 *   PrimeiroEnvio  false: the batch was sent before; only fetch its NFSe, by the stored protocol
 *   Sincrono       preselects the synchronous send; the stored parameters may overrule it
 *   Interativo     the user starts the run and closes the window; needs a display
 *
 * Returns 1 only when every PDF was produced and, where connection.ini names the RPS-number column, every NFSe found
 * its row and every row of the batch its NFSe. 0 does NOT mean that nothing was issued: read the rows and the journal
 * before sending the batch again. */
NFSE_API NfseBool NFSE_CALL ProcessarLote(int32_t IdRps, int32_t IdUsuario, int32_t Quantidade, NfseBool PrimeiroEnvio,
                                          NfseBool Sincrono, NfseBool Interativo, NfseJanela JanelaHost);

/* Cancels the NFSe `NumeroNfse` in the municipality whose IBGE code is `CodigoIbge`.
 *
 * Returns 1 unless the municipality confirmed the cancellation and it could not be recorded. The NFSe was cancelled
 * when RET_NFSE_DATA_CANCELAMENTO of row `IdRps` is set afterwards. Nothing is sent when that row holds another NFSe. A
 * refusal is journaled; any other failure is shown in a message box. */
NFSE_API NfseBool NFSE_CALL CancelarNota(int32_t IdRps, const char* NumeroNfse, int32_t CodigoIbge, int32_t IdUsuario,
                                         NfseJanela JanelaHost);

/* Asks for the NFSe of the RPS `NumeroRps`, series "NF" and type 1. `NumeroLoteConsulta` has no effect.
 *
 * Returns 1 whatever the outcome. In production the NFSe is stored in the one row whose RPS-number column (see
 * COLUNA_NUMERO_RPS in connection.ini) holds `NumeroRps`; without such a row, its number and verification code are
 * journaled. A refusal is journaled too; any other failure is shown in a message box. */
NFSE_API NfseBool NFSE_CALL ConsultaNFSe(const char* NumeroRps, int32_t NumeroLoteConsulta, int32_t IdUsuario,
                                         NfseJanela JanelaHost);

/* Writes Lote<n>/NFSe_<number>.pdf for the NFSe stored in row `IdRps`, whose LOT_NUMEROLOTE is n; a row without one
 * gets no PDF. `Reservado` has no effect.
 *
 * Returns 1 when the file was produced; otherwise nfse_exception.log tells why. */
NFSE_API NfseBool NFSE_CALL ExportaPDF(int32_t IdRps, int32_t Reservado, NfseJanela JanelaHost);

#ifdef __cplusplus
}
#endif

#endif /* NFSE_H_ */
