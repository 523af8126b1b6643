#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "SessionBounds.h"
#include "TestServer.h"
#include "ZConnection.h"

TEST(SessionBoundsStatement, UsesTheVariablesOfTheServerAtHand) {
  const struct {
    const char* version;
    const char* statement;
    // clang-format off
  } cases[] = {
      {"10.11.6-MariaDB-0+deb12u1", "SET SESSION lock_wait_timeout=10, max_statement_time=12"},
      {"5.5.5-10.4.32-MariaDB-log", "SET SESSION lock_wait_timeout=10, max_statement_time=12"},
      {"10.0.38-MariaDB", "SET SESSION lock_wait_timeout=10"},
      {"8.0.36-0ubuntu0.22.04.1", "SET SESSION lock_wait_timeout=10, max_execution_time=12000"},
      {"5.7.8-rc", "SET SESSION lock_wait_timeout=10, max_execution_time=12000"},
      {"5.7.7-rc-log", "SET SESSION lock_wait_timeout=10"},
      {"5.6.51", "SET SESSION lock_wait_timeout=10"},
      {"", "SET SESSION lock_wait_timeout=10"},
      // Older than the lock wait's variable: nothing to set, rather than a refused statement.
      {"5.5.3", "SET SESSION lock_wait_timeout=10"},
      {"5.5.2-m2", ""},
      {"5.1.73-log", ""},
      {"5.0.96", ""},
      {"5.5.68-MariaDB", "SET SESSION lock_wait_timeout=10"},
      {"5.3.12-MariaDB", ""},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(SessionBoundsStatement(c.version, 10, 12), c.statement) << c.version;
}

TEST(EndsTheConnection, TellsTheErrorsAfterWhichTheConnectionIsDead) {
  // Lost by the client, server gone, lost with more detail; the server shut down, killed the
  // connection, or found it idle too long (MySQL).
  for (const unsigned code : {2013u, 2006u, 2055u, 1053u, 1927u, 4031u}) EXPECT_TRUE(EndsTheConnection(code)) << code;
  // A lock wait, a statement over its time, a denied login, a missing table: the connection goes on.
  for (const unsigned code : {1205u, 1969u, 3024u, 1045u, 1146u}) EXPECT_FALSE(EndsTheConnection(code)) << code;
}

namespace {

using Clock = std::chrono::steady_clock;

// A connection of the panel's kind against the private server: what it leaves on the server when a
// statement takes too long.
class SessionOnTheServer : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testserver::Available()) return;
    testserver::CreateStandardOrderTable("LIMITES");
    testserver::Sql(
        "INSERT INTO LIMITES.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES ('1', NOW(), 'TELA');"
        "CREATE OR REPLACE USER 'limitado'@'localhost' IDENTIFIED BY 'segredo';"
        "GRANT SELECT ON LIMITES.* TO 'limitado'@'localhost'");
  }
  void SetUp() override {
    if (!testserver::Available()) GTEST_SKIP() << "no private MariaDB server";
    connection_.HostName = "localhost";
    connection_.User = "limitado";
    connection_.Password = "segredo";
    connection_.Database = "LIMITES";
  }

  std::string Value(const std::string& statement) {
    const ResultHandle result = connection_.Execute(statement);
    const MYSQL_ROW row = connection_.Library().fetch_row(result.get());
    return row && row[0] ? row[0] : "NULL";
  }
  // The statements of the user limitado that the server is running now.
  static std::vector<std::string> Running() {
    return testserver::Column(
        "SELECT INFO FROM information_schema.PROCESSLIST WHERE USER = 'limitado' AND COMMAND = 'Query'");
  }
  // Whether none of them runs within `bound`: the server answers the client an instant before it
  // shows the thread idle, longer on a loaded machine. A statement left running would run on for
  // its 30 s.
  static bool NoneRunningWithin(std::chrono::milliseconds bound) {
    const auto end = Clock::now() + bound;
    while (!Running().empty()) {
      if (Clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }
  // Runs `statement`, expecting the server's error `code`; how long it took, in seconds.
  double FailsWith(const std::string& statement, unsigned code) {
    const auto start = Clock::now();
    try {
      connection_.Execute(statement);
      ADD_FAILURE() << statement << " succeeded";
    } catch (const EZSQLException& error) {
      EXPECT_EQ(error.ErrorCode(), code) << error.Message();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  TZConnection connection_;
};

}  // namespace

TEST_F(SessionOnTheServer, EveryConnectionBoundsItsLockWaitsAndStatementsBeforeItsFirstStatement) {
  EXPECT_EQ(Value("SELECT @@SESSION.lock_wait_timeout"), "10");
  EXPECT_EQ(Value("SELECT @@SESSION.max_statement_time"), "12.000000");
  EXPECT_EQ(Value("SELECT @@SESSION.autocommit"), "1") << "auto-commit, the server's default, stays";
}

TEST_F(SessionOnTheServer, ALockedTableEndsTheStatementWithTheServersMessageAndTheConnectionStays) {
  const std::string thread = Value("SELECT CONNECTION_ID()");
  {
    testserver::Session maintenance;
    maintenance.Sql("LOCK TABLES LIMITES.SENHA_PEDIDO WRITE");
    const double took = FailsWith("select * from SENHA_PEDIDO where STATUS = 'TELA'", 1205);
    EXPECT_GE(took, TZConnection::LockWaitSeconds - 0.5);
    EXPECT_LT(took, TZConnection::ReadWriteTimeoutSeconds) << "before the client gives up";
    EXPECT_TRUE(connection_.Connected());
    EXPECT_TRUE(NoneRunningWithin(std::chrono::seconds(2))) << "nothing of it waits on";
  }
  EXPECT_EQ(Value("SELECT COUNT(*) FROM SENHA_PEDIDO"), "1") << "the lock is gone: the same connection reads";
  EXPECT_EQ(Value("SELECT CONNECTION_ID()"), thread) << "no reconnect";
}

TEST_F(SessionOnTheServer, AStatementThatRunsTooLongIsEndedByTheServerBeforeTheClientGivesUp) {
  const double took = FailsWith("SELECT SLEEP(30) FROM SENHA_PEDIDO", 1969);
  EXPECT_GE(took, TZConnection::StatementSeconds - 0.5);
  EXPECT_LT(took, TZConnection::ReadWriteTimeoutSeconds);
  EXPECT_TRUE(connection_.Connected());
  EXPECT_TRUE(NoneRunningWithin(std::chrono::seconds(2)));
}

// The night of a shop with opening hours: the connection idles longer than the server keeps it.
TEST_F(SessionOnTheServer, AConnectionTheServerEndedWhileIdleIsClosedWhenLookedAtAndOneThatStandsIsKept) {
  const std::string standing = Value("SELECT CONNECTION_ID()");
  connection_.CloseIfGone();
  EXPECT_TRUE(connection_.Connected());
  EXPECT_EQ(Value("SELECT CONNECTION_ID()"), standing) << "kept";

  connection_.Execute("SET SESSION wait_timeout = 1");
  const auto serverKeepsIt = [&] {
    return !testserver::Column("SELECT ID FROM information_schema.PROCESSLIST WHERE ID = " + standing).empty();
  };
  for (int i = 0; i < 50 && serverKeepsIt(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_FALSE(serverKeepsIt()) << "the server ended it";
  connection_.CloseIfGone();
  EXPECT_FALSE(connection_.Connected());
  std::string next;
  EXPECT_NO_THROW(next = Value("SELECT CONNECTION_ID()")) << "the next statement connects afresh";
  EXPECT_NE(next, standing);
}

TEST_F(SessionOnTheServer, AConnectionTheServerEndsIsDroppedAndTheNextStatementConnectsAgain) {
  const struct {
    const char* name;
    std::function<void(const std::string& thread)> end;
    bool stopsServer;
    // clang-format off
  } cases[] = {
      {"killed", [](const std::string& thread) { testserver::Sql("KILL CONNECTION " + thread); }, false},
      {"server shut down", [](const std::string&) { testserver::Stop(); }, true},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string thread = Value("SELECT CONNECTION_ID()");
    std::thread ender([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      c.end(thread);
    });
    try {
      connection_.Execute("SELECT SLEEP(5)");
      ADD_FAILURE() << "the statement outlived its connection";
    } catch (const EZSQLException& error) {
      EXPECT_TRUE(EndsTheConnection(error.ErrorCode())) << error.ErrorCode() << " " << error.Message();
    }
    ender.join();
    EXPECT_FALSE(connection_.Connected()) << "a dead connection is not kept for another failure";
    if (c.stopsServer) testserver::Start();
    EXPECT_NE(Value("SELECT CONNECTION_ID()"), thread);
  }
}
