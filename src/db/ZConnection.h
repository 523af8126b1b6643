// A connection to a MySQL server: the settings are stored as they are given and take effect at the
// next connect.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ClientLibrary.h"
#include "SqlError.h"
#include "TlsOptions.h"

class TZConnection {
 public:
  // The longest waits on the network, in seconds: for the connect, whatever number of addresses
  // the host name stands for (name resolution is the system resolver's own), and for each read or
  // write on an open connection.
  static constexpr unsigned ConnectTimeoutSeconds = 20;
  static constexpr unsigned ReadWriteTimeoutSeconds = 15;
  // On the server, below the read bound so that the server ends the wait and the connection
  // stays: the longest wait for a table lock, and the longest run of a statement.
  static constexpr unsigned LockWaitSeconds = 10;
  static constexpr unsigned StatementSeconds = 12;

  TZConnection() = default;
  TZConnection(const TZConnection&) = delete;
  TZConnection& operator=(const TZConnection&) = delete;

  std::string Protocol = "mysql";
  int Port = 3306;
  std::string HostName;
  std::string Database;
  std::string User;
  std::string Password;
  TlsOptions Tls;
  // While not empty, a connect fails with this message without reaching the server: for a
  // connection whose settings could not be read.
  std::string Refusal;

  bool Connected() const { return handle_ != nullptr; }
  // true connects (a no-op when open) or throws; false closes (a no-op when closed).
  void SetConnected(bool value);

  // The version that the server announced; empty when not connected.
  std::string ServerVersion() const;
  // The protocol and cipher that encrypt the open connection, such as "TLSv1.3
  // TLS_AES_256_GCM_SHA384"; empty when it is not encrypted or not open.
  std::string Encryption() const;

  // The client library file names to try at the first connect of this connection.
  void SetLibraryNames(std::vector<std::string> names) { libraryNames_ = std::move(names); }

  // Asks the server whether the open connection still stands (one round trip, within the read
  // bound) and closes one that does not, so that the next statement connects afresh instead of
  // failing: for a connection left idle for longer than the server keeps one (its wait_timeout).
  void CloseIfGone();

  // Runs one statement and returns its stored result; throws EZSQLException.
  ResultHandle Execute(const std::string& statement);
  const ClientLibrary& Library() const { return *library_; }

 private:
  void Connect();
  // One try, at one address (or the host name as the settings give it) within `connectSeconds`.
  MysqlHandle ConnectTo(const std::string& address, unsigned connectSeconds);
  void ApplyTls(MYSQL* handle) const;
  [[noreturn]] void ThrowLastError(MYSQL* handle) const;

  std::vector<std::string> libraryNames_ = ClientLibrary::DefaultNames();
  std::shared_ptr<const ClientLibrary> library_;
  MysqlHandle handle_{nullptr, MysqlCloser{}};
};
