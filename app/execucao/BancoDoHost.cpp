#include "app/execucao/BancoDoHost.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>

#include "Base/zunNFSeException.h"
#include "app/execucao/Textos.h"
#include "app/execucao/Vista.h"
#include "platform/files/ini_file.h"
#include "platform/text/charset.h"

namespace nfse {
namespace {

namespace db = platform::db;

constexpr int64_t kModuloNFSe = 13;

bool IdentificadorSimples(std::string_view nome) {
  const auto letra = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return letra(nome.front()) &&
         std::ranges::all_of(nome, [&](char c) { return letra(c) || (c >= '0' && c <= '9') || c == '_' || c == '$'; });
}

db::Value OuNulo(const std::optional<platform::DateTime>& data) { return data ? db::Value(*data) : db::Null(); }
db::Value OuNulo(const std::string& texto) { return texto.empty() ? db::Null() : db::Value(texto); }
db::Value UmOuZero(bool valor) { return int64_t{valor}; }

// What a column of NFSE_RPS must be to take every value that the library writes to it.
enum class Tipo { kInteiro, kData, kTexto, kBlob };

struct ColunaGravada {
  std::string_view nome;
  Tipo tipo;
  // Of a VARCHAR or CHAR: the longest value that a service may give, by the published schemas.
  int32_t tamanho = 0;
  // Whether a whole number of as many digits takes it too, as the note's number, which the schemas give as digits.
  bool ou_inteiro = false;
};

constexpr ColunaGravada kColunasGravadas[] = {{"RET_PROTOCOLO_ASSINCRONO", Tipo::kTexto, 100},
                                              {"RET_FASE1_XML_GERADO", Tipo::kInteiro},
                                              {"RET_FASE2_XML_ASSINADO", Tipo::kInteiro},
                                              {"RET_FASE3_XML_ENVIADO", Tipo::kInteiro},
                                              {"RET_FASE4_RETORNO_NFSE", Tipo::kInteiro},
                                              {"RET_NFSE_NUMERO", Tipo::kTexto, 15, true},
                                              {"RET_NFSE_CODIGO_VERI", Tipo::kTexto, 50},
                                              {"RET_NFSE_DATA_EMISSAO", Tipo::kData},
                                              {"RET_NFSE_XML", Tipo::kBlob},
                                              {"RET_NFSE_DATA_CANCELAMENTO", Tipo::kData},
                                              {"RET_NFSE_CHAVE_CANCELAMENTO", Tipo::kTexto, 255}};

// Firebird's codes of the column types, in RDB$FIELDS.
constexpr int64_t kSmallint = 7, kInteger = 8, kBigint = 16, kDate = 12, kTimestamp = 35, kTimestampTz = 29, kChar = 14,
                  kVarchar = 37, kBlob = 261;

// Empty when the column takes what the library writes.
std::string Inadequacao(const ColunaGravada& coluna, const db::Row* tipo) {
  if (!tipo) return fmt::format("{} não existe", coluna.nome);
  const int64_t codigo = tipo->Int("TIPO");
  const int64_t tamanho = tipo->Int("TAMANHO");
  const bool texto = codigo == kChar || codigo == kVarchar;
  // A BIGINT, or a NUMERIC or DECIMAL of enough digits and no decimals; the others would change the number.
  const int64_t digitos = tipo->Int("PRECISAO");
  const bool inteiro = codigo == kBigint && tipo->Int("ESCALA") == 0 && (digitos == 0 || digitos >= coluna.tamanho);
  switch (coluna.tipo) {
    case Tipo::kInteiro:
      if (codigo == kSmallint || codigo == kInteger || codigo == kBigint) return "";
      return fmt::format("{} deve ser SMALLINT", coluna.nome);
    case Tipo::kData:
      if (codigo == kDate || codigo == kTimestamp || codigo == kTimestampTz) return "";
      return fmt::format("{} deve ser DATE", coluna.nome);
    case Tipo::kBlob:
      if (codigo == kBlob) return "";
      return fmt::format("{} deve ser BLOB SUB_TYPE TEXT", coluna.nome);
    case Tipo::kTexto:
      if (codigo == kBlob || (texto && tamanho >= coluna.tamanho) || (coluna.ou_inteiro && inteiro)) return "";
      if (texto) return fmt::format("{} tem {} caracteres e precisa de {}", coluna.nome, tamanho, coluna.tamanho);
      return fmt::format("{} deve ser VARCHAR({}){} ou BLOB SUB_TYPE TEXT", coluna.nome, coluna.tamanho,
                         coluna.ou_inteiro ? ", BIGINT" : "");
  }
  return "";
}

}  // namespace

void BancoDoHost::ConectarBanco(Dialogos& dialogos) {
  const platform::IniFile ini("connection.ini");
  const std::string banco = ini.ReadString("CONNECTION", "DATABASENAME");
  if (banco.empty()) return;

  // A column's name cannot be bound, so it is the one outside text that enters a statement.
  const std::string coluna = ini.ReadString("CONNECTION", "COLUNA_NUMERO_RPS");
  if (!coluna.empty() && !IdentificadorSimples(coluna)) {
    throw db::Error("COLUNA_NUMERO_RPS, em connection.ini, deve ser apenas o nome de uma coluna.");
  }
  coluna_numero_rps_ = coluna.empty() ? "" : '"' + platform::ToUpper(coluna) + '"';

  colunas_.clear();
  try {
    conexao_.emplace(db::Login{banco, "SYSDBA", ini.ReadString("CONNECTION", "PASSWORD")});
  } catch (const db::Error&) {
    dialogos.MostrarErro("Erro Banco de Dados", "Atenção!\nNão foi possível conectar ao banco de dados.");
    throw;
  }
  // A misspelt name must show now, not once the notes are issued.
  if (ConheceNumeroRps()) Conexao().Query(fmt::format("SELECT FIRST 0 {} FROM NFSE_RPS", coluna_numero_rps_));
}

void BancoDoHost::ConferirColunasGravadas() {
  constexpr std::string_view kSql = R"(
      SELECT TRIM(C.RDB$FIELD_NAME) AS NOME, T.RDB$FIELD_TYPE AS TIPO,
             COALESCE(T.RDB$CHARACTER_LENGTH, T.RDB$FIELD_LENGTH) AS TAMANHO,
             COALESCE(T.RDB$FIELD_PRECISION, 0) AS PRECISAO, COALESCE(T.RDB$FIELD_SCALE, 0) AS ESCALA
      FROM RDB$RELATION_FIELDS C JOIN RDB$FIELDS T ON T.RDB$FIELD_NAME = C.RDB$FIELD_SOURCE
      WHERE C.RDB$RELATION_NAME = 'NFSE_RPS')";
  const std::vector<db::Row> tipos = Conexao().Query(kSql);
  std::vector<std::string> faltas;
  for (const ColunaGravada& coluna : kColunasGravadas) {
    const auto tipo =
        std::ranges::find_if(tipos, [&](const db::Row& linha) { return linha.Text("NOME") == coluna.nome; });
    if (std::string falta = Inadequacao(coluna, tipo == tipos.end() ? nullptr : &*tipo); !falta.empty()) {
      faltas.push_back(std::move(falta));
    }
  }
  if (faltas.empty()) return;
  throw db::Error(fmt::format(
      "Nada foi enviado: a tabela NFSE_RPS não pode guardar o que a prefeitura devolve ({}). Corrija-a como em "
      "examples/host.sql.",
      platform::Join(faltas, "; ")));
}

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

std::optional<db::Row> BancoDoHost::PrimeiraLinha(std::string_view sql, const db::Parameters& valores) {
  auto linhas = Conexao().Query(sql, valores);
  return linhas.empty() ? std::nullopt : std::optional(std::move(linhas.front()));
}

bool BancoDoHost::ExisteRps(int64_t id) {
  return PrimeiraLinha("SELECT ID FROM NFSE_RPS WHERE ID = :ID", {{"ID", id}}).has_value();
}

std::optional<int64_t> BancoDoHost::LerNumeroLote(int64_t id) {
  const auto linha = PrimeiraLinha("SELECT LOT_NUMEROLOTE FROM NFSE_RPS WHERE ID = :ID", {{"ID", id}});
  if (!linha || linha->IsNull("LOT_NUMEROLOTE")) return std::nullopt;
  return linha->Int("LOT_NUMEROLOTE");
}

std::string BancoDoHost::LerProtocolo(int64_t id) {
  const auto linha = PrimeiraLinha("SELECT RET_PROTOCOLO_ASSINCRONO FROM NFSE_RPS WHERE ID = :ID", {{"ID", id}});
  return linha ? linha->Text("RET_PROTOCOLO_ASSINCRONO") : "";
}

std::optional<NotaGravada> BancoDoHost::LerNota(int64_t id) {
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
  return {platform::Trim(linha->Text("RET_NFSE_NUMERO")), linha->Text("RET_NFSE_CODIGO_VERI")};
}

TPrestador BancoDoHost::LerDadosPrestador(int64_t id) {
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
  const auto linhas = Conexao().Query("SELECT CURRENT_DATE AS DATA_SERVIDOR FROM RDB$DATABASE");
  return LerData(linhas.at(0).Text("DATA_SERVIDOR")).value_or(platform::DateTime::Now());
}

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

std::vector<std::pair<int64_t, std::string>> BancoDoHost::ProcurarNotas(const std::string& trecho, int64_t id_rps) {
  const auto propria = PrimeiraLinha("SELECT PRE_CPFCNPJPRESTADOR FROM NFSE_RPS WHERE ID = :ID", {{"ID", id_rps}});
  const std::string emitente = propria ? SomenteNumeros(propria->Text("PRE_CPFCNPJPRESTADOR")) : "";
  std::vector<std::pair<int64_t, std::string>> notas;
  for (const db::Row& linha : Conexao().Query(
           "SELECT ID, RET_NFSE_NUMERO, PRE_CPFCNPJPRESTADOR FROM NFSE_RPS WHERE RET_NFSE_NUMERO CONTAINING "
           ":TRECHO",
           {{"TRECHO", trecho}})) {
    const std::string da_linha = SomenteNumeros(linha.Text("PRE_CPFCNPJPRESTADOR"));
    if (!emitente.empty() && !da_linha.empty() && da_linha != emitente) continue;
    notas.emplace_back(linha.Int("ID"), platform::Trim(linha.Text("RET_NFSE_NUMERO")));
  }
  return notas;
}

void BancoDoHost::ReservarRps(int64_t id) {
  Conexao().Query("SELECT ID FROM NFSE_RPS WHERE ID = :ID WITH LOCK", {{"ID", id}});
}

void BancoDoHost::ReservarLote(int64_t lote) {
  Conexao().Query("SELECT ID FROM NFSE_RPS WHERE LOT_NUMEROLOTE = :LOTE WITH LOCK", {{"LOTE", lote}});
}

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
  constexpr std::string_view kCancelamentoSemData =
      ", RET_NFSE_DATA_CANCELAMENTO = COALESCE(RET_NFSE_DATA_CANCELAMENTO, :CANCELAMENTO), "
      "RET_NFSE_CHAVE_CANCELAMENTO = :CHAVE";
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

bool BancoDoHost::GravarCancelamento(int64_t id, const std::optional<platform::DateTime>& data,
                                     const std::string& chave) {
  constexpr std::string_view kSql = R"(
      UPDATE NFSE_RPS SET
        RET_NFSE_DATA_CANCELAMENTO = COALESCE(:DATA, CURRENT_DATE), RET_NFSE_CHAVE_CANCELAMENTO = :CHAVE
      WHERE ID = :ID)";
  return Conexao().Execute(kSql, {{"ID", id}, {"DATA", OuNulo(data)}, {"CHAVE", chave}}) > 0;
}

void BancoDoHost::GravarLogUsuario(const LogUsuario& origem, const std::string& texto) {
  InserirLogUsuario(origem, texto, false);
}

void BancoDoHost::AnunciarLogUsuario(const LogUsuario& origem, const std::string& texto) {
  InserirLogUsuario(origem, texto, true);
}

void BancoDoHost::InserirLogUsuario(const LogUsuario& origem, const std::string& texto, bool a_parte) {
  constexpr std::string_view kSql = R"(
      INSERT INTO USUARIO_LOG (USUARIOID, MODULOID, TABLEID, FORMNAME, TELA, LOG)
      VALUES (:USUARIOID, :MODULOID, :TABLEID, :FORMNAME, :TELA, :LOG))";
  if (platform::IsBlank(texto)) return;
  const std::string tela = origem.tela.substr(0, origem.tela.find(" - "));

  // A host may give the columns other lengths than ours; a value cut to fit ends in an ellipsis. The error log takes a
  // row that the journal does not hold as it is.
  const auto& colunas = ColunasDeTexto("USUARIO_LOG");
  bool cortado = !TextoQueNaoCabe("USUARIO_LOG", "LOG", texto).empty();
  const auto caber = [&](const char* nome, const std::string& valor) {
    const auto coluna = colunas.find(nome);
    if (coluna == colunas.end() || !coluna->second.tamanho || platform::Length(valor) <= *coluna->second.tamanho) {
      return valor;
    }
    cortado = true;
    const size_t tamanho = *coluna->second.tamanho;
    return tamanho == 0 ? std::string() : platform::Left(valor, tamanho - 1) + "…";
  };
  const db::Parameters valores{{"USUARIOID", int64_t{origem.usuario}},
                               {"MODULOID", kModuloNFSe},
                               {"TABLEID", origem.registro > 0 ? db::Value(int64_t{origem.registro}) : db::Null()},
                               {"FORMNAME", caber("FORMNAME", origem.formulario)},
                               {"TELA", caber("TELA", tela)},
                               {"LOG", caber("LOG", texto)}};
  if (cortado) {
    EzunNFSeException::Registrar(
        fmt::format("USUARIO_LOG não comporta a linha como ela é. FORMNAME: {}; TELA: {}; LOG: {}", origem.formulario,
                    tela, texto));
  }
  a_parte ? Conexao().ExecuteApart(kSql, valores) : Conexao().Execute(kSql, valores);
}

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

const std::map<std::string, BancoDoHost::ColunaDeTexto, platform::LessIgnoreCase>& BancoDoHost::ColunasDeTexto(
    const std::string& tabela) {
  constexpr std::string_view kSql = R"(
      SELECT R.RDB$FIELD_NAME AS NOME, F.RDB$FIELD_TYPE AS TIPO, F.RDB$CHARACTER_SET_ID AS CONJUNTO,
        COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) AS TAMANHO
      FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE
      WHERE R.RDB$RELATION_NAME = :TABELA AND (F.RDB$FIELD_TYPE IN (14, 37) OR F.RDB$FIELD_SUB_TYPE = 1))";
  constexpr int64_t kBlob = 261;
  // NONE, ISO8859_1 and WIN1252.
  constexpr std::array kConjuntosDeUmByte{int64_t{0}, int64_t{21}, int64_t{53}};
  if (const auto lidas = colunas_.find(tabela); lidas != colunas_.end()) return lidas->second;
  auto& colunas = colunas_[tabela];
  try {
    for (const db::Row& linha : Conexao().Query(kSql, {{"TABELA", platform::ToUpper(tabela)}})) {
      const bool blob = linha.Int("TIPO") == kBlob;
      colunas[platform::Trim(linha.Text("NOME"))] = {
          .tamanho = blob ? std::nullopt : std::optional(static_cast<size_t>(linha.Int("TAMANHO"))),
          .windows_1252 = std::ranges::count(kConjuntosDeUmByte, linha.Int("CONJUNTO")) > 0};
    }
  } catch (const db::Error&) {
    // Without the description, each value goes as it is, and the database says what it refuses.
    colunas_.erase(tabela);
    static const std::map<std::string, ColunaDeTexto, platform::LessIgnoreCase> kNenhuma;
    return kNenhuma;
  }
  return colunas;
}

std::string BancoDoHost::TextoQueNaoCabe(const std::string& tabela, const std::string& coluna,
                                         const std::string& texto) {
  const auto& colunas = ColunasDeTexto(tabela);
  const auto achada = colunas.find(coluna);
  if (achada == colunas.end() || !achada->second.windows_1252) return "";
  const std::optional<char32_t> falta = platform::FindCharacterNotInWindows1252(texto);
  if (!falta) return "";
  // The journal may lack the character too, so its code names it.
  return fmt::format("o conjunto de caracteres de {} não tem o caractere U+{:04X} de \"{}\"", coluna,
                     static_cast<uint32_t>(*falta), texto);
}

}  // namespace nfse
