/*
 * Reads and writes the host's Firebird tables for the library: the notes in NFSE_RPS, the user
 * journal in USUARIO_LOG, and the parameters kept by stored procedures. ConectarBanco comes first,
 * since every statement goes through Conexao(), which throws while there is no connection. The
 * methods that lock or update notes leave the transaction open for their caller to settle, whereas
 * ExecutarProcedure and, unless told to write apart, GravarLogUsuarioOuLogDeErro commit or roll
 * back themselves. What the system tables say of a table's columns is kept in colunas_, and serves
 * both the check before sending and the fitting of journal texts.
 */
#include "app/execucao/BancoDoHost.h"

#include <fmt/core.h>

#include <algorithm>

#include "Base/zunNFSeException.h"
#include "Componente/Comandos/zunCollection.h"
#include "app/execucao/Textos.h"
#include "app/execucao/Vista.h"
#include "platform/files/ini_file.h"
#include "platform/text/charset.h"

namespace nfse {
namespace {

namespace db = platform::db;

constexpr int64_t kModuloNFSe = 13;

// Takes a letter followed by letters, digits, "_" or "$": "NUMERO_RPS" passes, "1RPS" and "A B" do
// not. The name must not be empty, since front() reads its first character; ConectarBanco tests
// that beforehand.
bool IdentificadorSimples(std::string_view nome) {
  const auto letra = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return letra(nome.front()) &&
         std::ranges::all_of(nome, [&](char c) { return letra(c) || (c >= '0' && c <= '9') || c == '_' || c == '$'; });
}

// An absent date is bound as NULL, which is what lets the COALESCE in GravarCancelamento fall back
// to the server's date.
db::Value OuNulo(const std::optional<platform::DateTime>& data) { return data ? db::Value(*data) : db::Null(); }
db::Value OuNulo(const std::string& texto) { return texto.empty() ? db::Null() : db::Value(texto); }
db::Value UmOuZero(bool valor) { return int64_t{valor}; }

// What a column of NFSE_RPS must be to take every value that the library writes to it.
enum class Tipo { kInteiro, kData, kTexto, kBlob };

struct ColunaGravada {
  std::string_view nome;
  Tipo tipo;
  // Of a VARCHAR or CHAR: the longest value that the provider's services may give; 0 for any.
  int32_t tamanho = 0;
  // Whether a whole number of as many digits takes it too, as the note's number, which the schemas give as digits.
  bool ou_inteiro = false;
};

// These are the columns set by GravarProtocolo, GravarRetornoNFSe and GravarCancelamento. One
// added to those statements must be added here too, or its absence from the host's table would
// show only after the note was sent.
std::vector<ColunaGravada> ColunasGravadas(const TamanhosDaNota& tamanhos) {
  // The reason of a cancellation is the service's own text, which 255 characters take in practice.
  constexpr int32_t kChaveDeCancelamento = 255;
  return {{"RET_PROTOCOLO_ASSINCRONO", Tipo::kTexto, tamanhos.protocolo},
          {"RET_FASE1_XML_GERADO", Tipo::kInteiro},
          {"RET_FASE2_XML_ASSINADO", Tipo::kInteiro},
          {"RET_FASE3_XML_ENVIADO", Tipo::kInteiro},
          {"RET_FASE4_RETORNO_NFSE", Tipo::kInteiro},
          {"RET_NFSE_NUMERO", Tipo::kTexto, tamanhos.numero, true},
          {"RET_NFSE_CODIGO_VERI", Tipo::kTexto, tamanhos.codigo_verificacao},
          {"RET_NFSE_DATA_EMISSAO", Tipo::kData},
          {"RET_NFSE_XML", Tipo::kBlob},
          {"RET_NFSE_DATA_CANCELAMENTO", Tipo::kData},
          {"RET_NFSE_CHAVE_CANCELAMENTO", Tipo::kTexto, kChaveDeCancelamento}};
}

// Firebird's codes of the column types, in RDB$FIELDS, and of the single-byte character sets, in RDB$CHARACTER_SETS.
constexpr int64_t kSmallint = 7, kInteger = 8, kBigint = 16, kDate = 12, kTimestamp = 35, kTimestampTz = 29, kChar = 14,
                  kVarchar = 37, kBlob = 261;
constexpr int64_t kSemConjunto = 0, kIso8859_1 = 21, kWin1252 = 53;

// What the library writes a text column in: NONE takes the bytes of Windows-1252. Empty for any other, which takes
// every character, or whose conversion the database refuses.
std::string ConjuntoDeUmByte(int64_t conjunto) {
  if (conjunto == kIso8859_1) return "ISO-8859-1";
  if (conjunto == kSemConjunto || conjunto == kWin1252) return "Windows-1252";
  return "";
}

// The statement that adds the column, or gives a text column the length that it needs.
std::string Correcao(const ColunaGravada& coluna, bool existe) {
  // A text column without a limit becomes a BLOB. With a length of 50, an existing column gives
  // "ALTER TABLE NFSE_RPS ALTER ... TYPE VARCHAR(50)", and a missing one "ALTER TABLE NFSE_RPS ADD
  // ... VARCHAR(50)".
  const std::string tipo = coluna.tipo == Tipo::kInteiro ? "SMALLINT"
                           : coluna.tipo == Tipo::kData  ? "DATE"
                           : coluna.tipo == Tipo::kBlob || coluna.tamanho == 0
                               ? "BLOB SUB_TYPE TEXT"
                               : fmt::format("VARCHAR({})", coluna.tamanho);
  return existe ? fmt::format("ALTER TABLE NFSE_RPS ALTER {} TYPE {}", coluna.nome, tipo)
                : fmt::format("ALTER TABLE NFSE_RPS ADD {} {}", coluna.nome, tipo);
}

// Empty when the column takes what the library writes.
std::string Inadequacao(const ColunaGravada& coluna, const ColunaDoBanco* tipo) {
  if (!tipo) return fmt::format("{} não existe: {}", coluna.nome, Correcao(coluna, false));
  // Firebird keeps NUMERIC and DECIMAL under the integer codes, so the code alone does not tell a
  // whole number. For a number of 15 digits, a plain BIGINT (precision 0) and a NUMERIC(15,0)
  // pass; a NUMERIC(10,0) is too short, and a NUMERIC(15,2) has a scale other than 0.
  const int64_t codigo = tipo->tipo;
  // A BIGINT, or a NUMERIC or DECIMAL of enough digits and no decimals; the others would change the number.
  const bool inteiro =
      codigo == kBigint && tipo->escala == 0 && (tipo->precisao == 0 || tipo->precisao >= coluna.tamanho);
  switch (coluna.tipo) {
    case Tipo::kInteiro:
      if (codigo == kSmallint || codigo == kInteger || codigo == kBigint) return "";
      return fmt::format("{} deve ser SMALLINT, INTEGER ou BIGINT", coluna.nome);
    case Tipo::kData:
      if (codigo == kDate || codigo == kTimestamp || codigo == kTimestampTz) return "";
      return fmt::format("{} deve ser DATE ou TIMESTAMP", coluna.nome);
    case Tipo::kBlob:
      if (codigo == kBlob) return "";
      return fmt::format("{} deve ser BLOB", coluna.nome);
    case Tipo::kTexto:
      // tamanho is set for CHAR and VARCHAR alone. A VARCHAR(10) that needs 15 thus gets the
      // message with both lengths and the ALTER statement, while a column of another type falls to
      // the last message, which names the types that would do.
      if (codigo == kBlob || (tipo->tamanho && *tipo->tamanho >= static_cast<size_t>(coluna.tamanho)) ||
          (coluna.ou_inteiro && inteiro)) {
        return "";
      }
      if (tipo->tamanho) {
        return fmt::format("{} tem {} caracteres e precisa de {}: {}", coluna.nome, *tipo->tamanho, coluna.tamanho,
                           Correcao(coluna, true));
      }
      return fmt::format("{} deve ser VARCHAR{}{} ou BLOB", coluna.nome,
                         coluna.tamanho ? fmt::format("({})", coluna.tamanho) : "",
                         coluna.ou_inteiro ? ", BIGINT" : "");
  }
  return "";
}

}  // namespace

// An empty DATABASENAME is no error here: the method returns without opening anything, and a later
// call that needs a connection fails in Conexao().
void BancoDoHost::ConectarBanco(Dialogos& dialogos) {
  const platform::IniFile ini("connection.ini");
  const std::string banco = ini.ReadString("CONNECTION", "DATABASENAME");
  if (banco.empty()) return;

  // A column's name cannot be bound, so it is the one outside text that enters a statement.
  const std::string coluna = ini.ReadString("CONNECTION", "COLUNA_NUMERO_RPS");
  if (!coluna.empty() && !IdentificadorSimples(coluna)) {
    throw db::Error("COLUNA_NUMERO_RPS, em connection.ini, deve ser apenas o nome de uma coluna.");
  }
  // Firebird stores a name created without quotes in upper case and compares a quoted one exactly,
  // so "numero_rps" must become "NUMERO_RPS" to be found.
  coluna_numero_rps_ = coluna.empty() ? "" : '"' + platform::ToUpper(coluna) + '"';

  // The columns read so far may belong to another database.
  colunas_.clear();
  try {
    conexao_.emplace(db::Login{banco, "SYSDBA", ini.ReadString("CONNECTION", "PASSWORD")});
  } catch (const db::Error&) {
    // The user sees a short message, and the original error still goes up, so that the caller does
    // not carry on without a database.
    dialogos.MostrarErro("Erro Banco de Dados", "Atenção!\nNão foi possível conectar ao banco de dados.");
    throw;
  }
  // A misspelt name must show now, not once the notes are issued.
  if (ConheceNumeroRps()) Conexao().Query(fmt::format("SELECT FIRST 0 {} FROM NFSE_RPS", coluna_numero_rps_));
}

// Gathers every unfit column before it throws, so that one message lists all that must be changed.
// It uses LerColunas and not ColunasConhecidas, because a failure to read the columns must stop
// the sending as well. A missing table shows as all of its columns missing.
void BancoDoHost::ConferirColunasGravadas(const TamanhosDaNota& tamanhos) {
  const Colunas& colunas = LerColunas("NFSE_RPS");
  std::vector<std::string> faltas;
  for (const ColunaGravada& coluna : ColunasGravadas(tamanhos)) {
    const auto tipo = colunas.find(std::string(coluna.nome));
    if (std::string falta = Inadequacao(coluna, tipo == colunas.end() ? nullptr : &tipo->second); !falta.empty()) {
      faltas.push_back(std::move(falta));
    }
  }
  if (faltas.empty()) return;
  throw db::Error(fmt::format("Nada foi enviado: a tabela NFSE_RPS não pode guardar o que a prefeitura devolve ({}).",
                              platform::Join(faltas, "; ")));
}

// A rollback that fails drops the connection instead of throwing, so the method can be called
// inside a catch block, as ExecutarProcedure does, without a second error taking the place of the
// first.
void BancoDoHost::Rollback() {
  try {
    Conexao().Rollback();
  } catch (const db::Error&) {
    DesconectarBanco();
  }
}

db::Connection& BancoDoHost::Conexao() {
  if (!conexao_) throw db::Error("Não há conexão com o banco de dados (DATABASENAME, em connection.ini).");
  return *conexao_;
}

// Nothing means that no row matched. A row whose columns are NULL is still a row, so callers that
// care, such as LerNumeroLote, test IsNull as well.
std::optional<db::Row> BancoDoHost::PrimeiraLinha(std::string_view sql, const db::Parameters& valores) {
  auto linhas = Conexao().Query(sql, valores);
  return linhas.empty() ? std::nullopt : std::optional(std::move(linhas.front()));
}

bool BancoDoHost::ExisteRps(int64_t id) {
  return PrimeiraLinha("SELECT ID FROM NFSE_RPS WHERE ID = :ID", {{"ID", id}}).has_value();
}

std::optional<int64_t> BancoDoHost::LerNumeroLote(int64_t id) {
  const auto linha = PrimeiraLinha("SELECT LOT_NUMEROLOTE FROM NFSE_RPS WHERE ID = :ID", {{"ID", id}});
  // A missing note and a note without a batch give the same answer; ExisteRps tells them apart.
  if (!linha || linha->IsNull("LOT_NUMEROLOTE")) return std::nullopt;
  return linha->Int("LOT_NUMEROLOTE");
}

std::string BancoDoHost::LerProtocolo(int64_t id) {
  const auto linha = PrimeiraLinha("SELECT RET_PROTOCOLO_ASSINCRONO FROM NFSE_RPS WHERE ID = :ID", {{"ID", id}});
  return linha ? linha->Text("RET_PROTOCOLO_ASSINCRONO") : "";
}

std::optional<NotaGravada> BancoDoHost::LerNota(int64_t id) {
  // Without a configured column, a constant NULL takes its place under the alias RPS, so the row
  // has the same columns either way and the code below needs no second case.
  const auto sql =
      fmt::format("SELECT LOT_NUMEROLOTE, RET_NFSE_NUMERO, {} AS RPS, RET_NFSE_XML FROM NFSE_RPS WHERE ID = :ID",
                  ConheceNumeroRps() ? coluna_numero_rps_ : "NULL");
  const auto linha = PrimeiraLinha(sql, {{"ID", id}});
  if (!linha) return std::nullopt;
  return NotaGravada{linha->Int("LOT_NUMEROLOTE"), linha->Text("RET_NFSE_NUMERO"), linha->Text("RPS"),
                     linha->Text("RET_NFSE_XML")};
}

IdentidadeDaNota BancoDoHost::LerIdentidadeDaNota(int64_t id) {
  const auto linha =
      PrimeiraLinha("SELECT RET_NFSE_NUMERO, RET_NFSE_CODIGO_VERI FROM NFSE_RPS WHERE ID = :ID", {{"ID", id}});
  if (!linha) return {};
  // In a CHAR column the number is padded with blanks, which would spoil a comparison.
  return {platform::Trim(linha->Text("RET_NFSE_NUMERO")), linha->Text("RET_NFSE_CODIGO_VERI")};
}

TPrestador BancoDoHost::LerDadosPrestador(int64_t id) {
  // The outer join returns the note's row even when CLIENTE lacks the provider, so an empty result
  // here means that the note itself is missing. The address comes out as "Rua A, 10 Sala 2,
  // Centro, CEP:01000000".
  const auto linha = PrimeiraLinha(R"(
      SELECT FIRST 1 C.CNPJ_CPF, C.NOME, C.ENDERECO, C.NUMERO, C.COMPLEMENTO, C.BAIRRO, C.CEP
      FROM NFSE_RPS R LEFT OUTER JOIN CLIENTE C ON C.CNPJ_CPF = R.PRE_CPFCNPJPRESTADOR
      WHERE R.ID = :ID)",
                                   {{"ID", id}});
  if (!linha) return {};
  return {linha->Text("CNPJ_CPF"), linha->Text("NOME"),
          fmt::format("{}, {} {}, {}, CEP:{}", linha->Text("ENDERECO"), linha->Text("NUMERO"),
                      linha->Text("COMPLEMENTO"), linha->Text("BAIRRO"), linha->Text("CEP"))};
}

Logotipo BancoDoHost::LerLogotipo() {
  const auto linha = PrimeiraLinha("SELECT BINARIO_EXT, BINARIO FROM DADOS_EMPRESA WHERE ID = 1000");
  return linha ? Logotipo{linha->Text("BINARIO_EXT"), linha->Raw("BINARIO")} : Logotipo{};
}

platform::DateTime BancoDoHost::LerDataServidor() {
  // CURRENT_DATE is not known to a database of dialect 1, where DATE is a timestamp.
  const auto linhas = Conexao().Query("SELECT CAST('TODAY' AS DATE) AS DATA_SERVIDOR FROM RDB$DATABASE");
  // RDB$DATABASE has exactly one row, so at(0) finds it. The local clock serves only when the
  // server's text cannot be read as a date.
  return LerData(linhas.at(0).Text("DATA_SERVIDOR")).value_or(platform::DateTime::Now());
}

// Needs COLUNA_NUMERO_RPS to be configured, as ProcurarRps does: unlike LerNota, it puts the name
// into the statement with no NULL to stand in for it.
std::vector<LinhaDoLote> BancoDoHost::LerLinhasDoLote(int64_t lote) {
  const auto sql = fmt::format(
      "SELECT ID, {} AS NUMERO, RET_PROTOCOLO_ASSINCRONO, RET_NFSE_NUMERO FROM NFSE_RPS WHERE LOT_NUMEROLOTE = :LOTE",
      coluna_numero_rps_);
  std::vector<LinhaDoLote> linhas;
  for (const db::Row& linha : Conexao().Query(sql, {{"LOTE", lote}})) {
    linhas.push_back(
        {linha.Int("ID"), linha.Text("NUMERO"), linha.Text("RET_PROTOCOLO_ASSINCRONO"), linha.Text("RET_NFSE_NUMERO")});
  }
  return linhas;
}

std::vector<int64_t> BancoDoHost::ProcurarRps(const std::string& numero_rps) {
  const auto sql = fmt::format("SELECT ID FROM NFSE_RPS WHERE {} = :NUMERO", coluna_numero_rps_);
  std::vector<int64_t> ids;
  for (const db::Row& linha : Conexao().Query(sql, {{"NUMERO", numero_rps}})) ids.push_back(linha.Int("ID"));
  return ids;
}

// CONTAINING matches anywhere in the number, so "12" also finds "312" and "1205"; the caller
// receives each note's number to choose by.
std::vector<std::pair<int64_t, std::string>> BancoDoHost::ProcurarNotas(const std::string& trecho, int64_t id_rps) {
  const auto propria = PrimeiraLinha("SELECT PRE_CPFCNPJPRESTADOR FROM NFSE_RPS WHERE ID = :ID", {{"ID", id_rps}});
  const std::string emitente = propria ? SomenteNumeros(propria->Text("PRE_CPFCNPJPRESTADOR")) : "";
  std::vector<std::pair<int64_t, std::string>> notas;
  for (const db::Row& linha : Conexao().Query(
           "SELECT ID, RET_NFSE_NUMERO, PRE_CPFCNPJPRESTADOR FROM NFSE_RPS WHERE RET_NFSE_NUMERO CONTAINING "
           ":TRECHO",
           {{"TRECHO", trecho}})) {
    const std::string da_linha = SomenteNumeros(linha.Text("PRE_CPFCNPJPRESTADOR"));
    // Issuers are compared by their digits, so "11.222.333/0001-00" equals "11222333000100". A row
    // is dropped only when both issuers are known and differ; an unknown one on either side keeps
    // it.
    if (!emitente.empty() && !da_linha.empty() && da_linha != emitente) continue;
    notas.emplace_back(linha.Int("ID"), platform::Trim(linha.Text("RET_NFSE_NUMERO")));
  }
  return notas;
}

// The SELECT is run for its lock, not its result: the row stays closed to other transactions'
// writes until this one ends, so it must come before the reads that a later write relies on. An ID
// without a row locks nothing, and the caller is not told.
void BancoDoHost::ReservarRps(int64_t id) {
  Conexao().Query("SELECT ID FROM NFSE_RPS WHERE ID = :ID WITH LOCK", {{"ID", id}});
}

void BancoDoHost::ReservarLote(int64_t lote) {
  Conexao().Query("SELECT ID FROM NFSE_RPS WHERE LOT_NUMEROLOTE = :LOTE WITH LOCK", {{"LOTE", lote}});
}

// False means that no note has this ID; a failure of the database throws instead. The same holds
// for the other two methods that update a note, and none of them commits.
bool BancoDoHost::GravarProtocolo(int64_t id, const std::string& protocolo) {
  return Conexao().Execute("UPDATE NFSE_RPS SET RET_PROTOCOLO_ASSINCRONO = :PROTOCOLO WHERE ID = :ID",
                           {{"ID", id}, {"PROTOCOLO", protocolo}}) > 0;
}

bool BancoDoHost::GravarRetornoNFSe(int64_t id, const NotaAGravar& nota) {
  constexpr std::string_view kSql = R"(
      UPDATE NFSE_RPS SET
        RET_FASE1_XML_GERADO = :FASE1, RET_FASE2_XML_ASSINADO = :FASE2,
        RET_FASE3_XML_ENVIADO = :FASE3, RET_FASE4_RETORNO_NFSE = :FASE4,
        RET_NFSE_DATA_EMISSAO = :EMISSAO, RET_NFSE_NUMERO = :NUMERO, RET_NFSE_CODIGO_VERI = :CODIGO,
        RET_NFSE_XML = :XML{}
      WHERE ID = :ID)";
  constexpr std::string_view kCancelamento =
      ", RET_NFSE_DATA_CANCELAMENTO = :CANCELAMENTO, RET_NFSE_CHAVE_CANCELAMENTO = :CHAVE";
  // The key is set before the date that it tests, for a server that reads a SET's columns as already changed.
  constexpr std::string_view kCancelamentoSemData =
      ", RET_NFSE_CHAVE_CANCELAMENTO = CASE WHEN RET_NFSE_DATA_CANCELAMENTO IS NULL THEN :CHAVE "
      "ELSE RET_NFSE_CHAVE_CANCELAMENTO END, "
      "RET_NFSE_DATA_CANCELAMENTO = COALESCE(RET_NFSE_DATA_CANCELAMENTO, :CANCELAMENTO)";
  // The choice fills the {} in kSql. With manter_cancelamento the stored date and key are not
  // touched. With cancelamento_sem_data they change only if no date is stored yet, so an earlier
  // cancellation keeps its own. Otherwise both are overwritten, and a note without a cancellation
  // sets them to NULL. CANCELAMENTO and CHAVE are passed below in all three cases, even when the
  // statement does not name them.
  const auto sql = fmt::format(kSql, nota.manter_cancelamento     ? ""
                                     : nota.cancelamento_sem_data ? kCancelamentoSemData
                                                                  : kCancelamento);
  return Conexao().Execute(sql, {{"ID", id},
                                 {"FASE1", UmOuZero(nota.fases[0])},
                                 {"FASE2", UmOuZero(nota.fases[1])},
                                 {"FASE3", UmOuZero(nota.fases[2])},
                                 {"FASE4", UmOuZero(nota.fases[3])},
                                 {"EMISSAO", nota.emissao},
                                 {"NUMERO", nota.numero},
                                 {"CODIGO", nota.codigo_verificacao},
                                 {"XML", db::Xml{nota.xml}},
                                 {"CANCELAMENTO", OuNulo(nota.cancelamento)},
                                 {"CHAVE", OuNulo(nota.chave_cancelamento)}}) > 0;
}

// Without a date from the service, the cancellation takes the server's current date, not this
// machine's.
bool BancoDoHost::GravarCancelamento(int64_t id, const std::optional<platform::DateTime>& data,
                                     const std::string& chave) {
  constexpr std::string_view kSql = R"(
      UPDATE NFSE_RPS SET
        RET_NFSE_DATA_CANCELAMENTO = COALESCE(:DATA, CAST('TODAY' AS DATE)), RET_NFSE_CHAVE_CANCELAMENTO = :CHAVE
      WHERE ID = :ID)";
  return Conexao().Execute(kSql, {{"ID", id}, {"DATA", OuNulo(data)}, {"CHAVE", chave}}) > 0;
}

// The row is part of the current transaction and is lost if that is rolled back;
// AnunciarLogUsuario writes its row apart from it.
void BancoDoHost::GravarLogUsuario(const LogUsuario& origem, const std::string& texto) {
  InserirLogUsuario(origem, texto, false);
}

void BancoDoHost::AnunciarLogUsuario(const LogUsuario& origem, const std::string& texto) {
  InserirLogUsuario(origem, texto, true);
}

// Writes all the texts to the journal or, when the database refuses one, sends the reason and
// every text to `registrar` and returns the reason as a warning; empty means success. Unless
// a_parte is set, it also ends the transaction: Commit keeps whatever the caller had pending, and
// Rollback discards it along with the texts already inserted. That is why the whole list is
// registered and not just the rest. With a_parte, the caller's transaction is neither committed
// nor rolled back.
std::string BancoDoHost::GravarLogUsuarioOuLogDeErro(const LogUsuario& origem, const std::vector<std::string>& textos,
                                                     bool a_parte, void (*registrar)(std::string_view)) {
  try {
    for (const std::string& texto : textos) InserirLogUsuario(origem, texto, a_parte);
    if (!a_parte) Commit();
    return "";
  } catch (const db::Error& falha) {
    if (!a_parte) Rollback();
    std::string aviso = fmt::format("Não foi possível gravar em USUARIO_LOG: {}", falha.what());
    registrar(aviso);
    for (const std::string& texto : textos) registrar(texto);
    return aviso;
  }
}

void BancoDoHost::InserirLogUsuario(const LogUsuario& origem, const std::string& texto, bool a_parte) {
  constexpr std::string_view kSql = R"(
      INSERT INTO USUARIO_LOG (USUARIOID, MODULOID, TABLEID, FORMNAME, TELA, LOG)
      VALUES (:USUARIOID, :MODULOID, :TABLEID, :FORMNAME, :TELA, :LOG))";
  // A blank text leaves no row and is no error.
  if (platform::IsBlank(texto)) return;
  // Keeps the part of the title before the first " - ": "Notas - Filial" gives "Notas". Without a
  // separator, find returns npos and the whole title stays.
  const std::string tela = origem.tela.substr(0, origem.tela.find(" - "));

  // A host may give the columns other lengths and character sets than ours; a value cut to fit ends in an ellipsis,
  // and a character that the column lacks becomes "?". The error log takes a row that the journal does not hold as it
  // is.
  const auto& colunas = ColunasConhecidas("USUARIO_LOG");
  bool cortado = false;
  const auto caber = [&](const char* nome, const std::string& valor) {
    const auto coluna = colunas.find(nome);
    // When the columns could not be read, the value goes as it is and the INSERT itself decides.
    if (coluna == colunas.end()) return valor;
    // A character that the column lacks does not change the value here; it only marks the row for
    // the error log.
    if (!CaractereQueFalta("USUARIO_LOG", nome, valor).empty()) cortado = true;
    const std::optional<size_t> tamanho = coluna->second.tamanho;
    if (!tamanho || platform::Length(valor) <= *tamanho) return valor;
    cortado = true;
    const std::string reticencias = platform::FindCharacterNotIn("…", coluna->second.conjunto) ? "..." : "…";
    const size_t marca = platform::Length(reticencias);
    // The mark counts towards the length. In a column of 10, a text of 25 keeps 9 characters and
    // "…", or 7 and "..." where the character set lacks the single sign. A column shorter than the
    // mark gets the bare beginning, since the subtraction would wrap below zero.
    return *tamanho < marca ? platform::Left(valor, *tamanho) : platform::Left(valor, *tamanho - marca) + reticencias;
  };
  const db::Parameters valores{{"USUARIOID", int64_t{origem.usuario}},
                               {"MODULOID", kModuloNFSe},
                               {"TABLEID", origem.registro > 0 ? db::Value(int64_t{origem.registro}) : db::Null()},
                               {"FORMNAME", caber("FORMNAME", origem.formulario)},
                               {"TELA", caber("TELA", tela)},
                               {"LOG", caber("LOG", texto)}};
  // The test must follow the building of `valores`, because the calls to caber set the flag.
  // Registering before the INSERT keeps the full text even if that fails.
  if (cortado) {
    EzunNFSeException::Registrar(
        fmt::format("USUARIO_LOG não comporta a linha como ela é. FORMNAME: {}; TELA: {}; LOG: {}", origem.formulario,
                    tela, texto));
  }
  a_parte ? Conexao().ExecuteApart(kSql, valores) : Conexao().Execute(kSql, valores);
}

// Nothing is returned when the call fails, gives no row or has no output VALOR, so the caller
// cannot tell a missing procedure from a missing parameter. Like GravarParametro, it ends the
// current transaction through ExecutarProcedure.
std::optional<std::string> BancoDoHost::LerParametro(const std::string& nome) {
  try {
    const auto saida =
        ExecutarProcedure("EXECUTE PROCEDURE GETPARAMS(:VAZIO, :VAZIO, :VAZIO, :NOME, :ZERO, :ZERO)", nome);
    if (saida && !saida->empty()) return saida->front().Text("VALOR");
  } catch (const db::Error&) {
    // The procedure has no output of that name.
  }
  return std::nullopt;
}

bool BancoDoHost::GravarParametro(const std::string& nome, const std::string& valor) {
  return ExecutarProcedure("EXECUTE PROCEDURE SETPARAMS(:VAZIO, :VAZIO, :VAZIO, :NOME, :ZERO, :ZERO, :VALOR)", nome,
                           valor)
      .has_value();
}

// Commits after success and rolls back after failure, so it also settles whatever the caller had
// pending; call it only when nothing is. Errors of the database become an empty optional, whereas
// a call that ran without output gives an empty list. VALOR is passed to both procedures, though
// only the statement of SETPARAMS names it.
std::optional<std::vector<db::Row>> BancoDoHost::ExecutarProcedure(std::string_view sql, const std::string& nome,
                                                                   const std::string& valor) {
  try {
    auto saida =
        Conexao().Query(sql, {{"VAZIO", ""}, {"NOME", platform::ToUpper(nome)}, {"ZERO", "0"}, {"VALOR", valor}});
    Commit();
    return saida;
  } catch (const db::Error&) {
    Rollback();
    return std::nullopt;
  }
}

const BancoDoHost::Colunas& BancoDoHost::LerColunas(const std::string& tabela) {
  // The type, length and character set of a column lie in RDB$FIELDS, under the domain that
  // RDB$FIELD_SOURCE names. A column without a character set gives -1, because 0 is already the
  // set NONE. A table that does not exist yields no rows and thus an empty map, not an error.
  constexpr std::string_view kSql = R"(
      SELECT TRIM(R.RDB$FIELD_NAME) AS NOME, F.RDB$FIELD_TYPE AS TIPO, COALESCE(F.RDB$FIELD_SUB_TYPE, 0) AS SUBTIPO,
        COALESCE(F.RDB$CHARACTER_SET_ID, -1) AS CONJUNTO,
        COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) AS TAMANHO,
        COALESCE(F.RDB$FIELD_PRECISION, 0) AS PRECISAO, COALESCE(F.RDB$FIELD_SCALE, 0) AS ESCALA
      FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE
      WHERE R.RDB$RELATION_NAME = :TABELA)";
  constexpr int64_t kTextoLongo = 1;
  // Each table is read once for a connection; a column altered meanwhile is seen only after
  // ConectarBanco has cleared the map.
  if (const auto lidas = colunas_.find(tabela); lidas != colunas_.end()) return lidas->second;
  Colunas colunas;
  for (const db::Row& linha : Conexao().Query(kSql, {{"TABELA", platform::ToUpper(tabela)}})) {
    const int64_t tipo = linha.Int("TIPO");
    const bool curto = tipo == kChar || tipo == kVarchar;
    // Only text has a character set to check: CHAR, VARCHAR and a BLOB of subtype 1. A long text
    // has a set but no length, so it is checked for characters and never cut.
    const bool texto = curto || (tipo == kBlob && linha.Int("SUBTIPO") == kTextoLongo);
    colunas[linha.Text("NOME")] = {
        .tipo = tipo,
        .tamanho = curto ? std::optional(static_cast<size_t>(linha.Int("TAMANHO"))) : std::nullopt,
        .precisao = linha.Int("PRECISAO"),
        .escala = linha.Int("ESCALA"),
        .conjunto = texto ? ConjuntoDeUmByte(linha.Int("CONJUNTO")) : ""};
  }
  return colunas_[tabela] = std::move(colunas);
}

// For callers that can do without the answer, such as the journal: a failed read gives an empty
// map instead of an error. The failure is not remembered, so the next call tries again. The map is
// static because a reference to it is returned.
const BancoDoHost::Colunas& BancoDoHost::ColunasConhecidas(const std::string& tabela) {
  static const Colunas kNenhuma;
  try {
    return LerColunas(tabela);
  } catch (const db::Error&) {
    return kNenhuma;
  }
}

// Empty means no objection, which covers an unknown column and unreadable columns as well as a
// text that fits.
std::string BancoDoHost::CaractereQueFalta(const std::string& tabela, const std::string& coluna,
                                           const std::string& texto) {
  const auto& colunas = ColunasConhecidas(tabela);
  const auto achada = colunas.find(coluna);
  if (achada == colunas.end()) return "";
  const std::optional<char32_t> falta = platform::FindCharacterNotIn(texto, achada->second.conjunto);
  if (!falta) return "";
  // The journal may lack the character too, so its code names it.
  return fmt::format("o conjunto de caracteres de {} não tem o caractere U+{:04X} de \"{}\"", coluna,
                     static_cast<uint32_t>(*falta), texto);
}

// Characters are checked before the length, and only the first objection is returned. For a column
// of 5 and the text "ABCDEFG", the message gives 5 and 7. A column that is unknown or has no
// length accepts any length.
std::string BancoDoHost::ValorQueNaoCabe(const std::string& tabela, const std::string& coluna,
                                         const std::string& texto) {
  if (std::string falta = CaractereQueFalta(tabela, coluna, texto); !falta.empty()) return falta;
  const auto& colunas = ColunasConhecidas(tabela);
  const auto achada = colunas.find(coluna);
  if (achada == colunas.end() || !achada->second.tamanho) return "";
  const size_t tamanho = platform::Length(texto);
  if (tamanho <= *achada->second.tamanho) return "";
  return fmt::format("{} tem {} caracteres, e \"{}\" tem {}", coluna, *achada->second.tamanho, texto, tamanho);
}

}  // namespace nfse
