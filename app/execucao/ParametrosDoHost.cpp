/*
 * Moves the host's settings between its database and the windows. The table kParametros ties each
 * database name to a field, and reading, storing and cleaning all walk it, so a new setting needs
 * a field and a row there.
 */
#include "app/execucao/ParametrosDoHost.h"

#include <fmt/core.h>

#include "app/execucao/BancoDoHost.h"

namespace nfse {
namespace {

constexpr struct {
  const char* nome;
  std::string Parametros::*valor;
  // When true, the journal tells that the parameter changed but leaves out its old and new values.
  bool sigiloso;
} kParametros[] = {
    {"PAR_NFSE_PINCONDE", &Parametros::PinCode, true},    {"PAR_NFSE_ENVIO", &Parametros::ModoEnvio, false},
    {"PAR_TX2_XML", &Parametros::Tx2ParaXml, false},      {"PAR_ENVIO", &Parametros::Envio, true},
    {"PAR_CONSU_LOTE", &Parametros::ConsultarLote, true}, {"PAR_CANCELA", &Parametros::Cancelamento, true},
};

}  // namespace

Parametros Parametros::Ler(BancoDoHost& banco) {
  Parametros lidos;
  for (const auto& parametro : kParametros) {
    lidos.*parametro.valor = banco.LerParametro(parametro.nome).value_or(std::string(kParametroIlegivel));
  }
  return lidos;
}

void Parametros::GravarAlterados(const Parametros& lidos, BancoDoHost& banco, const LogUsuario& origem) const {
  for (const auto& [nome, valor, sigiloso] : kParametros) {
    const std::string& novo = this->*valor;
    // Comparing with what this window read, and not only with the database, keeps another user's change.
    if (novo == lidos.*valor || novo == kParametroIlegivel) continue;
    // If the window read "0" and the user left it, a "1" stored meanwhile by someone else
    // survives. If both chose "1", nothing is written or journaled.
    const auto antigo = banco.LerParametro(nome);
    if (antigo == novo || !banco.GravarParametro(nome, novo)) continue;

    const std::string valores = sigiloso ? "" : fmt::format(R"( de "{}" para "{}")", antigo.value_or(""), novo);
    banco.GravarLogUsuario(origem, fmt::format(R"(Parametro: "{}" alterado{}.)", nome, valores));
    // Committed per parameter, together with its journal entry.
    banco.Commit();
  }
}

Parametros Parametros::Utilizaveis() const {
  Parametros copia = *this;
  for (const auto& parametro : kParametros) {
    if (copia.*parametro.valor == kParametroIlegivel) (copia.*parametro.valor).clear();
  }
  return copia;
}

}  // namespace nfse
