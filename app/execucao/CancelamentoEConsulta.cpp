// The two runs that are one request and its answer.

#include <fmt/core.h>

#include "Base/zunNFSeException.h"
#include "app/execucao/Execucao.h"
#include "app/execucao/Notas.h"
#include "app/execucao/Textos.h"

namespace nfse {
namespace {

enum Etapa { kPedido = 1, kRetorno };

constexpr int kBeloHorizonte = 3106200;
constexpr int kAmericana = 3501608;

std::string MontarChaveCancelamento(const Pedido& pedido) {
  if (pedido.CodigoIbge == kBeloHorizonte) return pedido.NumeroNfse + "_2";
  if (pedido.CodigoIbge == kAmericana) return pedido.NumeroNfse + "_" + pedido.NumeroNfse;
  return pedido.NumeroNfse;
}

// Ends the first step with the proxy's result, and starts the second when there is one.
bool Receber(Execucao& execucao, const std::string& resposta, const std::string& palavras) {
  if (resposta.empty()) {
    execucao.vista.MarcarEtapa(kPedido, Estado::kFalhou);
    execucao.vista.ExibirFalha(kRespostaVazia);
    return false;
  }
  execucao.Concluir(kPedido, palavras);
  execucao.ExibirXml(resposta);
  execucao.vista.MarcarEtapa(kRetorno, Estado::kExecutando);
  return true;
}

bool Atendido(Execucao& execucao, const TRetorno& retorno) {
  if (retorno.Status == StatusRetorno::kSucesso) return true;
  execucao.vista.MarcarEtapa(kRetorno, Estado::kFalhou);
  execucao.Relatar({"Falha Retorno:" + retorno.Motivo});
  return false;
}

void GravarCancelamento(Execucao& execucao, const TRetornoCancelamento& retorno) {
  try {
    if (!execucao.banco.GravarCancelamento(execucao.pedido.IdRps, LerData(retorno.DataCancelamento), retorno.Motivo)) {
      throw EzunException("o RPS não existe em NFSE_RPS.");
    }
    execucao.banco.Commit();
  } catch (const std::exception& falha) {
    execucao.Relatar({fmt::format("NFSe Nº {} cancelada na prefeitura, mas o cancelamento não foi gravado: {}",
                                  execucao.pedido.NumeroNfse, falha.what())});
  }
}

}  // namespace

void ProcessarCancelamento(Execucao& execucao) {
  const std::string& numero = execucao.pedido.NumeroNfse;
  execucao.Preparar();
  execucao.vista.MarcarEtapa(kPedido, Estado::kExecutando);
  execucao.ReservarLinhas();
  const std::string resposta = execucao.SemSegredos(
      execucao.proxy.CancelarNota(MontarChaveCancelamento(execucao.pedido), execucao.escolhas.parametros.Cancelamento));

  if (Receber(execucao, resposta, fmt::format("NFSe Nº {} Cancelamento enviado,", numero))) {
    execucao.vista.Exibir(Aba::kCsv, execucao.conversor.RetornoCancelamentoParaCsv(resposta));
    if (const auto retorno = execucao.conversor.RetornoCancelamento(resposta); Atendido(execucao, retorno)) {
      execucao.vista.Exibir(Aba::kCampos, "Status: SUCESSO\nData do Cancelamento: " + retorno.DataCancelamento + "\n");
      GravarCancelamento(execucao, retorno);
      execucao.Concluir(kRetorno, fmt::format("NFSe Nº {} Cancelamento retornado,", numero));
    }
  }
  execucao.Registrar({execucao.resumo});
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
      execucao.Concluir(kRetorno, fmt::format("Consulta RPS Nº {} retornado,", numero));
    }
  }
  execucao.Registrar({execucao.resumo});
}

}  // namespace nfse
