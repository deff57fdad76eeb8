#include "app/execucao/BancoDoHost.h"

#include <fmt/core.h>

#include <algorithm>

#include "app/execucao/Textos.h"
#include "app/execucao/Vista.h"
#include "platform/files/ini_file.h"

namespace nfse {
namespace {

namespace db = platform::db;

constexpr int64_t kModuloNFSe = 13;
constexpr size_t kTamanhoDoLog = 255;

bool IdentificadorSimples(std::string_view nome) {
  const auto letra = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return letra(nome.front()) &&
         std::ranges::all_of(nome, [&](char c) { return letra(c) || (c >= '0' && c <= '9') || c == '_' || c == '$'; });
}

db::Value OuNulo(const std::optional<platform::DateTime>& data) { return data ? db::Value(*data) : db::Null(); }
db::Value OuNulo(const std::string& texto) { return texto.empty() ? db::Null() : db::Value(texto); }
db::Value UmOuZero(bool valor) { return int64_t{valor}; }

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

  try {
    conexao_.emplace(db::Login{banco, "SYSDBA", ini.ReadString("CONNECTION", "PASSWORD")});
  } catch (const db::Error&) {
    dialogos.MostrarErro("Erro Banco de Dados", "Atenção!\nNão foi possível conectar ao banco de dados.");
    throw;
  }
  // A misspelt name must show now, not once the notes are issued.
  if (ConheceNumeroRps()) Conexao().Query(fmt::format("SELECT FIRST 0 {} FROM NFSE_RPS", coluna_numero_rps_));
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

int64_t BancoDoHost::LerNumeroLote(int64_t id) {
  const auto linha = PrimeiraLinha("SELECT LOT_NUMEROLOTE FROM NFSE_RPS WHERE ID = :ID", {{"ID", id}});
  return linha ? linha->Int("LOT_NUMEROLOTE") : 0;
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

std::vector<std::pair<int64_t, std::string>> BancoDoHost::ProcurarNotas(const std::string& trecho) {
  std::vector<std::pair<int64_t, std::string>> notas;
  for (const db::Row& linha : Conexao().Query(
           "SELECT ID, RET_NFSE_NUMERO FROM NFSE_RPS WHERE RET_NFSE_NUMERO CONTAINING :TRECHO", {{"TRECHO", trecho}})) {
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
  const auto sql = fmt::format(kSql, nota.manter_cancelamento ? "" : kCancelamento);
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
  const std::string log = platform::Left(texto, kTamanhoDoLog);
  if (platform::IsBlank(log)) return;
  const db::Parameters valores{{"USUARIOID", int64_t{origem.usuario}},
                               {"MODULOID", kModuloNFSe},
                               {"TABLEID", origem.registro > 0 ? db::Value(int64_t{origem.registro}) : db::Null()},
                               {"FORMNAME", origem.formulario},
                               {"TELA", origem.tela.substr(0, origem.tela.find(" - "))},
                               {"LOG", log}};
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

}  // namespace nfse
