/*
 * Exercises the connection against a real Firebird file that the fixture creates anew for each
 * test. Values go in as named parameters and come back through Row as raw bytes, text or numbers,
 * across character sets, types and repeated statements. Each test opens its own connections, so
 * that it decides when a transaction ends: by Commit, or by the connection going out of scope.
 */
#include "platform/db/connection.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "tests/application/database/database.h"
#include "tests/support/folders.h"
#include "tests/support/raises.h"

namespace platform::db {
namespace {

using test::Raises;

class DatabaseTest : public testing::Test {
 protected:
  DatabaseTest() { test::CreateHostDatabase(folder_.Path("host.fdb")); }

  test::TempHostFolder folder_;
  const Login login_{"host.fdb", "SYSDBA"};
};

TEST_F(DatabaseTest, TextsTakeEachColumnsCharacterSet) {
  const struct {
    const char* charset;
    // The bytes in the column, as Raw gives them; read is what Text makes of them in UTF-8.
    // WIN1252 has the euro sign as 80 but no arrow, so plain text gets a question mark, while XML
    // can keep the arrow as the reference &#8594;.
    const char* stored;
    const char* read;
    const char* xml;
  } cases[] = {
      {"UTF8", "ação €→", "ação €→", "<a>ç→</a>"},
      {"WIN1252", "a\xE7\xE3o \x80?", "ação €?", "<a>ç&#8594;</a>"},
      {"NONE", "a\xE7\xE3o \x80?", "ação €?", "<a>ç&#8594;</a>"},
  };
  Connection database(login_);
  for (const auto& [charset, stored, read, xml] : cases) {
    // The text has 7 characters, though 13 bytes in UTF-8, and just fits VARCHAR(7). CHAR(9) pads
    // it with two blanks, which must be gone from the result.
    for (const char* type : {"VARCHAR(7)", "CHAR(9)", "BLOB SUB_TYPE TEXT"}) {
      const std::string table = fmt::format(
          "RECREATE TABLE T (A {0} CHARACTER SET {1}, X BLOB SUB_TYPE TEXT CHARACTER SET {1})", type, charset);
      SCOPED_TRACE(table);
      database.Execute(table);
      // Firebird lets a new table be used only once the statement that creates it is committed.
      database.Commit();
      database.Execute("INSERT INTO T VALUES (:A, :X)", {{"A", "ação €→"}, {"X", Xml{"<a>ç→</a>"}}});
      const Row row = database.Query("SELECT * FROM T").at(0);
      EXPECT_EQ(row.Raw("A"), stored);
      EXPECT_EQ(row.Text("a"), read);
      EXPECT_EQ(row.Text("X"), xml);
      database.Commit();
    }
  }
}

TEST_F(DatabaseTest, ValuesAreBoundAndComeBack) {
  Connection database(login_);
  std::string binary(200'000, '\0');
  // 251 is prime, so the pattern never lines up with blocks of a power of two, and a block lost or
  // swapped would show. The size is beyond the 65,535 bytes of one blob segment.
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i % 251);
  // The quote and the :ID inside the value must arrive as data; only the :ID in the statement is a
  // parameter.
  database.Execute("INSERT INTO DADOS_EMPRESA VALUES (:ID, :EXT, :BIN)",
                   {{"ID", -3}, {"EXT", "'); DROP --:ID"}, {"BIN", Bytes{binary}}});
  database.Execute("INSERT INTO NFSE_RPS (ID, RET_NFSE_DATA_EMISSAO, RET_NFSE_XML) VALUES (:ID, :DATA, :XML)",
                   {{"ID", 1}, {"DATA", DateTime{2024, 2, 29, 10}}, {"XML", Null()}});

  // The ':ID' in quotes is a literal, so this query needs no parameters.
  const Row row = database
                      .Query(
                          "SELECT E.*, RET_NFSE_DATA_EMISSAO D, RET_NFSE_XML X, ':ID' L, 57.00 N, "
                          "CAST(7001 AS DOUBLE PRECISION) W, CAST(-0.25 AS DOUBLE PRECISION) F "
                          "FROM DADOS_EMPRESA E, NFSE_RPS")
                      .at(0);
  EXPECT_EQ(row.Int("ID"), -3);
  EXPECT_EQ(row.Text("BINARIO_EXT"), "'); DROP --:ID");
  // Not EXPECT_EQ, which would print the binary content on failure.
  EXPECT_TRUE(row.Raw("BINARIO") == binary);
  EXPECT_EQ(row.Text("D"), "2024-02-29");
  EXPECT_TRUE(row.IsNull("X"));
  EXPECT_EQ(row.Text("L"), ":ID");
  EXPECT_EQ(row.Int("N"), 57);
  // As a database of dialect 1 keeps a NUMERIC of no decimals.
  EXPECT_EQ(row.Text("W"), "7001");
  EXPECT_TRUE(row.Text("F").starts_with("-0.25")) << row.Text("F");
  EXPECT_THAT([&] { row.Text("OUTRA"); }, Raises<Error>("OUTRA"));
  EXPECT_THAT([&] { database.Execute("DELETE FROM NFSE_RPS WHERE ID = :ID"); }, Raises<Error>("ID"));
}

// A statement prepared once serves its later runs in the transaction, and never stands in the way of a change of the
// schema.
TEST_F(DatabaseTest, AStatementRunsAgainWithOtherValues) {
  Connection database(login_);
  for (int64_t id = 1; id <= 3; ++id) database.Execute("INSERT INTO NFSE_RPS (ID) VALUES (:ID)", {{"ID", id}});
  const auto numbers = [&](int64_t from) {
    std::vector<int64_t> ids;
    for (const Row& row : database.Query("SELECT ID FROM NFSE_RPS WHERE ID >= :ID ORDER BY ID", {{"ID", from}}))
      ids.push_back(row.Int("ID"));
    return ids;
  };
  EXPECT_EQ(numbers(2), (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(numbers(1), (std::vector<int64_t>{1, 2, 3}));
  // The duplicate key fails this one statement; the same statement then runs with 4, and the rows
  // inserted earlier are still there.
  EXPECT_THROW(database.Execute("INSERT INTO NFSE_RPS (ID) VALUES (:ID)", {{"ID", 2}}), Error);
  EXPECT_EQ(database.Execute("INSERT INTO NFSE_RPS (ID) VALUES (:ID)", {{"ID", 4}}), 1);
  EXPECT_EQ(numbers(3), (std::vector<int64_t>{3, 4}));

  database.Execute("RECREATE TABLE T (A INTEGER)");
  database.Commit();
  database.Execute("INSERT INTO T VALUES (1)");
  EXPECT_EQ(database.Query("SELECT A FROM T").size(), 1);
  database.Execute("RECREATE TABLE T (B INTEGER)");
  database.Commit();
  database.Execute("INSERT INTO T VALUES (2)");
  EXPECT_EQ(database.Query("SELECT * FROM T").at(0).Int("B"), 2);
  // The same text ran before, when T had a column A. It must be checked against the new table, not
  // answered from the old preparation.
  EXPECT_THROW(database.Query("SELECT A FROM T"), Error);
}

TEST_F(DatabaseTest, OthersSeeOnlyWhatIsCommittedAndNeverWaitForALock) {
  Connection other(login_);
  const auto change = [&] { return other.Execute("UPDATE NFSE_RPS SET LOT_NUMEROLOTE = 2"); };
  {
    Connection database(login_);
    database.Execute("INSERT INTO NFSE_RPS (ID) VALUES (1)");
    // The row is not committed yet, so the other connection finds nothing to update.
    EXPECT_EQ(change(), 0);
    EXPECT_THROW(database.Execute("INSERT INTO NFSE_RPS (ID) VALUES (1)"), Error);
    database.Commit();

    EXPECT_EQ(database.Execute("DELETE FROM NFSE_RPS"), 1);
    // The deleted row is still locked by the open transaction. The update must fail at once, as
    // waiting would hang this single thread.
    EXPECT_THAT(change, Raises<Error>("conflict"));
  }
  // The connection closed without a commit, so the delete was undone and the row is there to
  // update.
  EXPECT_EQ(change(), 1);
}

}  // namespace
}  // namespace platform::db
