// The two runs that are one request and its answer.

#include <fmt/core.h>

#include <optional>

#include "Base/zunNFSeException.h"
#include "Componente/Comandos/zunCollectionItem.h"
#include "app/execucao/Execucao.h"
#include "app/execucao/Notas.h"
#include "app/execucao/Textos.h"
#include "platform/net/connection.h"

namespace nfse {
namespace {

enum Etapa { kPedido = 1, kRetorno };

// The key as the provider's cancellation takes it, which a few build from the host's number.
std::string MontarChaveCancelamento(Execucao& execucao) {
  const Pedido& pedido = execucao.pedido;
  if (!execucao.nfse.PossuiComando("ChaveDeCancelamento")) return pedido.NumeroNfse;
  return execucao.nfse.ObterComando("ChaveDeCancelamento")
      .Executar(execucao.nfse, {{"NumeroNfse", pedido.NumeroNfse}, {"CodigoIbge", std::to_string(pedido.CodigoIbge)}});
}

// The note that the key names, in the provider's form of the key: its part before "_", unless the provider reads it
// otherwise; none where that form names no note.
std::optional<std::string> NotaDaChave(TzunNFSe& nfse, const std::string& chave) {
  if (!nfse.PossuiComando("NumeroDaChave")) return platform::Trim(chave.substr(0, chave.find('_')));
  std::string numero = nfse.ObterComando("NumeroDaChave").Executar(nfse, {{"ChaveNota", chave}});
  return numero.empty() ? std::nullopt : std::optional(std::move(numero));
}

// The row of the same issuer that holds the note, other than the request's; none when no other row does.
std::optional<int64_t> OutraLinhaDaNota(Execucao& execucao, const std::string& nota) {
  const std::string digitos = SemZerosAEsquerda(SomenteNumeros(nota));
  for (const auto& [id, numero] :
       execucao.banco.ProcurarNotas(digitos.empty() ? platform::Trim(nota) : digitos, execucao.pedido.IdRps)) {
    if (id != execucao.pedido.IdRps && MesmaNota(numero, nota)) return id;
  }
  return std::nullopt;
}

// The note to cancel: the key's, or else the row's; empty when neither names one. None when the row holds another
// note than the key's, or holds none while another row holds the key's, which is then journaled and shown.
std::optional<std::string> NotaACancelar(Execucao& execucao, const std::string& chave) {
  const std::string da_linha = execucao.banco.LerIdentidadeDaNota(execucao.pedido.IdRps).numero;
  auto da_chave = NotaDaChave(execucao.nfse, chave);
  std::string recusa;
  if (!da_chave || (da_linha.empty() && da_chave->empty())) return da_chave.value_or(da_linha);
  if (!da_linha.empty() && MesmaNota(*da_chave, da_linha)) return da_chave;
  if (!da_linha.empty()) {
    recusa = fmt::format("Cancelamento não enviado: a chave indica a NFSe Nº {}, mas o RPS é da NFSe Nº {}.", *da_chave,
                         da_linha);
  } else if (const auto outra = OutraLinhaDaNota(execucao, *da_chave)) {
    recusa = fmt::format("Cancelamento não enviado: o RPS {} não tem NFSe, e a NFSe Nº {} é a do RPS {} de NFSE_RPS.",
                         execucao.pedido.IdRps, *da_chave, *outra);
  } else {
    return da_chave;
  }
  execucao.vista.MarcarEtapa(kPedido, Estado::kFalhou);
  execucao.Relatar({recusa});
  return std::nullopt;
}

// Ends the first step with the proxy's result, and starts the second when there is one.
bool Receber(Execucao& execucao, const std::string& resposta, const std::string& palavras) {
  if (resposta.empty()) {
    execucao.vista.MarcarEtapa(kPedido, Estado::kFalhou);
    execucao.vista.ExibirFalha(kRespostaVazia);
    return false;
  }
  execucao.Concluir(kPedido, palavras);
  execucao.ExibirXml(resposta, execucao.pedido.modo == Modo::kCancelamento ? "Cancelamento" : "ConsultaRps");
  execucao.vista.MarcarEtapa(kRetorno, Estado::kExecutando);
  return true;
}

bool Atendido(Execucao& execucao, const TRetorno& retorno) {
  if (retorno.Status == StatusRetorno::kSucesso) return true;
  execucao.vista.MarcarEtapa(kRetorno, Estado::kFalhou);
  execucao.Relatar({"Falha Retorno:" + retorno.Motivo});
  return false;
}

// Whether a confirmation is that of the note, where both name one, and of the host's note, where it names an issuer.
bool ConfirmaANota(Execucao& execucao, const TRetornoCancelamento& retorno, const std::string& nota) {
  std::string aviso;
  if (const std::string emitente = DeOutroEmitente(execucao, retorno.Cnpj); !emitente.empty()) {
    aviso = fmt::format("A resposta confirma um cancelamento, mas {} Nada foi gravado.", emitente);
  } else if (!retorno.NumeroNfse.empty() && !nota.empty() && !MesmaNota(retorno.NumeroNfse, nota)) {
    aviso = fmt::format("A resposta confirma o cancelamento da NFSe Nº {}, e não o da NFSe Nº {}: nada foi gravado.",
                        retorno.NumeroNfse, nota);
  } else {
    return true;
  }
  execucao.vista.MarcarEtapa(kRetorno, Estado::kFalhou);
  execucao.Relatar({aviso});
  return false;
}

// What to do before the note is cancelled again, once a request may have reached the municipality unanswered.
std::string AntesDeCancelarDeNovo(Execucao& execucao) {
  const std::string& numero = execucao.pedido.NumeroNfse;
  if (execucao.ConsultaPorRps()) {
    return fmt::format("Consulte o RPS da NFSe Nº {} antes de cancelá-la de novo: a prefeitura pode tê-la cancelado.",
                       numero);
  }
  return fmt::format(
      "Procure a NFSe Nº {} no portal da prefeitura antes de cancelá-la de novo: ela pode ter sido "
      "cancelada.",
      numero);
}

// A host that dies while it waits for the answer leaves the row that announced the request, and the request's log. A
// request that fails once it may have reached the municipality, by a timeout say, leaves a doubt that is journaled.
std::string PedirCancelamento(Execucao& execucao, const std::string& chave) {
  const std::string& numero = execucao.pedido.NumeroNfse;
  execucao.antes_de_enviar = [&](const std::string& arquivo) {
    execucao.AnunciarRequisicao(fmt::format("Cancelando a NFSe Nº {}", numero), arquivo);
  };
  const platform::net::DeliveryWatch entrega;
  std::string resposta;
  try {
    resposta = execucao.proxy.CancelarNota(chave, execucao.escolhas.parametros.Cancelamento);
  } catch (const std::exception&) {
    execucao.antes_de_enviar = nullptr;
    execucao.vista.MarcarEtapa(kPedido, Estado::kFalhou);
    if (entrega.MayHaveArrived()) execucao.Relatar({AntesDeCancelarDeNovo(execucao)});
    throw;
  }
  execucao.antes_de_enviar = nullptr;
  return resposta;
}

// Whether the cancellation was recorded.
bool GravarCancelamento(Execucao& execucao, const TRetornoCancelamento& retorno) {
  // The cancellation counts more than its key, which is never stored changed.
  const std::string causa =
      execucao.banco.ValorQueNaoCabe("NFSE_RPS", "RET_NFSE_CHAVE_CANCELAMENTO", retorno.ChaveCancelamento);
  try {
    if (!execucao.banco.GravarCancelamento(execucao.pedido.IdRps, LerData(retorno.DataCancelamento),
                                           causa.empty() ? retorno.ChaveCancelamento : "")) {
      throw EzunException("o RPS não existe em NFSE_RPS.");
    }
    execucao.banco.Commit();
    if (!causa.empty()) {
      execucao.Relatar(
          {fmt::format("Cancelamento da NFSe Nº {} gravado sem a sua chave: {}.", execucao.pedido.NumeroNfse, causa)});
    }
    return true;
  } catch (const std::exception& falha) {
    execucao.Relatar({fmt::format("NFSe Nº {} cancelada na prefeitura, mas o cancelamento não foi gravado: ",
                                  execucao.pedido.NumeroNfse) +
                      RelatoDe(falha)});
    return false;
  }
}

}  // namespace

bool ProcessarCancelamento(Execucao& execucao) {
  if (!execucao.banco.ExisteRps(execucao.pedido.IdRps)) {
    execucao.vista.MarcarEtapa(kPedido, Estado::kFalhou);
    execucao.Relatar(
        {fmt::format("Cancelamento não enviado: o RPS {} não existe em NFSE_RPS.", execucao.pedido.IdRps)});
    return true;
  }
  const std::string& numero = execucao.pedido.NumeroNfse;
  execucao.Preparar();
  const std::string chave = MontarChaveCancelamento(execucao);
  execucao.vista.MarcarEtapa(kPedido, Estado::kExecutando);
  execucao.ReservarLinhas();
  const std::optional<std::string> nota = NotaACancelar(execucao, chave);
  if (!nota) return true;
  const std::string resposta = execucao.SemSegredos(PedirCancelamento(execucao, chave));

  bool gravado = true;
  if (Receber(execucao, resposta, fmt::format("NFSe Nº {} Cancelamento enviado,", numero))) {
    execucao.vista.Exibir(Aba::kCsv, execucao.conversor.RetornoCancelamentoParaCsv(resposta));
    if (const auto retorno = execucao.conversor.RetornoCancelamento(resposta);
        Atendido(execucao, retorno) && ConfirmaANota(execucao, retorno, *nota)) {
      execucao.vista.Exibir(Aba::kCampos, "Status: SUCESSO\nData do Cancelamento: " + retorno.DataCancelamento + "\n");
      gravado = GravarCancelamento(execucao, retorno);
      if (!retorno.Avisos.empty()) execucao.Relatar({kAvisoDaPrefeitura + retorno.Avisos});
      execucao.Concluir(kRetorno, fmt::format("NFSe Nº {} Cancelamento retornado,", numero));
    }
  }
  execucao.Registrar({execucao.resumo});
  return gravado;
}

void ProcessarConsulta(Execucao& execucao) {
  const std::string& numero = execucao.pedido.NumeroRps;
  execucao.Preparar();
  execucao.vista.MarcarEtapa(kPedido, Estado::kExecutando);
  const std::string resposta = execucao.SemSegredos(
      execucao.proxy.ConsultarNFSePorRPS(numero, "NF", "1", execucao.escolhas.parametros.Cancelamento));

  if (Receber(execucao, resposta, fmt::format("Consultar RPS Nº {} enviado,", numero))) {
    execucao.vista.Exibir(Aba::kCsv, execucao.conversor.RetornoConsultaRpsParaCsv(resposta));
    if (const auto nota = execucao.conversor.RetornoConsultaRps(resposta); Atendido(execucao, nota)) {
      execucao.vista.Exibir(Aba::kCampos, ListarNota(nota));
      GravadorDeNotas(execucao, "").Gravar({nota}, {true, true, true, true});
      if (!nota.Motivo.empty()) execucao.Relatar({kAvisoDaPrefeitura + nota.Motivo});
      execucao.Concluir(kRetorno, fmt::format("Consulta RPS Nº {} retornado,", numero));
    }
  }
  execucao.Registrar({execucao.resumo});
}

}  // namespace nfse
