/* The smallest host: loads the libnfse.so that lies beside it and makes the calls named on its command line, in order.
 * It prints each result, and exits with 0 when all were true. */
#define _POSIX_C_SOURCE 200809L /* NOLINT(bugprone-reserved-identifier) */

#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "nfse.h"

static const char kUsage[] =
    "Usage: host CALL...\n"
    "  ProcessarLote IdRps IdUsuario Quantidade PrimeiroEnvio Sincrono Interativo   (flags are 0 or 1)\n"
    "  CancelarNota IdRps NumeroNfse CodigoIbge IdUsuario\n"
    "  ConsultaNFSe NumeroRps IdUsuario\n"
    "  ExportaPDF IdRps\n";

static struct {
  NfseBool(NFSE_CALL* ProcessarLote)(int32_t, int32_t, int32_t, NfseBool, NfseBool, NfseBool, NfseJanela);
  NfseBool(NFSE_CALL* CancelarNota)(int32_t, const char*, int32_t, int32_t, NfseJanela);
  NfseBool(NFSE_CALL* ConsultaNFSe)(const char*, int32_t, int32_t, NfseJanela);
  NfseBool(NFSE_CALL* ExportaPDF)(int32_t, int32_t, NfseJanela);
} nfse;

static int Find(void* library, const char* name, void* function) {
  return (*(void**)function = dlsym(library, name)) != NULL;
}

static int Load(void) {
  char executable[PATH_MAX] = "";
  char path[PATH_MAX + sizeof "/libnfse.so"];
  if (readlink("/proc/self/exe", executable, sizeof executable - 1) < 0) {
    perror("/proc/self/exe");
    return 0;
  }
  /* NOLINTNEXTLINE(clang-analyzer-security.insecureAPI.DeprecatedOrUnsafeBufferHandling): it is bounded. */
  snprintf(path, sizeof path, "%.*s/libnfse.so", (int)(strrchr(executable, '/') - executable), executable);

  void* library = dlopen(path, RTLD_NOW);
  if (library && Find(library, "ProcessarLote", &nfse.ProcessarLote) &&
      Find(library, "CancelarNota", &nfse.CancelarNota) && Find(library, "ConsultaNFSe", &nfse.ConsultaNFSe) &&
      Find(library, "ExportaPDF", &nfse.ExportaPDF)) {
    return 1;
  }
  fprintf(stderr, "%s\n", dlerror());
  return 0;
}

static int32_t Int(const char* text) { return (int32_t)strtol(text, NULL, 10); }

/* Makes the call that `word` begins with and returns how many words it took; 0 when it is no call. */
static int Call(char** word, int count, NfseBool* result) {
  const NfseJanela window = 0; /* A host with a window passes its native id. */
  if (strcmp(word[0], "ProcessarLote") == 0 && count >= 7) {
    *result = nfse.ProcessarLote(Int(word[1]), Int(word[2]), Int(word[3]), Int(word[4]) != 0, Int(word[5]) != 0,
                                 Int(word[6]) != 0, window);
    return 7;
  }
  if (strcmp(word[0], "CancelarNota") == 0 && count >= 5) {
    *result = nfse.CancelarNota(Int(word[1]), word[2], Int(word[3]), Int(word[4]), window);
    return 5;
  }
  if (strcmp(word[0], "ConsultaNFSe") == 0 && count >= 3) {
    *result = nfse.ConsultaNFSe(word[1], 0, Int(word[2]), window);
    return 3;
  }
  if (strcmp(word[0], "ExportaPDF") == 0 && count >= 2) {
    *result = nfse.ExportaPDF(Int(word[1]), 0, window);
    return 2;
  }
  return 0;
}

int main(int argc, char** argv) {
  int status = 0;
  int at = 1;
  if (!Load()) return 2;
  do {
    NfseBool result = 0;
    const int taken = at < argc ? Call(argv + at, argc - at, &result) : 0;
    if (taken == 0) {
      fputs(kUsage, stderr);
      return 2;
    }
    printf("%s: %s\n", argv[at], result ? "True" : "False");
    fflush(stdout);
    if (!result) status = 1;
    at += taken;
  } while (at < argc);
  return status;
}
