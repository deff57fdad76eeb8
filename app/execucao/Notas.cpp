/*
 * Takes the notes of an answer, decides which row of NFSE_RPS belongs to each, writes them and
 * journals whatever did not go as planned. Gravar() drives the work: it sets aside notes of other
 * issuers, has EscolherLinhas() pair the rest with rows, and passes each pair to
 * GravarRetornoNFSe(). Warnings gather in avisos_ on the way and are reported after the commit,
 * followed by those for rows that still hold no note. The issuer's notes stay in do_emitente_ for
 * printing, whether or not they were stored.
 */
#include "app/execucao/Notas.h"

#include <fmt/core.h>

#include <map>

#include "Base/zunNFSeException.h"
#include "Base/zunNFSeUtils.h"
#include "Componente/Comandos/zunCollectionItem.h"
#include "app/execucao/CamposDeImpressao.h"
#include "app/execucao/Textos.h"

namespace nfse {
namespace {

constexpr std::string_view kRemetenteDasRespostas = "RemetenteDasRespostas";

std::string NaoGravada(const TRetornoNFSe& nota, std::string_view causa) {
  return fmt::format("NFSe Nº {} (código de verificação {}, RPS Nº {}) não gravada: {}",
                     platform::Trim(nota.NumeroNfse), nota.CodigoVerificacao, nota.NumeroRps, causa);
}

}  // namespace

// Compares digits alone when there are some, and the trimmed text otherwise: "000123" and "123-A"
// both become "123" and match, while a text without digits must be equal as it stands. Two empty
// numbers also match.
bool MesmaNota(std::string_view uma, std::string_view outra) {
  const auto forma = [](std::string_view numero) {
    const std::string digitos = SomenteNumeros(numero);
    return digitos.empty() ? platform::Trim(numero) : SemZerosAEsquerda(digitos);
  };
  return forma(uma) == forma(outra);
}

std::string ListarNota(const TRetornoNFSe& nota) {
  return fmt::format(
      "Status: SUCESSO\nCNPJ: {}\nInscricao Municipal: {}\nSerie do RPS: {}\nNúmero do RPS: {}\nNúmero da NFS-e: {}\n"
      "Data de Emissão: {}\nCódigo de Verificação: {}\nSituação: {}\nData De Cancelamento: {}\n"
      "Chave de Cancelamento: {}\nTipo: {}\nMotivo: {}\nXML: {}\n",
      nota.Cnpj, nota.InscricaoMunicipal, nota.SerieRps, nota.NumeroRps, nota.NumeroNfse, nota.DataEmissao,
      nota.CodigoVerificacao, nota.Situacao, nota.DataCancelamento, nota.ChaveCancelamento, nota.Tipo,
      nota.Motivo.ParaPessoa(), nota.Xml);
}

// OPT_SIMP matters only to XmlDoFabricante(), so it is not read when no maker's marker is set:
// DoFabricante() then matches no note.
GravadorDeNotas::GravadorDeNotas(Execucao& execucao, std::string xml_assinado)
    : execucao_(execucao), xml_assinado_(std::move(xml_assinado)) {
  // Read before any note is written, since a failed reading rolls the transaction back.
  if (!fabricante_.texto.empty()) optante_simples_ = execucao.banco.LerParametro("OPT_SIMP") == "S";
}

bool GravadorDeNotas::Gravar(const std::vector<TRetornoNFSe>& todas, const Fases& fases) {
  do_emitente_.clear();
  std::vector<std::string> de_outro;
  for (const TRetornoNFSe& nota : todas) {
    if (const std::string emitente = DeOutroEmitente(execucao_, nota.Cnpj); !emitente.empty()) {
      de_outro.push_back(NaoGravada(nota, emitente));
    } else {
      do_emitente_.push_back(nota);
    }
  }
  const std::vector<TRetornoNFSe>& notas = do_emitente_;
  // The foreign notes' warnings are kept in de_outro as well, because a failure of the whole write
  // rebuilds avisos_ from them. Outside production the run ends here without touching a row, but
  // do_emitente_ is already filled for printing.
  avisos_ = de_outro;
  if (!execucao_.EmProducao()) {
    execucao_.Relatar(std::vector<Mensagem>(avisos_.begin(), avisos_.end()));
    return de_outro.empty();
  }

  bool recusada = false;
  bool completo = de_outro.empty();
  try {
    const auto linhas = EscolherLinhas(notas);
    for (size_t i = 0; i < notas.size(); ++i) {
      try {
        // linhas runs parallel to notas. A note is done only if it has a row and the write reports
        // success. On a host without the RPS-number column, a send of three notes gives the row to
        // the third; the first two are journaled here without making the result false.
        if (const auto& id = linhas[i]; id && GravarRetornoNFSe(notas[i], *id, fases)) continue;
        avisos_.push_back(NaoGravada(notas[i], "não há em NFSE_RPS uma linha só dela."));
        // A host that names no RPS-number column has one row for a whole batch.
        if (linhas[i] || execucao_.banco.ConheceNumeroRps()) completo = false;
      } catch (const platform::db::Error& falha) {
        // One refused note does not end the loop, so the others are still written and committed.
        // The exception waits until the warnings are journaled.
        recusada = true;
        avisos_.push_back(NaoGravada(notas[i], falha.what()));
      }
    }
    execucao_.banco.Commit();
  } catch (const platform::db::Error& falha) {
    // Choosing the rows or committing failed, so no note of this call may be counted as stored.
    // The warnings gathered so far are dropped, and every note of the issuer is listed with the
    // same cause.
    recusada = true;
    avisos_ = de_outro;
    for (const TRetornoNFSe& nota : notas) avisos_.push_back(NaoGravada(nota, falha.what()));
  }

  execucao_.Relatar(std::vector<Mensagem>(avisos_.begin(), avisos_.end()));
  if (recusada) throw EzunException("Não reenvie o lote: a prefeitura emitiu NFSe que o banco de dados não aceitou.");

  // Read after the commit, so that the numbers just written count.
  const auto sem_nota = LinhasSemNota();
  execucao_.Relatar(std::vector<Mensagem>(sem_nota.begin(), sem_nota.end()));
  return completo && !incompleta_ && sem_nota.empty();
}

// Punctuation is ignored: 12.345.678/0001-90 equals 12345678000190. If either side has no digits
// there is nothing to compare, and the note passes as the host's.
std::string DeOutroEmitente(Execucao& execucao, const std::string& cnpj) {
  const std::string da_nota = SomenteNumeros(cnpj);
  const std::string do_lote = SomenteNumeros(execucao.nfse.CNPJ());
  if (da_nota.empty() || do_lote.empty() || da_nota == do_lote) return "";
  // A provider whose answers name the sender says which one it is, given the Extras of an operation.
  TzunNFSe& nfse = execucao.nfse;
  if (nfse.PossuiComando(kRemetenteDasRespostas)) {
    TzunCollectionItem& remetente = nfse.ObterComando(kRemetenteDasRespostas);
    const Parametros& parametros = execucao.escolhas.parametros;
    // Each operation may carry its own Extras, so a match with the sender named by one of the
    // three is enough.
    for (const std::string* extras : {&parametros.Envio, &parametros.ConsultarLote, &parametros.Cancelamento}) {
      if (SomenteNumeros(remetente.Executar(nfse, {{"Extras", *extras}})) == da_nota) return "";
    }
  }
  return fmt::format("a NFSe é do emitente {}, e não do emitente do lote ({}).", platform::Trim(cnpj),
                     execucao.nfse.CNPJ());
}

// Only a send on a host that records RPS numbers can tell which row was left out; otherwise the
// list is empty. The advice depends on whether the RPS can be consulted, because resending blindly
// could issue a note twice.
std::vector<std::string> GravadorDeNotas::LinhasSemNota() {
  std::vector<std::string> avisos;
  if (execucao_.pedido.modo != Modo::kEnvio || !execucao_.banco.ConheceNumeroRps()) return avisos;
  const char* instrucao = execucao_.ConsultaPorRps()
                              ? "Consulte o RPS Nº {} antes de reenviar o lote"
                              : "Não reenvie o lote: procure o RPS Nº {} no portal da prefeitura";
  for (const LinhaDoLote& linha : execucao_.banco.LerLinhasDoLote(execucao_.numero_lote)) {
    if (!platform::IsBlank(linha.numero_nfse)) continue;
    avisos.push_back(fmt::format(fmt::runtime(instrucao), linha.numero_rps) +
                     ": ficou sem NFSe, embora o lote tenha gerado notas.");
  }
  return avisos;
}

std::vector<std::optional<int64_t>> GravadorDeNotas::EscolherLinhas(const std::vector<TRetornoNFSe>& notas) {
  const Pedido& pedido = execucao_.pedido;
  BancoDoHost& banco = execucao_.banco;
  std::vector<std::optional<int64_t>> linhas(notas.size());
  if (notas.empty()) return linhas;

  // Only the last note of a consultation can get a row. Its RPS number must be missing or equal to
  // the requested one, with "0007" equal to "7", and the search must find exactly one row, since
  // two would leave the choice open.
  if (pedido.modo == Modo::kConsulta) {
    const std::string rps = SemZerosAEsquerda(notas.back().NumeroRps);
    const bool de_outro_rps = !rps.empty() && rps != SemZerosAEsquerda(pedido.NumeroRps);
    if (de_outro_rps || !banco.ConheceNumeroRps()) return linhas;
    if (const auto ids = banco.ProcurarRps(pedido.NumeroRps); ids.size() == 1) linhas.back() = ids.front();
    return linhas;
  }
  if (!banco.ConheceNumeroRps()) {
    linhas.back() = pedido.IdRps;
    return linhas;
  }

  const auto lote = banco.LerLinhasDoLote(execucao_.numero_lote);
  // Some providers do not repeat the RPS number in the note.
  if (lote.size() == 1 && notas.size() == 1 && platform::IsBlank(notas.front().NumeroRps)) return {lote.front().id};

  // Maps each RPS number of the batch to its row. Rows "07" and "7" share the key "7"; the second
  // insertion fails and clears the ID, so neither row is given away. An empty number is cleared
  // likewise.
  std::map<std::string, std::optional<int64_t>> livres;
  for (const LinhaDoLote& linha : lote) {
    const auto [lugar, unica] = livres.emplace(SemZerosAEsquerda(linha.numero_rps), linha.id);
    if (!unica || lugar->first.empty()) lugar->second.reset();
  }
  // The swap takes the ID out of the map and leaves none behind, so a second note with the same
  // RPS number gets no row instead of overwriting the first. An unknown number finds an empty
  // entry.
  for (size_t i = 0; i < notas.size(); ++i) linhas[i].swap(livres[SemZerosAEsquerda(notas[i].NumeroRps)]);
  return linhas;
}

bool GravadorDeNotas::GravarRetornoNFSe(const TRetornoNFSe& nota, int64_t id_rps, const Fases& fases) {
  const bool do_fabricante = DoFabricante(nota.Xml);
  const auto emissao = LerData(nota.DataEmissao);
  NotaAGravar registro{.fases = fases,
                       .numero = do_fabricante ? SomenteNumeros(nota.NumeroNfse) : platform::Trim(nota.NumeroNfse),
                       .codigo_verificacao = nota.CodigoVerificacao,
                       .xml = do_fabricante ? XmlDoFabricante(nota, id_rps) : nota.Xml,
                       .emissao = emissao ? *emissao : execucao_.banco.LerDataServidor(),
                       .chave_cancelamento = nota.ChaveCancelamento};
  // A cancellation text that holds no readable date still marks the note as cancelled, with the
  // day of issue.
  if (!nota.DataCancelamento.empty()) registro.cancelamento = LerData(nota.DataCancelamento).value_or(registro.emissao);
  DeixarDeForaOQueNaoCabe(registro);

  // Must be read before the write replaces it: it tells whether the row already held this note,
  // and names the one that is displaced.
  const IdentidadeDaNota anterior = execucao_.banco.LerIdentidadeDaNota(id_rps);
  const bool a_mesma = MesmaNota(anterior.numero, registro.numero);
  // A note that is read as cancelled is recorded so, as a cancellation that answers without a date is: with the day's.
  if (nota.Situacao == "CANCELADA" && !registro.cancelamento) {
    registro.cancelamento = execucao_.banco.LerDataServidor();
    registro.cancelamento_sem_data = a_mesma;
  }
  // A cancellation is final, and many services leave it out when they repeat the note.
  registro.manter_cancelamento = a_mesma && !registro.cancelamento;
  if (!execucao_.banco.GravarRetornoNFSe(id_rps, registro)) return false;
  if (!a_mesma && !anterior.numero.empty()) {
    avisos_.push_back(fmt::format("NFSe Nº {} (código de verificação {}) cedeu sua linha de NFSE_RPS à NFSe Nº {}.",
                                  anterior.numero, anterior.codigo_verificacao, registro.numero));
  }
  return true;
}

void GravadorDeNotas::DeixarDeForaOQueNaoCabe(NotaAGravar& registro) {
  BancoDoHost& banco = execucao_.banco;
  // Without its number the row would hold no note, so that is refused as a value that is too long is.
  if (const std::string causa = banco.CaractereQueFalta("NFSE_RPS", "RET_NFSE_NUMERO", registro.numero);
      !causa.empty()) {
    throw platform::db::Error(causa);
  }
  // The pairs point into registro, so clearing a value here changes what is written afterwards.
  const std::pair<const char*, std::string*> valores[] = {
      {"RET_NFSE_CODIGO_VERI", &registro.codigo_verificacao},
      {"RET_NFSE_CHAVE_CANCELAMENTO", &registro.chave_cancelamento}};
  // No schema bounds the key, and a provider may give a code longer than its schemas do.
  for (const auto& [coluna, valor] : valores) {
    const std::string causa = banco.ValorQueNaoCabe("NFSE_RPS", coluna, *valor);
    if (causa.empty()) continue;
    avisos_.push_back(fmt::format("Valor não gravado em {}, que fica inteiro em RET_NFSE_XML, da NFSe Nº {}: {}.",
                                  coluna, registro.numero, causa));
    valor->clear();
    // The note is still stored, but Gravar() then returns false.
    incompleta_ = true;
  }
}

// xml_assinado_ is the whole batch, so notes of one batch share that part and differ in the
// appended fields.
std::string GravadorDeNotas::XmlDoFabricante(const TRetornoNFSe& nota, int64_t id_rps) {
  constexpr const char* kSimplesNacional =
      "Esta Nota Fiscal não gerou ISS pois a Nota é de operação: Simples Nacional (Prest. Optante Simples Nacional)";
  const TPrestador prestador = execucao_.banco.LerDadosPrestador(id_rps);
  return (xml_assinado_.empty() ? nota.Xml : xml_assinado_) +
         BlocosDeCampos({{"NumeroNfse", SomenteNumeros(nota.NumeroNfse)},
                         {"CodigoVerificacao", nota.CodigoVerificacao},
                         {"RazaoSocialPrestador", prestador.RazaoSocial},
                         {"CpfCnpjPrestador", prestador.Cnpj},
                         {"IMunPrestador", execucao_.nfse.InscricaoMunicipal()},
                         {"EnderecoPrestador", prestador.Endereco},
                         {"EmailPrestador", ""},
                         {"TipoServico", "Serviços em Geral - Tributados pelo ISS"},
                         {"OutrasInformacoes", optante_simples_ ? kSimplesNacional : ""}});
}

}  // namespace nfse
