/*
 * Checks the order query of the data module TDados against a private MariaDB server: the
 * statement's text, which rows arrive and in what order, and how texts, NULLs, column types and
 * refreshes are treated. Tests write rows or alter the table through testserver, on a path
 * separate from the module's own connection, then open or refresh qManut and compare what its
 * fields deliver. A second fixture adds orders in preparation, which reach the test through a
 * callback while the ready ones stay in qManut. The query keeps its rows between runs, so a change
 * in the table shows after a Refresh, or after a Close and a new Open.
 */
#include <gtest/gtest.h>

#include "TestServer.h"
#include "dmDados.h"

namespace {

// The data module's connection and order query, on one database of the private server.
class OrderQuery : public testing::Test {
 protected:
  // A skip here also keeps the test body from running. The settings only describe the connection;
  // nothing connects until a query or statement needs it.
  void SetUp() override {
    if (!testserver::Available()) GTEST_SKIP() << "no private MariaDB server";
    testserver::CreateStandardOrderTable("PEDIDOS");
    dados_.Conexao.HostName = "localhost";
    dados_.Conexao.User = "root";
    dados_.Conexao.Database = "PEDIDOS";
  }

  // Takes one or more parenthesised tuples in the order PEDIDO, DATA_HORA, STATUS. The text goes
  // into the statement as it stands, so the caller does the SQL quoting.
  static void Insert(const std::string& values) {
    testserver::Sql("INSERT INTO PEDIDOS.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES " + values);
  }

  // The PEDIDO texts of every row, in order, leaving the first row current.
  std::vector<std::string> Pedidos() {
    std::vector<std::string> texts;
    auto& query = dados_.qManut;
    query.First();
    // Bounded by the count because Next on the last row stays there instead of signalling the end.
    // The walk moves the current row, so a test about the current row reads the field directly
    // instead.
    for (int i = 0; i < query.RecordCount(); ++i, query.Next()) texts.push_back(dados_.qManutPEDIDO.AsString());
    query.First();
    return texts;
  }

  // Gives the message of a failed Open, or "" when it succeeded. Open does nothing on an active
  // query, so a caller must Close after an earlier success to get a real check. After a failure no
  // Close is needed, as the query is expected to be inactive already.
  std::string OpenError() {
    try {
      dados_.qManut.Open();
      return "";
    } catch (const Exception& error) {
      EXPECT_FALSE(dados_.qManut.Active());
      return error.Message();
    }
  }

  // GoogleTest builds a new fixture object for each test, so every test starts with a closed query
  // and a closed connection.
  TDados dados_;
  using Texts = std::vector<std::string>;
};

}  // namespace

TEST_F(OrderQuery, StatementTextIsExact) {
  EXPECT_EQ(dados_.qManut.SQL(), "select * from SENHA_PEDIDO  where STATUS = 'TELA' ORDER BY DATA_HORA  LIMIT 4");
  // The two double spaces count towards the 77 characters, so tidying the spacing of the statement
  // fails here too.
  EXPECT_EQ(dados_.qManut.SQL().size(), 77u);
}

TEST_F(OrderQuery, DeliversTheFourOldestFlaggedRowsOldestFirst) {
  dados_.qManut.Open();
  // An empty result is still an open query: the count is 0 and the field reads as empty text
  // rather than throwing.
  EXPECT_EQ(dados_.qManut.RecordCount(), 0);
  EXPECT_EQ(dados_.qManutPEDIDO.AsString(), "");

  // Five rows qualify: 101, 102, 103, 105 and 106. LIMIT 4 drops 106, the newest. 999 is the
  // oldest of all but has another status, and the NULL status of 104 equals nothing.
  Insert(
      "('105', '2026-01-01 10:05', 'TELA'), ('101', '2026-01-01 10:01', 'TELA'),"
      "('999', '2026-01-01 09:00', 'PRONTO'), ('103', '2026-01-01 10:03', 'TELA'),"
      "('102', '2026-01-01 10:02', 'tela'), ('106', '2026-01-01 10:06', 'TELA'),"
      "('104', '2026-01-01 10:04', NULL)");
  dados_.qManut.Refresh();
  // 'tela' matches too: the server compares without regard to case.
  EXPECT_EQ(Pedidos(), (Texts{"101", "102", "103", "105"}));
}

TEST_F(OrderQuery, EqualTimesComeInTheServersOrder) {
  // Neither insertion, key nor text order matches the times, so any reordering on our side shows.
  Insert(
      "('E', '2026-01-01 10:00', 'TELA'), ('B', '2026-01-01 09:00', 'TELA'), ('D', '2026-01-01 10:00', 'TELA'),"
      "('A', '2026-01-01 10:00', 'TELA'), ('C', '2026-01-01 10:00', 'TELA')");
  dados_.qManut.Open();
  // The same statement, from another client: PEDIDO is its second column.
  const Texts servers =
      testserver::Column("select * from PEDIDOS.SENHA_PEDIDO  where STATUS = 'TELA' ORDER BY DATA_HORA  LIMIT 4", 1);
  // Must stop the test on a mismatch, since the next line indexes the first element.
  ASSERT_EQ(servers.size(), 4u);
  // B alone has the earliest time, so its place is certain. The other four tie at 10:00 for three
  // places, and which of them come, and in what order, is the server's choice; hence the
  // comparison with its own answer.
  EXPECT_EQ(servers[0], "B");
  EXPECT_EQ(Pedidos(), servers);
}

TEST_F(OrderQuery, TextsAreCutTo15CharactersAndNullIsEmpty) {
  Insert(
      "('12345678901234567890', '2026-01-01 10:01', 'TELA'), ('42  ', '2026-01-01 10:02', 'TELA'),"
      "(NULL, '2026-01-01 10:03', 'TELA'), ('', '2026-01-01 10:04', 'TELA')");
  dados_.qManut.Open();
  // Trailing spaces survive, and both NULL and the empty text read as "". Only IsNull tells the
  // last two rows apart, which the steps below check from the first row, where Pedidos leaves the
  // query.
  EXPECT_EQ(Pedidos(), (Texts{"123456789012345", "42  ", "", ""}));
  dados_.qManut.Next();
  dados_.qManut.Next();
  EXPECT_TRUE(dados_.qManutPEDIDO.IsNull());
  dados_.qManut.Next();
  EXPECT_FALSE(dados_.qManutPEDIDO.IsNull());
  dados_.qManut.Next();  // stays on the last row
  EXPECT_EQ(dados_.qManutPEDIDO.AsString(), "");
  EXPECT_FALSE(dados_.qManutPEDIDO.IsNull());
}

TEST_F(OrderQuery, TextsStaySingleByte) {
  // Stores the name as latin1 whatever the character set of the sending client. The two UTF-8
  // bytes of ã become E3 and the three of the euro sign become 80, and the field must hand over
  // those single bytes unconverted.
  testserver::Sql(
      "INSERT INTO PEDIDOS.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) "
      "VALUES (CONVERT(_utf8mb4 'Jo\xC3\xA3o \xE2\x82\xAC' USING latin1), '2026-01-01 10:00', 'TELA')");
  dados_.qManut.Open();
  EXPECT_EQ(dados_.qManutPEDIDO.AsString(), "Jo\xE3o \x80");
}

TEST_F(OrderQuery, OpenRunsOnceAndRefreshRunsEveryTime) {
  dados_.qManut.Open();
  Insert("('1', '2026-01-01 10:00', 'TELA')");
  // The query is already active, so this runs no statement and the new row stays unseen until
  // Refresh.
  dados_.qManut.Open();
  EXPECT_EQ(dados_.qManut.RecordCount(), 0);
  dados_.qManut.Refresh();
  EXPECT_EQ(dados_.qManut.RecordCount(), 1);
  EXPECT_EQ(dados_.qManutPEDIDO.AsString(), "1");
}

TEST_F(OrderQuery, RefreshKeepsTheCurrentRowWhileItStays) {
  Insert(
      "('A', '2026-01-01 10:01', 'TELA'), ('B', '2026-01-01 10:02', 'TELA'), ('C', '2026-01-01 10:03', "
      "'TELA')");
  dados_.qManut.Open();
  dados_.qManut.Next();
  ASSERT_EQ(dados_.qManutPEDIDO.AsString(), "B");

  Insert("('Z', '2026-01-01 09:00', 'TELA')");  // an older row pushes B down to the third place
  dados_.qManut.Refresh();
  // The row is followed by identity, not by position: B was second and is now third, after Z and
  // A. Keeping the position would show A.
  EXPECT_EQ(dados_.qManutPEDIDO.AsString(), "B");

  testserver::Sql("UPDATE PEDIDOS.SENHA_PEDIDO SET STATUS = 'PRONTO' WHERE PEDIDO = 'B'");
  dados_.qManut.Refresh();
  EXPECT_EQ(dados_.qManutPEDIDO.AsString(), "Z") << "the first row becomes current when the row leaves";

  // A row with the same PEDIDO but another time is another row.
  dados_.qManut.Next();
  // The current row is A at 10:01. After the change no row has both that number and that time, so
  // the query falls back to the first row, Z, although A still stands second.
  testserver::Sql("UPDATE PEDIDOS.SENHA_PEDIDO SET DATA_HORA = '2026-01-01 10:01:30' WHERE PEDIDO = 'A'");
  dados_.qManut.Refresh();
  EXPECT_EQ(dados_.qManutPEDIDO.AsString(), "Z");
}

TEST_F(OrderQuery, OperationsOnAClosedQueryFail) {
  EXPECT_THROW(dados_.qManut.Refresh(), Exception);
  EXPECT_THROW(dados_.qManut.RecordCount(), Exception);
  EXPECT_EQ(dados_.qManutPEDIDO.AsString(), "");
}

TEST_F(OrderQuery, OpenConnectsAClosedConnection) {
  // Guards the premise: without it the test would pass on a connection that was open from the
  // start.
  ASSERT_FALSE(dados_.Conexao.Connected());
  dados_.qManut.Open();
  EXPECT_TRUE(dados_.Conexao.Connected());
}

TEST_F(OrderQuery, ColumnKindsAreCheckedWhenOpening) {
  const std::string ok = "";
  // The messages are single-byte text, with E3 for ã and E9 for é, so they are compared byte for
  // byte.
  const std::string id = "qManut: Campo 'ID_SENHA' n\xE3o \xE9 do tipo esperado";
  const std::string pedido = "qManut: Campo 'PEDIDO' n\xE3o \xE9 do tipo esperado";
  const std::string data = "qManut: Campo 'DATA_HORA' n\xE3o \xE9 do tipo esperado";
  const std::string status = "qManut: Campo 'STATUS' n\xE3o \xE9 do tipo esperado";
  // Each refused case has one unsuitable column, which its message names. The cases mark the
  // edges: INT passes but MEDIUMINT UNSIGNED does not, although its values would fit;
  // VARCHAR(8192) passes and 8193 does not; ENUM and SET count as text, TEXT and VARBINARY do not.
  const struct {
    const char* id;
    const char* pedido;
    const char* dataHora;
    const char* status;
    std::string error;
    // clang-format off
  } cases[] = {
      {"TINYINT", "CHAR(10)", "DATETIME", "VARCHAR(10)", ok},
      {"TINYINT UNSIGNED", "VARCHAR(8192)", "TIMESTAMP NULL", "ENUM('TELA','PRONTO')", ok},
      {"SMALLINT UNSIGNED", "SET('TELA','X')", "DATE", "CHAR(4)", ok},
      {"MEDIUMINT", "VARCHAR(20)", "TIME", "VARCHAR(10)", ok},
      {"INT", "VARCHAR(20)", "DATETIME(3)", "VARCHAR(10)", ok},
      {"BIGINT", "VARCHAR(20)", "DATETIME", "VARCHAR(10)", id},
      {"INT UNSIGNED", "VARCHAR(20)", "DATETIME", "VARCHAR(10)", id},
      {"MEDIUMINT UNSIGNED", "VARCHAR(20)", "DATETIME", "VARCHAR(10)", id},
      {"DOUBLE", "VARCHAR(20)", "DATETIME", "VARCHAR(10)", id},
      {"VARCHAR(10)", "VARCHAR(20)", "DATETIME", "VARCHAR(10)", id},
      {"INT", "TEXT", "DATETIME", "VARCHAR(10)", pedido},
      {"INT", "VARCHAR(8193)", "DATETIME", "VARCHAR(10)", pedido},
      {"INT", "INT", "DATETIME", "VARCHAR(10)", pedido},
      {"INT", "VARBINARY(20)", "DATETIME", "VARCHAR(10)", pedido},
      {"INT", "VARCHAR(20)", "BIGINT", "VARCHAR(10)", data},
      {"INT", "VARCHAR(20)", "VARCHAR(20)", "VARCHAR(10)", data},
      {"INT", "VARCHAR(20)", "DATETIME", "MEDIUMTEXT", status},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << ", " << c.pedido << ", " << c.dataHora << ", " << c.status);
    testserver::CreateOrderTable("PEDIDOS", std::string("ID_SENHA ") + c.id + ", PEDIDO " + c.pedido + ", DATA_HORA " +
                                                c.dataHora + ", STATUS " + c.status);
    // An accepted case leaves the query active, and Open would then skip the check of the next
    // table.
    dados_.qManut.Close();
    EXPECT_EQ(OpenError(), c.error);
  }
}

TEST_F(OrderQuery, ColumnsAreFoundWithoutRegardToCaseAndMissingOnesFail) {
  // The extra column shifts PEDIDO to third place, so a lookup by position would deliver 7 instead
  // of 77.
  testserver::CreateOrderTable("PEDIDOS",
                               "id_senha INT, extra INT, Pedido VARCHAR(20), data_hora DATETIME, status CHAR(4)");
  testserver::Sql("INSERT INTO PEDIDOS.SENHA_PEDIDO VALUES (1, 7, '77', '2026-01-01 10:00', 'TELA')");
  EXPECT_EQ(OpenError(), "");
  EXPECT_EQ(dados_.qManutPEDIDO.AsString(), "77");

  testserver::CreateOrderTable("PEDIDOS", "ID INT, PEDIDO VARCHAR(20), DATA_HORA DATETIME, STATUS VARCHAR(10)");
  dados_.qManut.Close();
  EXPECT_EQ(OpenError(), "qManut: Field 'ID_SENHA' not found");

  testserver::CreateOrderTable("PEDIDOS", "ID_SENHA INT, PEDIDO VARCHAR(20), STATUS VARCHAR(10)");
  // Here the server refuses the statement itself, because ORDER BY needs the column, so its
  // message comes before any check of the fields. ID_SENHA appears only through the star, so its
  // absence above is found on the client's side.
  EXPECT_EQ(OpenError(), "SQL Error: Unknown column 'DATA_HORA' in 'ORDER BY'");
}

TEST_F(OrderQuery, AMismatchFoundByARefreshClosesTheQueryUntilTheTableIsMended) {
  dados_.qManut.Open();
  testserver::Sql("ALTER TABLE PEDIDOS.SENHA_PEDIDO MODIFY ID_SENHA BIGINT NOT NULL AUTO_INCREMENT");
  EXPECT_THROW(dados_.qManut.Refresh(), Exception);
  EXPECT_FALSE(dados_.qManut.Active());
  // The connection still works, but each new open checks the columns again and fails while the
  // type is BIGINT.
  EXPECT_NE(OpenError(), "");
  testserver::Sql("ALTER TABLE PEDIDOS.SENHA_PEDIDO MODIFY ID_SENHA INT NOT NULL AUTO_INCREMENT");
  EXPECT_EQ(OpenError(), "");
}

namespace {

// The same query reading the orders being prepared too, at `status`.
class PreparingQuery : public OrderQuery {
 protected:
  // Sets both row limits and the status to look for, and must come before Refresh for the first
  // run to include them. The callback replaces the list on each run and writes a missing number as
  // "NULL", to keep it distinct from an empty text.
  void Read(const std::string& status, int ready, int preparing) {
    dados_.ReadRows(ready);
    dados_.ReadPreparing(status, preparing, [this](const OrderDatabase::Numbers& numbers) {
      preparing_.clear();
      ++runs_;
      for (const auto& number : numbers) preparing_.push_back(number ? *number : "NULL");
    });
  }
  // Refresh throws on a closed query, so Open goes first. The first call therefore runs the
  // statement twice, later ones once.
  void Refresh() {
    dados_.qManut.Open();
    dados_.qManut.Refresh();
  }
  Texts preparing_;
  int runs_ = 0;
};

}  // namespace

TEST_F(PreparingQuery, OrdersMoveFromPreparingToReadyAndNeverCrowdTheReadyOnesOut) {
  Read("PREPARO", 4, 6);
  Insert(
      "('201', '2026-01-01 10:01', 'PREPARO'), ('202', '2026-01-01 10:02', 'PREPARO'),"
      "('203', '2026-01-01 10:03', 'PREPARO'), ('101', '2026-01-01 09:00', 'TELA'),"
      "('099', '2026-01-01 08:00', 'PAGO'), ('preparo', '2026-01-01 10:04', 'preparo ')");
  Refresh();
  EXPECT_EQ(Pedidos(), (Texts{"101"})) << "the ready cells hold only ready orders";
  // As the server compares STATUS: its collation's case and trailing spaces.
  EXPECT_EQ(preparing_, (Texts{"201", "202", "203", "preparo"}));

  testserver::Sql("UPDATE PEDIDOS.SENHA_PEDIDO SET STATUS = 'TELA' WHERE PEDIDO = '202'");
  Refresh();
  EXPECT_EQ(Pedidos(), (Texts{"101", "202"}));
  EXPECT_EQ(preparing_, (Texts{"201", "203", "preparo"}));

  // More of each than are read: the ready rows are the oldest ready, whatever waits in preparation.
  std::string rows;
  // Adds 310 to 319 in preparation from 07:10 and 410 to 419 ready from 11:10. The new preparing
  // rows are older than every ready one, so a limit shared by both kinds would leave no ready row.
  for (int i = 10; i < 20; ++i) {
    const std::string minute = std::to_string(i);
    rows += rows.empty() ? "" : ",";
    rows += "('3" + minute + "', '2026-01-01 07:" + minute + "', 'PREPARO'),";
    rows += "('4" + minute + "', '2026-01-01 11:" + minute + "', 'TELA')";
  }
  Insert(rows);
  Refresh();
  EXPECT_EQ(Pedidos(), (Texts{"101", "202", "410", "411"}));
  EXPECT_EQ(preparing_, (Texts{"310", "311", "312", "313", "314", "315"}));
  // Counts the ready rows alone, not the six in preparation.
  EXPECT_EQ(dados_.qManut.RecordCount(), 4);
}

TEST_F(PreparingQuery, LongAndNullNumbersAndAStatusWithQuotesAndBackslashes) {
  // The value is it's \' "x" --, which would end a quoted literal early and start a comment if
  // pasted into the statement raw.
  const std::string status = "it's \\' \"x\" --";
  Read(status, 4, 10);
  testserver::Sql("ALTER TABLE PEDIDOS.SENHA_PEDIDO MODIFY STATUS VARCHAR(40)");
  // After C++ and SQL unescaping, the first two rows hold exactly that status. The third holds
  // only its beginning and must not match.
  Insert(
      "('ABCDEFGHIJKLMNOPQRS', '2026-01-01 10:01', 'it''s \\\\'' \"x\" --'), (NULL, '2026-01-01 10:02', 'it''s "
      "\\\\'' \"x\" --'), ('1', '2026-01-01 10:03', 'it''s')");
  Refresh();
  EXPECT_EQ(preparing_, (Texts{"ABCDEFGHIJKLMNO", "NULL"})) << "cut to 15 as the cells, NULL kept for the count";
  EXPECT_TRUE(Pedidos().empty());
  EXPECT_EQ(dados_.qManut.SQL().find(status), std::string::npos) << "the value is never in the statement's text";

  // With the server's mode that takes backslashes as they stand, the literal means the same.
  dados_.Conexao.Execute("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')");
  // Emptied so that the numbers compared below can only come from a run under the new mode, which
  // holds for this connection's session.
  preparing_.clear();
  Refresh();
  EXPECT_EQ(preparing_, (Texts{"ABCDEFGHIJKLMNO", "NULL"}));
}

TEST_F(PreparingQuery, WithoutTheKeyTheStatementIsTheDescribedOneAndEveryRunHandsTheArea) {
  EXPECT_EQ(dados_.qManut.SQL(), "select * from SENHA_PEDIDO  where STATUS = 'TELA' ORDER BY DATA_HORA  LIMIT 4");
  Read("PREPARO", 4, 101);
  Refresh();
  EXPECT_EQ(runs_, 2) << "the open and the refresh, each in one round trip";
  EXPECT_TRUE(preparing_.empty());
  // The parentheses give each half its own order and limit. EM_PREPARO is NULL for ready rows and
  // 1 for those in preparation, which tells the halves apart. The status travels as hex digits, 50
  // 52 45 50 41 52 4F for PREPARO, so no quote or backslash in it can touch the syntax; _latin1
  // makes it text, compared by collation instead of as raw bytes.
  EXPECT_EQ(dados_.qManut.SQL(),
            "(select *, NULL AS EM_PREPARO from SENHA_PEDIDO  where STATUS = 'TELA' ORDER BY DATA_HORA  LIMIT 4) "
            "UNION ALL (select *, 1 from SENHA_PEDIDO  where STATUS = _latin1 X'5052455041524F' ORDER BY DATA_HORA  "
            "LIMIT 101)");
}
