/*
 * Runs SQL as root on a MariaDB server through the client library, and starts or stops that server
 * with a shell command. Sql and Column each open a connection for the one call and close it on
 * leaving, while a Session holds its handle from constructor to destructor. Environment variables,
 * read anew at each use, give the script, its folder and whether TCP is on.
 */
#include "TestServer.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace testserver {

namespace {

struct Closer {
  void operator()(MYSQL* handle) const { mysql_close(handle); }
};

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void RunScript(const std::string& verb) {
  // Only standard output is dropped, so the script's error messages still show.
  const std::string command = Environment("PAINEL_MARIADB_SCRIPT") + " " + verb + " " +
                              Environment("PAINEL_MARIADB_DIR") + (TcpAvailable() ? " --tcp" : "") + " >/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot " + verb + " the test server");
}

}  // namespace

bool Available() {
  return !Environment("MYSQL_UNIX_PORT").empty();
}
bool TcpAvailable() {
  return Environment("PAINEL_TEST_TCP") == "1";
}

void Sql(const std::string& statements) {
  std::unique_ptr<MYSQL, Closer> handle(mysql_init(nullptr));
  if (!mysql_real_connect(handle.get(), "localhost", "root", "", nullptr, 0, nullptr, CLIENT_MULTI_STATEMENTS))
    throw std::runtime_error(mysql_error(handle.get()));
  if (mysql_query(handle.get(), statements.c_str()) != 0) throw std::runtime_error(mysql_error(handle.get()));
  // Each statement's result has to be taken before the next one can be read. A null result means
  // either no result set or a failure, so mysql_errno decides.
  do {
    if (MYSQL_RES* result = mysql_store_result(handle.get())) mysql_free_result(result);
    if (mysql_errno(handle.get()) != 0) throw std::runtime_error(mysql_error(handle.get()));
  } while (mysql_next_result(handle.get()) == 0);
  // mysql_next_result gives -1 after the last statement and a positive number when a later one
  // failed; both end the loop, and the error number tells them apart.
  if (mysql_errno(handle.get()) != 0) throw std::runtime_error(mysql_error(handle.get()));
}

std::vector<std::string> Column(const std::string& statement, unsigned index) {
  std::unique_ptr<MYSQL, Closer> handle(mysql_init(nullptr));
  if (!mysql_real_connect(handle.get(), "localhost", "root", "", nullptr, 0, nullptr, 0) ||
      mysql_query(handle.get(), statement.c_str()) != 0)
    throw std::runtime_error(mysql_error(handle.get()));
  // Null for a statement without a result set, which then gives an empty list. The index must be
  // below the column count.
  const std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> result(mysql_store_result(handle.get()),
                                                                        mysql_free_result);
  std::vector<std::string> values;
  while (MYSQL_ROW row = result ? mysql_fetch_row(result.get()) : nullptr)
    values.emplace_back(row[index] ? row[index] : "");
  return values;
}

void CreateOrderTable(const std::string& database, const std::string& columns) {
  Sql("DROP DATABASE IF EXISTS " + database + "; CREATE DATABASE " + database + " CHARACTER SET latin1; CREATE TABLE " +
      database + ".SENHA_PEDIDO (" + columns + ")");
}

void CreateStandardOrderTable(const std::string& database) {
  CreateOrderTable(database,
                   "ID_SENHA INT NOT NULL AUTO_INCREMENT PRIMARY KEY, PEDIDO VARCHAR(20), "
                   "DATA_HORA DATETIME, STATUS VARCHAR(10)");
}

void Stop() {
  RunScript("stop");
}

std::string TlsFolder() {
  return Environment("PAINEL_MARIADB_DIR") + "/tls";
}

Session::Session() : handle_(mysql_init(nullptr)) {
  if (!mysql_real_connect(handle_, "localhost", "root", "", nullptr, 0, nullptr, 0)) {
    // The message belongs to the handle, so it is copied before the close. A constructor that
    // throws gets no destructor call, hence the close here.
    const std::string error = mysql_error(handle_);
    mysql_close(handle_);
    throw std::runtime_error(error);
  }
}

Session::~Session() {
  mysql_close(handle_);
}

void Session::Sql(const std::string& statement) {
  if (mysql_query(handle_, statement.c_str()) != 0) throw std::runtime_error(mysql_error(handle_));
  if (MYSQL_RES* result = mysql_store_result(handle_)) mysql_free_result(result);
}
void Start() {
  RunScript("start");
}

}  // namespace testserver
