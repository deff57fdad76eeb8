// The host's database: every SQL statement of the library, each with its values bound. examples/host.sql shows the
// tables and procedures.
//
// One transaction serves all statements, and only those operations commit that say so. Failures throw
// platform::db::Error.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/connection.h"

namespace nfse {

class Dialogos;
struct TamanhosDaNota;

struct TPrestador {
  std::string Cnpj;
  std::string RazaoSocial;
  std::string Endereco;
};

// Whether a run has generated, signed and sent the batch, and received its notes.
using Fases = std::array<bool, 4>;

struct NotaAGravar {
  Fases fases{};
  std::string numero;
  std::string codigo_verificacao;
  std::string xml;
  platform::DateTime emissao;
  std::optional<platform::DateTime> cancelamento;
  std::string chave_cancelamento;
  // Leaves the row's two cancellation columns as they are.
  bool manter_cancelamento = false;
  // The note says that it is cancelled, but not when: a date that the row already holds stays with its key, and
  // `cancelamento` is the date of the day.
  bool cancelamento_sem_data = false;
};

struct IdentidadeDaNota {
  std::string numero;  // Empty: no note.
  std::string codigo_verificacao;
};

struct NotaGravada {
  int64_t lote = 0;
  std::string numero;
  std::string numero_rps;  // Empty when connection.ini does not name its column.
  std::string xml;
};

struct LinhaDoLote {
  int64_t id = 0;
  std::string numero_rps;
  std::string protocolo;
  std::string numero_nfse;
};

struct Logotipo {
  std::string extensao;  // Empty: the company has no logo.
  std::string conteudo;
};

struct LogUsuario {
  int usuario = 0;
  std::string tela;  // Stored up to its first " - ".
  std::string formulario;
  int registro = 0;
};

// A column as the database describes it.
struct ColunaDoBanco {
  int64_t tipo = 0;               // Firebird's code, in RDB$FIELDS.
  std::optional<size_t> tamanho;  // Of a CHAR or VARCHAR, in characters.
  int64_t precisao = 0;
  int64_t escala = 0;
  // The single-byte character set in which the library writes a text column; empty when it takes any character.
  std::string conjunto;
};

class BancoDoHost {
 public:
  // Opens the database of connection.ini; a failure is also shown to the user. When the file names none, nothing is
  // opened and the first statement fails.
  void ConectarBanco(Dialogos& dialogos);
  // Throws, naming each one with the statement that mends it, unless every column of NFSE_RPS that the library writes
  // exists and takes the longest value that the provider's services may give there. What no schema bounds, as the
  // reason of a cancellation, is left to the database to refuse when it is stored.
  void ConferirColunasGravadas(const TamanhosDaNota& tamanhos);
  // Rolls back what was not committed.
  void DesconectarBanco() {
    conexao_.reset();
    colunas_.clear();
  }
  void Commit() { Conexao().Commit(); }
  // Throws nothing: a transaction that cannot be rolled back has gone with its connection.
  void Rollback();

  bool ExisteRps(int64_t id);
  // The batch of an RPS; none without such a row, or when the row names no batch.
  std::optional<int64_t> LerNumeroLote(int64_t id);
  std::string LerProtocolo(int64_t id);
  std::optional<NotaGravada> LerNota(int64_t id);
  IdentidadeDaNota LerIdentidadeDaNota(int64_t id);
  TPrestador LerDadosPrestador(int64_t id);
  Logotipo LerLogotipo();
  platform::DateTime LerDataServidor();

  // Whether connection.ini names the RPS-number column, which the next two need.
  bool ConheceNumeroRps() const { return !coluna_numero_rps_.empty(); }
  std::vector<LinhaDoLote> LerLinhasDoLote(int64_t lote);
  std::vector<int64_t> ProcurarRps(const std::string& numero_rps);
  // The rows whose note's number holds the text, with each note's number; of the rows of another issuer than row
  // `id_rps`, none, since each issuer numbers its notes. An issuer that a row does not name is any.
  std::vector<std::pair<int64_t, std::string>> ProcurarNotas(const std::string& trecho, int64_t id_rps);

  // These keep other connections from changing the rows until the next commit, and throw when one already has.
  void ReservarRps(int64_t id);
  void ReservarLote(int64_t lote);

  // These return false when there is no such row.
  [[nodiscard]] bool GravarProtocolo(int64_t id, const std::string& protocolo);
  [[nodiscard]] bool GravarRetornoNFSe(int64_t id, const NotaAGravar& nota);
  // Without a date, the server's.
  [[nodiscard]] bool GravarCancelamento(int64_t id, const std::optional<platform::DateTime>& data,
                                        const std::string& chave);

  // Journals the text, unless it is blank. Each value is cut to its column's length, and a row that loses a part of a
  // value is written whole to the error log.
  void GravarLogUsuario(const LogUsuario& origem, const std::string& texto);
  // The same in a transaction of its own, committed at once: what the open transaction holds or locks stays so.
  void AnunciarLogUsuario(const LogUsuario& origem, const std::string& texto);
  // Journals the texts, and commits; or, `a_parte`, each in a transaction of its own. When the journal cannot take
  // them, the open transaction is rolled back, and `registrar` writes why and then each text to the error log. Returns
  // why, or empty.
  std::string GravarLogUsuarioOuLogDeErro(const LogUsuario& origem, const std::vector<std::string>& textos,
                                          bool a_parte, void (*registrar)(std::string_view));

  // Why the column's character set cannot hold the text as it is: a character that it lacks. Empty when it can, or
  // when the column is not known.
  std::string CaractereQueFalta(const std::string& tabela, const std::string& coluna, const std::string& texto);
  // The same, or that the text is longer than the column.
  std::string ValorQueNaoCabe(const std::string& tabela, const std::string& coluna, const std::string& texto);

  // The stored parameters. Both commit; on a failure they roll back and give none, or false.
  std::optional<std::string> LerParametro(const std::string& nome);
  bool GravarParametro(const std::string& nome, const std::string& valor);

 private:
  platform::db::Connection& Conexao();
  void InserirLogUsuario(const LogUsuario& origem, const std::string& texto, bool a_parte);
  std::optional<platform::db::Row> PrimeiraLinha(std::string_view sql, const platform::db::Parameters& valores = {});
  // The procedure's output rows, committed; none after a failure.
  std::optional<std::vector<platform::db::Row>> ExecutarProcedure(std::string_view sql, const std::string& nome,
                                                                  const std::string& valor = "");

  using Colunas = std::map<std::string, ColunaDoBanco, platform::LessIgnoreCase>;
  // The columns of a table, read once for each connection. Throws when they cannot be read.
  const Colunas& LerColunas(const std::string& tabela);
  // The same, or none when they cannot be read: each value then goes as it is, and the database says what it refuses.
  const Colunas& ColunasConhecidas(const std::string& tabela);

  std::optional<platform::db::Connection> conexao_;
  std::string coluna_numero_rps_;
  std::map<std::string, Colunas, platform::LessIgnoreCase> colunas_;
};

}  // namespace nfse
