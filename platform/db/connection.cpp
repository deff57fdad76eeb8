#include "platform/db/connection.h"

#include <fmt/core.h>
#include <ibase.h>
#include <langinfo.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <span>

#include "platform/files/files.h"
#include "platform/text/charset.h"

namespace platform::db {
namespace {

// The connection names no character set, so the engine describes every column with its own and converts nothing.
// Converting here lets a character that the column lacks degrade, where the engine would refuse the whole statement.
constexpr int kNoCharset = 0;
constexpr int kUtf8 = 4;
constexpr int kLatin1 = 21;
constexpr int kWindows1252 = 53;

constexpr size_t kLongestText = 32765;
constexpr short kLongestNumberOrDate = 64;

std::string Guess(const std::string& bytes) { return IsUtf8(bytes) ? bytes : FromWindows1252(bytes); }

// Calls a function of the client library and turns its status vector into an Error.
template <class Function, class... Arguments>
ISC_STATUS Call(Function function, Arguments... arguments) {
  ISC_STATUS_ARRAY status{};
  const ISC_STATUS result = function(status, arguments...);
  // The last two only say that a blob goes on, or has ended.
  if (status[1] == 0 || status[1] == isc_segment || status[1] == isc_segstr_eof) return result;

  std::vector<std::string> lines;
  std::array<char, 1024> line{};
  for (const ISC_STATUS* next = status; fb_interpret(line.data(), line.size(), &next);) lines.emplace_back(line.data());
  throw Error(Guess(Join(lines, ": ")));
}

// Owns a handle of the client library; `kRelease` ends one that is still open.
template <auto kRelease, auto... kOptions>
struct Handle {
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    ISC_STATUS_ARRAY ignored{};
    if (value) kRelease(ignored, &value, kOptions...);
  }

  FB_API_HANDLE value{};
};

using StatementHandle = Handle<isc_dsql_free_statement, DSQL_drop>;

struct Session {
  Handle<isc_detach_database> database;
  Handle<isc_rollback_transaction> transaction;
  // The statements prepared in the open transaction, by their text: a batch runs the same few for each of its notes.
  // They go with the transaction, and before any change of the schema, so that they hold no table beyond their use.
  std::map<std::string, std::unique_ptr<StatementHandle>, std::less<>> prepared;
};

int TypeOf(const XSQLVAR& variable) { return variable.sqltype & ~1; }
bool IsString(const XSQLVAR& variable) { return TypeOf(variable) == SQL_TEXT || TypeOf(variable) == SQL_VARYING; }

int CharsetOf(const XSQLVAR& variable) {
  if (IsString(variable)) return variable.sqlsubtype & 0xFF;
  if (TypeOf(variable) == SQL_BLOB && variable.sqlsubtype == isc_blob_text) return variable.sqlscale & 0xFF;
  return kUtf8;
}

bool IsWindows1252(int charset) { return charset == kWindows1252 || charset == kLatin1; }

// The engine writes 7001 in a DOUBLE PRECISION as "7001.000000000000": a whole number reads as one, as a NUMERIC of no
// decimals does, which a database of dialect 1 keeps in such a column.
std::string WithoutZeroDecimals(std::string number) {
  const size_t point = number.find('.');
  if (point == number.npos || number.find_first_not_of('0', point + 1) != number.npos) return number;
  number.erase(point);
  return number;
}

// A value in the form that its parameter takes; the engine reads numbers and dates from text.
struct Encoder {
  using Result = std::optional<std::string>;

  Result operator()(Null) const { return std::nullopt; }
  Result operator()(int64_t number) const { return std::to_string(number); }
  Result operator()(const std::string& text) const {
    return charset == kLatin1 ? ToLatin1(text) : narrow ? ToWindows1252(text) : text;
  }
  Result operator()(const DateTime& date) const { return date.IsoDate(); }
  Result operator()(const Bytes& value) const { return value.bytes; }
  Result operator()(const Xml& xml) const {
    return EncodeXml(xml.text, charset == kLatin1 ? "ISO-8859-1" : narrow ? "Windows-1252" : "UTF-8");
  }

  // The column's own: ISO-8859-1 has nothing at 0x80 to 0x9F, where Windows-1252 has its punctuation.
  int charset;
  bool narrow;
};

// The parameters or the columns of a statement, with the memory for their values.
class Descriptor {
 public:
  struct Slot {
    std::string data;
    short null = 0;
    ISC_QUAD blob{};
    bool floating = false;  // A FLOAT or DOUBLE PRECISION, which the engine writes with all its digits.
  };

  template <class Describe>
  Descriptor(Describe describe, isc_stmt_handle* statement) {
    Reserve(1);
    Call(describe, statement, SQLDA_VERSION1, Native());
    if (const short count = Native()->sqld; count > 1) {
      Reserve(count);
      Call(describe, statement, SQLDA_VERSION1, Native());
    }
    slots_.resize(Variables().size());
  }

  XSQLDA* Native() { return reinterpret_cast<XSQLDA*>(memory_.data()); }
  std::span<XSQLVAR> Variables() { return {Native()->sqlvar, static_cast<size_t>(Native()->sqld)}; }
  Slot& SlotAt(size_t index) { return slots_[index]; }

  // Points the variable at its slot: at the blob's id, or at the data, which then travel as `text_type`.
  void Attach(size_t index, short text_type, size_t length) {
    XSQLVAR& variable = Variables()[index];
    Slot& slot = slots_[index];
    variable.sqlind = &slot.null;
    if (TypeOf(variable) == SQL_BLOB) {
      variable.sqldata = reinterpret_cast<char*>(&slot.blob);
    } else {
      if (!IsString(variable)) variable.sqlsubtype = kNoCharset;
      variable.sqltype = text_type;
      variable.sqlscale = 0;
      variable.sqllen = static_cast<short>(length);
      variable.sqldata = slot.data.data();
    }
    variable.sqltype |= 1;
  }

 private:
  void Reserve(short count) {
    memory_.assign(XSQLDA_LENGTH(count), 0);
    Native()->version = SQLDA_VERSION1;
    Native()->sqln = count;
  }

  std::vector<char> memory_;
  std::vector<Slot> slots_;
};

// Replaces each ":NAME" outside quotes by "?" and returns the values in that order.
std::vector<const Value*> PlaceParameters(std::string& sql, const Parameters& parameters) {
  constexpr std::string_view kNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
  std::vector<const Value*> values;
  for (size_t at = 0; (at = sql.find_first_of(":'\"", at)) != sql.npos; ++at) {
    if (sql[at] != ':') {
      at = std::min(sql.find(sql[at], at + 1), sql.size());
      continue;
    }
    const std::string name = sql.substr(at + 1, sql.find_first_not_of(kNameCharacters, at + 1) - at - 1);
    const auto found = parameters.find(name);
    if (found == parameters.end()) throw Error("Parâmetro SQL sem valor: " + name);
    values.push_back(&found->second);
    sql.replace(at, name.size() + 1, "?");
  }
  return values;
}

using TransactionHandle = Handle<isc_rollback_transaction>;

class Statement {
 public:
  // Runs in the session's transaction, or in `apart` when one is given: then it is prepared anew and not kept.
  Statement(Session& session, std::string sql, const Parameters& parameters, TransactionHandle* apart = nullptr)
      : session_(session), transaction_(apart ? *apart : session.transaction), shared_(!apart) {
    static constexpr char kOptions[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                        isc_tpb_nowait};
    if (!transaction_.value) {
      Call(isc_start_transaction, Transaction(), short{1}, Database(), static_cast<int>(sizeof kOptions), kOptions);
    }
    values_ = PlaceParameters(sql, parameters);
    if (const auto found = session.prepared.find(sql); shared_ && found != session.prepared.end()) {
      handle_ = std::move(found->second);
      session.prepared.erase(found);
    } else {
      handle_ = std::make_unique<StatementHandle>();
      Call(isc_dsql_allocate_statement, Database(), &handle_->value);
      Call(isc_dsql_prepare, Transaction(), &handle_->value, 0, sql.c_str(), SQL_DIALECT_V6, nullptr);
    }
    sql_ = std::move(sql);
  }

  // Keeps the statement for the next run of the same text, unless it changes the schema. A statement that failed is
  // not kept, and nor is one whose run threw.
  ~Statement() {
    if (!kept_) return;
    ISC_STATUS_ARRAY ignored{};
    if (cursor_ && isc_dsql_free_statement(ignored, &handle_->value, DSQL_close) != 0) return;
    session_.prepared.emplace(std::move(sql_), std::move(handle_));
  }

  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  std::vector<Row> Run() {
    const auto info = Info(isc_info_sql_stmt_type);
    const ISC_LONG type = isc_vax_integer(&info[3], 4);
    if (type == isc_info_sql_stmt_ddl) session_.prepared.clear();
    Descriptor input(isc_dsql_describe_bind, &handle_->value);
    Bind(input);
    Descriptor output(isc_dsql_describe, &handle_->value);
    for (size_t i = 0; i < output.Variables().size(); ++i) {
      const XSQLVAR& column = output.Variables()[i];
      const size_t length = IsString(column) ? column.sqllen : kLongestNumberOrDate;
      output.SlotAt(i).data.resize(length + sizeof(short));
      output.SlotAt(i).floating =
          TypeOf(column) == SQL_DOUBLE || TypeOf(column) == SQL_FLOAT || TypeOf(column) == SQL_D_FLOAT;
      output.Attach(i, TypeOf(column) == SQL_TEXT ? SQL_TEXT : SQL_VARYING, length);
    }

    const bool cursor = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    const bool single_row = !cursor && !output.Variables().empty();
    Call(isc_dsql_execute2, Transaction(), &handle_->value, SQLDA_VERSION1, input.Native(),
         single_row ? output.Native() : nullptr);
    cursor_ = cursor;

    std::vector<Row> rows;
    if (single_row) rows.push_back(Read(output));
    while (cursor && Call(isc_dsql_fetch, &handle_->value, SQLDA_VERSION1, output.Native()) == 0) {
      rows.push_back(Read(output));
    }
    kept_ = shared_ && type != isc_info_sql_stmt_ddl;
    return rows;
  }

  int64_t RowsAffected() {
    constexpr size_t kHeader = 3;  // An item's tag and its two-byte length.
    const auto info = Info(isc_info_sql_records);
    int64_t total = 0;
    for (size_t at = kHeader; info[0] == isc_info_sql_records && info[at] != isc_info_end;) {
      const auto length = static_cast<short>(isc_vax_integer(&info[at + 1], 2));
      if (info[at] != isc_info_req_select_count) total += isc_vax_integer(&info[at + kHeader], length);
      at += kHeader + length;
    }
    return total;
  }

 private:
  isc_db_handle* Database() { return &session_.database.value; }
  isc_tr_handle* Transaction() { return &transaction_.value; }

  std::array<char, 128> Info(char item) {
    std::array<char, 128> info{};
    Call(isc_dsql_sql_info, &handle_->value, short{1}, &item, static_cast<short>(info.size()), info.data());
    return info;
  }

  void Bind(Descriptor& input) {
    if (input.Variables().size() != values_.size()) throw Error("Todo parâmetro SQL precisa de um nome.");
    for (size_t i = 0; i < values_.size(); ++i) {
      XSQLVAR& variable = input.Variables()[i];
      Descriptor::Slot& slot = input.SlotAt(i);
      const bool narrow = CharsetOf(variable) == kNoCharset || IsWindows1252(CharsetOf(variable));
      auto bytes = std::visit(Encoder{CharsetOf(variable), narrow}, *values_[i]);
      if (!bytes) {
        slot.null = -1;
      } else if (TypeOf(variable) == SQL_BLOB) {
        slot.blob = WriteBlob(*bytes);
      } else if (bytes->size() > kLongestText) {
        throw Error("O texto é longo demais para uma coluna que não é BLOB.");
      } else {
        slot.data = std::move(*bytes);
        // Into the rarer character sets the engine converts.
        if (!narrow && std::holds_alternative<std::string>(*values_[i])) variable.sqlsubtype = kUtf8;
      }
      input.Attach(i, SQL_TEXT, slot.data.size());
    }
  }

  Row Read(Descriptor& output) {
    std::map<std::string, Row::Cell, LessIgnoreCase> cells;
    for (size_t i = 0; i < output.Variables().size(); ++i) {
      const XSQLVAR& column = output.Variables()[i];
      Descriptor::Slot& slot = output.SlotAt(i);
      Row::Cell& cell = cells[std::string(column.aliasname, column.aliasname_length)];
      cell.windows_1252 = IsWindows1252(CharsetOf(column));
      if (slot.null) continue;
      if (TypeOf(column) == SQL_BLOB) {
        cell.bytes = ReadBlob(slot.blob);
      } else if (TypeOf(column) == SQL_TEXT) {
        cell.bytes = slot.data.substr(0, slot.data.find_last_not_of(' ', column.sqllen - 1) + 1);
      } else {
        cell.bytes = slot.data.substr(sizeof(short), reinterpret_cast<const PARAMVARY*>(column.sqldata)->vary_length);
        if (slot.floating) cell.bytes = WithoutZeroDecimals(std::move(*cell.bytes));
      }
    }
    return Row(std::move(cells));
  }

  ISC_QUAD WriteBlob(std::string_view bytes) {
    Handle<isc_cancel_blob> blob;
    ISC_QUAD id{};
    Call(isc_create_blob2, Database(), Transaction(), &blob.value, &id, short{0}, nullptr);
    for (size_t at = 0; at < bytes.size(); at += kLongestText) {
      const std::string_view segment = bytes.substr(at, kLongestText);
      Call(isc_put_segment, &blob.value, static_cast<unsigned short>(segment.size()), segment.data());
    }
    Call(isc_close_blob, &blob.value);
    return id;
  }

  std::string ReadBlob(ISC_QUAD id) {
    Handle<isc_close_blob> blob;
    Call(isc_open_blob2, Database(), Transaction(), &blob.value, &id, 0, nullptr);
    std::string bytes;
    std::vector<char> segment(kLongestText);
    unsigned short length = 0;
    while (Call(isc_get_segment, &blob.value, &length, kLongestText, segment.data()) != isc_segstr_eof) {
      bytes.append(segment.data(), length);
    }
    return bytes;
  }

  Session& session_;
  TransactionHandle& transaction_;
  const bool shared_;
  std::unique_ptr<StatementHandle> handle_;
  std::string sql_;
  std::vector<const Value*> values_;
  bool cursor_ = false;
  bool kept_ = false;
};

// The client reads a file name in the charset of the calling thread's locale, the engine converts it to that charset to
// open the file, and the first conversion fixes the charset for the whole process. So the thread attaches in the locale
// that the environment names, in which the names of its files are written; where that is none, or holds no accented
// character (a host that never set a locale, a login that names none), or where the file's name is in UTF-8 on the
// disk (a folder that an installer made in a UTF-8 locale), in a UTF-8 one. The process's locale, which is the host's,
// stays as it was.
class FileNameLocale {
 public:
  explicit FileNameLocale(bool utf8_name) {
    if (!utf8_name) locale_ = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (locale_ && std::string_view(nl_langinfo_l(CODESET, locale_)) == "ANSI_X3.4-1968") {
      freelocale(locale_);
      locale_ = nullptr;
    }
    if (!locale_) locale_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (locale_) previous_ = uselocale(locale_);
  }
  ~FileNameLocale() {
    if (!locale_) return;
    uselocale(previous_);
    freelocale(locale_);
  }
  FileNameLocale(const FileNameLocale&) = delete;
  FileNameLocale& operator=(const FileNameLocale&) = delete;

 private:
  locale_t locale_ = nullptr;
  locale_t previous_ = nullptr;
};

}  // namespace

const Row::Cell& Row::Find(std::string_view column) const {
  const auto found = cells_.find(column);
  if (found == cells_.end()) throw Error("Coluna não encontrada: " + std::string(column));
  return found->second;
}

std::string Row::Text(std::string_view column) const {
  return Find(column).windows_1252 ? FromWindows1252(Raw(column)) : Guess(Raw(column));
}

int64_t Row::Int(std::string_view column) const {
  // A NUMERIC column with decimals reads as "57.00".
  const std::string text = Raw(column);
  const size_t point = text.find('.');
  const bool whole = point == text.npos || text.find_first_not_of('0', point + 1) == text.npos;
  return whole ? ParseInt(text.substr(0, point)).value_or(0) : 0;
}

struct Connection::Handles : Session {};

Connection::Connection(const Login& login) : handles_(std::make_unique<Handles>()) {
  std::string options{isc_dpb_version1};
  const auto add = [&](char tag, const std::string& value) {
    if (value.size() > UINT8_MAX) throw Error("Usuário ou senha do banco de dados longos demais.");
    if (!value.empty()) options.append({tag, static_cast<char>(value.size())}).append(value);
  };
  add(isc_dpb_user_name, login.user);
  add(isc_dpb_password, login.password);
  // Without this the client reads the name and the password in the charset of the locale, and converts them.
  options.append({isc_dpb_utf8_filename, 0});

  const bool on_disk = FileExists(login.database);
  const std::string name = on_disk ? ResolvePath(login.database) : login.database;
  const FileNameLocale file_names(on_disk);
  try {
    Call(isc_attach_database, short{0}, name.c_str(), &handles_->database.value, static_cast<short>(options.size()),
         options.data());
  } catch (const Error& error) {
    const bool accented = std::ranges::any_of(name, [](unsigned char c) { return c >= 0x80; });
    if (!accented || !Contains(error.what(), "transliterate")) throw;
    throw Error(fmt::format(
        "{}. O nome do banco de dados tem acentos, e o processo que abre o arquivo não o converte: um servidor "
        "Firebird precisa de um locale UTF-8 (LANG=C.UTF-8, por exemplo, no ambiente do serviço) para abrir um "
        "caminho assim.",
        error.what()));
  }
}

Connection::~Connection() = default;

std::vector<Row> Connection::Query(std::string_view sql, const Parameters& parameters) {
  return Statement(*handles_, std::string(sql), parameters).Run();
}

int64_t Connection::Execute(std::string_view sql, const Parameters& parameters) {
  Statement statement(*handles_, std::string(sql), parameters);
  statement.Run();
  return statement.RowsAffected();
}

int64_t Connection::ExecuteApart(std::string_view sql, const Parameters& parameters) {
  TransactionHandle apart;
  int64_t rows = 0;
  {
    Statement statement(*handles_, std::string(sql), parameters, &apart);
    statement.Run();
    rows = statement.RowsAffected();
  }
  Call(isc_commit_transaction, &apart.value);
  return rows;
}

void Connection::Commit() {
  handles_->prepared.clear();
  if (handles_->transaction.value) Call(isc_commit_transaction, &handles_->transaction.value);
}

void Connection::Rollback() {
  handles_->prepared.clear();
  if (handles_->transaction.value) Call(isc_rollback_transaction, &handles_->transaction.value);
}

}  // namespace platform::db
