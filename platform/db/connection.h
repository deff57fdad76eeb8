// A connection to a Firebird database, on a server or through the embedded engine.
//
// One transaction (read committed, record versions, no wait) serves every statement: it starts with the first one and
// lasts until Commit() or Rollback(). Texts are UTF-8 here and take each column's own character set in the database,
// whether the column is CHAR, VARCHAR or BLOB. A column without a character set is written as Windows-1252, and read
// as UTF-8 when it is valid UTF-8.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/text/date_time.h"
#include "platform/text/text.h"

namespace platform::db {

// what() is the engine's message.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Stored as they are.
struct Bytes {
  std::string bytes;
};

// A text in which a character that the column's set lacks becomes a character reference, where a plain text gets "?".
struct Xml {
  std::string text;
};

using Null = std::monostate;
// Of a DateTime only the date is stored.
using Value = std::variant<Null, int64_t, std::string, DateTime, Bytes, Xml>;
// The values of a statement's ":NAME" places.
using Parameters = std::map<std::string, Value, LessIgnoreCase>;

// One row of a result. A column that the result lacks throws Error.
class Row {
 public:
  struct Cell {
    std::optional<std::string> bytes;
    bool windows_1252 = false;
  };

  explicit Row(std::map<std::string, Cell, LessIgnoreCase> cells) : cells_(std::move(cells)) {}

  bool IsNull(std::string_view column) const { return !Find(column).bytes; }
  // NULL reads as empty, a date as 2024-03-09, and a CHAR without its padding.
  std::string Text(std::string_view column) const;
  std::string Raw(std::string_view column) const { return Find(column).bytes.value_or(""); }
  // NULL, and whatever is no whole number, reads as 0.
  int64_t Int(std::string_view column) const;

 private:
  const Cell& Find(std::string_view column) const;

  std::map<std::string, Cell, LessIgnoreCase> cells_;
};

struct Login {
  // "host:path" for a server; else an alias, or a file of the embedded engine (relative: under the host's folder).
  std::string database;
  std::string user;
  // Empty: the client library takes the environment's ISC_PASSWORD.
  std::string password;
};

// Every operation throws Error. A failed statement changes nothing and leaves the transaction usable.
class Connection {
 public:
  explicit Connection(const Login& login);
  // Rolls back what was not committed.
  ~Connection();

  // Runs a SELECT, or an EXECUTE PROCEDURE with outputs, and returns all its rows.
  std::vector<Row> Query(std::string_view sql, const Parameters& parameters = {});
  // Runs any other statement and returns how many rows it inserted, changed or deleted.
  int64_t Execute(std::string_view sql, const Parameters& parameters = {});

  // The same in a transaction of its own, committed before it returns; the open transaction, its changes and its locks
  // stay as they are.
  int64_t ExecuteApart(std::string_view sql, const Parameters& parameters = {});

  // Both do nothing without a transaction.
  void Commit();
  void Rollback();

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

}  // namespace platform::db
