// A cancellation for a row that cannot be the note's sends nothing, and a row's note is the same note whether it is
// cancelled or stored again.
#include <fmt/core.h>
#include <gmock/gmock.h>

#include "tests/app/office.h"

namespace test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::SizeIs;

struct WrongRow {
  const char* name;
  int id;
  const char* key;
  const char* journaled;
};

void PrintTo(const WrongRow& row, std::ostream* out) { *out << row.name; }

class CancelarNotaForAWrongRow : public testing::TestWithParam<WrongRow> {};

// Rows 10 and 11 hold the notes 7001 and 7002, and row 12, of the same batch, holds none.
TEST_P(CancelarNotaForAWrongRow, SendsNothingAndSaysWhy) {
  const WrongRow& row = GetParam();
  Office office;
  ASSERT_TRUE(office.SendBatch()) << office.Report();
  office.Sql("INSERT INTO NFSE_RPS (ID, LOT_NUMEROLOTE, RPS_NUMERO) VALUES (12, 57, 3)");
  const size_t exchanges = office.Service().Exchanges().size();
  office.Sql("DELETE FROM USUARIO_LOG");

  office.Run(CancelarNota(row.id, row.key));
  EXPECT_THAT(office.Service().Exchanges(), SizeIs(exchanges)) << "The cancellation was sent";
  EXPECT_THAT(office.Journal(), testing::ElementsAre(HasSubstr(row.journaled)));
  EXPECT_THAT(office.Messages(), HasSubstr(row.journaled));
  for (int id : {10, 11, 12}) EXPECT_TRUE(office.Rps(id).IsNull("RET_NFSE_DATA_CANCELAMENTO")) << "Row " << id;
  EXPECT_TRUE(office.Service().Notes().at(1).cancelled_at.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CancelarNotaForAWrongRow,
    testing::Values(WrongRow{"Zero", 0, "7001", "o RPS 0 não existe em NFSE_RPS"},
                    WrongRow{"Negative", -1, "7001", "o RPS -1 não existe em NFSE_RPS"},
                    WrongRow{"Absent", 99, "7001", "o RPS 99 não existe em NFSE_RPS"},
                    WrongRow{"Largest", 2147483647, "7001", "o RPS 2147483647 não existe em NFSE_RPS"},
                    WrongRow{"WithoutNoteForAnothersNote", 12, "7002", "a NFSe Nº 7002 é a do RPS 11 de NFSE_RPS"},
                    WrongRow{"WithoutNoteForAnothersNoteWithZeros", 12, "007002",
                             "a NFSe Nº 007002 é a do RPS 11 de NFSE_RPS"}),
    [](const auto& info) { return info.param.name; });

// A database may hold the rows of several issuers, whose notes are numbered each on its own. Row 11 has lost its note
// 7002, and row 20, of another issuer, holds a note 7002 of its own.
TEST(CancelarNota, TakesNoRowOfAnotherIssuerForTheRowThatHoldsTheNote) {
  Office office;
  ASSERT_TRUE(office.SendBatch()) << office.Report();
  office.Sql("UPDATE NFSE_RPS SET RET_NFSE_NUMERO = NULL WHERE ID = 11");
  office.Sql(
      "INSERT INTO NFSE_RPS (ID, LOT_NUMEROLOTE, RPS_NUMERO, PRE_CPFCNPJPRESTADOR, RET_NFSE_NUMERO) "
      "VALUES (20, 80, 1, '99888777000166', '7002')");

  office.Run(CancelarNota(11, "7002"));
  EXPECT_NE(office.Rps(11).Text("RET_NFSE_DATA_CANCELAMENTO"), "") << office.Report();
  EXPECT_TRUE(office.Rps(20).IsNull("RET_NFSE_DATA_CANCELAMENTO"));
  EXPECT_NE(office.Service().Notes().at(1).cancelled_at, "");
}

// Row 10 holds note 7001 as the host wrote it. Cancelled, and then stored again, it is still the same note.
TEST(CancelarNota, TakesTheRowsNoteAsTheSameNoteWhenCancellingAndWhenStoring) {
  Office office;
  ASSERT_TRUE(office.SendBatch()) << office.Report();
  office.Sql("UPDATE NFSE_RPS SET RET_NFSE_NUMERO = 'NF-007001' WHERE ID = 10");
  office.Sql("DELETE FROM USUARIO_LOG");

  EXPECT_TRUE(office.Run(CancelarNota(10, "7001")));
  const std::string cancelled = office.Rps(10).Text("RET_NFSE_DATA_CANCELAMENTO");
  ASSERT_NE(cancelled, "") << office.Report();
  office.Sql("UPDATE NFSE_RPS SET RET_NFSE_NUMERO = 'NF-007001' WHERE ID = 10");
  EXPECT_TRUE(office.Run(ConsultaNFSe("1")));

  EXPECT_EQ(office.Number(10), "7001") << office.Report();
  EXPECT_EQ(office.Rps(10).Text("RET_NFSE_DATA_CANCELAMENTO"), cancelled) << "The stored note lost its cancellation";
  EXPECT_THAT(office.Journal(), Not(testing::IsEmpty()));
  for (const std::string& row : office.Journal()) {
    EXPECT_THAT(row, AllOf(Not(HasSubstr("cedeu sua linha")), Not(HasSubstr("não enviado")))) << office.Report();
  }
}

}  // namespace
}  // namespace test
