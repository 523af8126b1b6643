/*
 * Opens, refuses and closes database connections against a private MariaDB server, and checks the
 * message given when no client library loads. The suite set-up makes one database and a read-only
 * account before the tests, and the fixture skips its tests when the server is absent.
 * ConnectError turns a refused connect into its text, which the tests compare with the message
 * expected. The library test stands outside the fixture, so it runs without a server.
 */
#include <gtest/gtest.h>

#include "TestServer.h"
#include "ZConnection.h"

namespace {

class Connection : public testing::Test {
 protected:
  // Runs before any SetUp, so it needs its own check for the server: the skip in SetUp would come
  // too late for these statements.
  static void SetUpTestSuite() {
    if (!testserver::Available()) return;
    testserver::CreateStandardOrderTable("BANCO");
    // The server matches an account by user and host together, so the local and the TCP tests each
    // have an entry to match.
    testserver::Sql(
        "CREATE OR REPLACE USER 'painel'@'localhost' IDENTIFIED BY 'segredo';"
        "CREATE OR REPLACE USER 'painel'@'127.0.0.1' IDENTIFIED BY 'segredo';"
        "GRANT SELECT ON BANCO.* TO 'painel'@'localhost'; GRANT SELECT ON BANCO.* TO 'painel'@'127.0.0.1'");
  }
  void SetUp() override {
    if (!testserver::Available()) GTEST_SKIP() << "no private MariaDB server";
  }

  // The error message of connecting with these values, or "" when it connects.
  static std::string ConnectError(TZConnection& connection) {
    try {
      connection.SetConnected(true);
      return "";
    } catch (const EZSQLException& error) {
      // A refused connect must leave the object closed; checked here, this holds for every refusal
      // the tests provoke.
      EXPECT_FALSE(connection.Connected());
      return error.Message();
    }
  }
};

}  // namespace

TEST_F(Connection, ConnectsWithTheSettingsAndReportsRefusals) {
  const struct {
    const char* host;
    const char* user;
    const char* password;
    const char* database;
    // Empty stands for a connect that succeeds. A missing database reads differently by user:
    // painel, with rights on BANCO only, is denied, while root is told that it is unknown.
    const char* error;
    // clang-format off
  } cases[] = {
      {"localhost", "painel", "segredo", "BANCO", ""},
      {"localhost", "painel", "errada", "BANCO",
       "SQL Error: Access denied for user 'painel'@'localhost' (using password: YES)"},
      {"localhost", "painel", "", "BANCO",
       "SQL Error: Access denied for user 'painel'@'localhost' (using password: NO)"},
      {"localhost", "painel", "segredo", "NADA",
       "SQL Error: Access denied for user 'painel'@'localhost' to database 'NADA'"},
      {"localhost", "root", "", "NADA", "SQL Error: Unknown database 'NADA'"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.user << "/" << c.password << "/" << c.database);
    TZConnection connection;
    connection.HostName = c.host;
    connection.User = c.user;
    connection.Password = c.password;
    connection.Database = c.database;
    EXPECT_EQ(ConnectError(connection), c.error);
    EXPECT_EQ(connection.Connected(), std::string(c.error).empty());
  }
}

TEST_F(Connection, ReachesTheServerOverTcpOnPort3306) {
  if (!testserver::TcpAvailable()) GTEST_SKIP() << "no network namespace of the tests' own";
  TZConnection connection;
  connection.HostName = "127.0.0.1";
  connection.User = "painel";
  connection.Password = "segredo";
  connection.Database = "BANCO";
  EXPECT_EQ(ConnectError(connection), "");

  TZConnection unreachable;
  unreachable.HostName = "127.0.0.2";  // nothing listens there
  unreachable.User = "painel";
  // Only the start is compared, up to the bracket; rfind from position 0 matches there or not at
  // all.
  EXPECT_EQ(ConnectError(unreachable).rfind("SQL Error: Can't connect to server on '127.0.0.2' (", 0), 0u);
}

TEST_F(Connection, OpenAndCloseAreIdempotent) {
  TZConnection connection;
  connection.HostName = "localhost";
  connection.User = "root";
  // Closing a connection that was never opened must do nothing.
  connection.SetConnected(false);
  EXPECT_FALSE(connection.Connected());
  connection.SetConnected(true);
  connection.SetConnected(true);
  EXPECT_TRUE(connection.Connected());
  connection.SetConnected(false);
  EXPECT_FALSE(connection.Connected());
}

TEST(ClientLibrary, NamesEveryFileTriedWhenNoneLoads) {
  EXPECT_EQ(ClientLibrary::DefaultNames(),
            (std::vector<std::string>{"libmariadb.so.3", "libmysqlclient.so.21", "libmysqlclient.so"}));
  TZConnection connection;
  // The names have to be replaced before the connect, which is when the library is looked for.
  connection.SetLibraryNames({"libnone51.so", "libnone50.so", "libnone.so"});
  try {
    connection.SetConnected(true);
    // Without this line a connect that throws nothing would pass unnoticed.
    ADD_FAILURE() << "connected without a client library";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "None of the dynamic libraries can be found: libnone51.so, libnone50.so, libnone.so");
  }
  EXPECT_FALSE(connection.Connected());
}
