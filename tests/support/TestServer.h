// The private MariaDB server that scripts/test starts: reached through its socket (the client
// library's MYSQL_UNIX_PORT) and, inside the test network namespace, on 127.0.0.1:3306.
#pragma once

#include <mysql.h>

#include <memory>
#include <string>
#include <vector>

namespace testserver {

// False when the tests run without the private server; database tests then skip.
bool Available();
// Whether the server also listens on 127.0.0.1:3306 in a namespace of the tests' own.
bool TcpAvailable();

// Runs statements as root; throws std::runtime_error with the server's message on failure.
void Sql(const std::string& statements);
// Column `index` of every row that `statement` selects, run as root; NULL gives "".
std::vector<std::string> Column(const std::string& statement, unsigned index = 0);
// Drops and creates `database` with a SENHA_PEDIDO table of the given column definitions.
void CreateOrderTable(const std::string& database, const std::string& columns);
// The usual table: ID_SENHA INT, PEDIDO VARCHAR(20), DATA_HORA DATETIME, STATUS VARCHAR(10).
void CreateStandardOrderTable(const std::string& database);

// Stops and starts the private server (its data stays).
void Stop();
void Start();

// The folder of the server's TLS files: ca.pem and ca.key of its authority, server.pem.
std::string TlsFolder();

// While it lives, the server accepts only encrypted connections over TCP (the Unix socket counts as
// secure), as managed services do.
class SecureTransportRequired {
 public:
  SecureTransportRequired() { Sql("SET GLOBAL require_secure_transport=ON"); }
  ~SecureTransportRequired() { Sql("SET GLOBAL require_secure_transport=OFF"); }
  SecureTransportRequired(const SecureTransportRequired&) = delete;
  SecureTransportRequired& operator=(const SecureTransportRequired&) = delete;
};

// A connection as root that stays open as long as the object, for what must outlast a statement
// (a table lock). Throws std::runtime_error with the server's message.
class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  void Sql(const std::string& statement);

 private:
  MYSQL* handle_;
};

}  // namespace testserver
