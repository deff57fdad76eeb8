// What the converter makes of a municipality's answer. Dates begin with YYYY-MM-DD; a member that the answer lacks is
// empty.
#pragma once

#include <string>
#include <vector>

#include "Base/Segredos.h"

namespace nfse {

enum class StatusRetorno { kSucesso = 0, kEmProcessamento = 1, kErro = 2 };

inline constexpr char kRespostaVazia[] = "A resposta do servidor está vazia.";

struct TRetorno {
  // Why it failed or is not ready. Beside a success: the municipality's warnings, if any.
  Mensagem Motivo;
  StatusRetorno Status = StatusRetorno::kErro;
  // An error that is no refusal (a broken or unknown answer, a fault): the municipality may have done what was asked.
  bool Inconclusivo = false;
};

struct TRetornoEnvio : TRetorno {
  std::string Protocolo;
};

struct TRetornoNFSe : TRetorno {
  std::string Cnpj;
  std::string InscricaoMunicipal;
  std::string SerieRps;
  std::string NumeroRps;
  std::string NumeroNfse;
  std::string DataEmissao;
  std::string CodigoVerificacao;
  std::string Situacao;  // "AUTORIZADA" or "CANCELADA".
  std::string DataCancelamento;
  std::string ChaveCancelamento;
  std::string Xml;   // The note as the municipality sent it; parses on its own.
  std::string Tipo;  // Of the RPS.
};

struct TRetornoLote : TRetorno {
  std::vector<TRetornoNFSe> Notas;

  size_t TotalNotas() const { return Notas.size(); }
  const TRetornoNFSe& Nota(size_t indice) const { return Notas.at(indice); }
};

struct TRetornoCancelamento : TRetorno {
  // What identifies the cancellation at the municipality, when a success says so; stored as it came.
  std::string ChaveCancelamento;
  std::string DataCancelamento;
  std::string NumeroNfse;  // Of the note that a success confirms, when the answer names it.
  std::string Cnpj;        // Of that note's issuer, when the answer names one.
  // Beside a success: the municipality's warnings, if any.
  Mensagem Avisos;
};

}  // namespace nfse
