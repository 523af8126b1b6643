#include "ZConnection.h"

#include <errmsg.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "HostAddresses.h"
#include "PinnedHost.h"
#include "SessionBounds.h"
#include "TlsPeerCheck.h"

namespace {

std::string TrimBlanks(std::string text) {
  const auto blank = [](unsigned char c) { return c <= ' '; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  return text.substr(start);
}

}  // namespace

bool EndsTheConnection(unsigned errorCode) {
  // The server's own word: shutting down, connection killed, (MySQL) idle too long.
  constexpr unsigned ServerShutdown = 1053, ConnectionKilled = 1927, ClientInteractionTimeout = 4031;
  return errorCode == CR_SERVER_GONE_ERROR || errorCode == CR_SERVER_LOST || errorCode == CR_SERVER_LOST_EXTENDED ||
         errorCode == ServerShutdown || errorCode == ConnectionKilled || errorCode == ClientInteractionTimeout;
}

void TZConnection::SetConnected(bool value) {
  if (value && !handle_) Connect();
  if (!value) handle_.reset();
}

void TZConnection::Connect() {
  if (!Refusal.empty()) throw Exception(Refusal);
  if (!library_) library_ = ClientLibrary::Load(libraryNames_);
  // The bound holds for the whole connect, the name's look-up included: each address gets its share
  // of the time that is left, so that one that does not answer leaves time for the next.
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(ConnectTimeoutSeconds);
  const auto secondsLeft = [&deadline] {
    return std::chrono::duration_cast<std::chrono::seconds>(deadline - Clock::now()).count();
  };
  const std::vector<std::string> addresses = HostAddresses(HostName, deadline - Clock::now());
  if (addresses.size() < 2) {
    handle_ = ConnectTo(addresses.empty() ? HostName : addresses.front(),
                        static_cast<unsigned>(std::max<long long>(secondsLeft(), 1)));
    return;
  }
  for (std::size_t i = 0;; ++i) {
    const auto left = secondsLeft();
    const auto share = left / static_cast<long long>(addresses.size() - i);
    try {
      handle_ = ConnectTo(addresses[i], static_cast<unsigned>(std::max<long long>(share, 1)));
      return;
    } catch (const EZSQLException& error) {
      // Only an address that does not answer sends the connect on to the next one.
      const bool unanswered = error.ErrorCode() == CR_CONN_HOST_ERROR || error.ErrorCode() == CR_CONNECTION_ERROR;
      if (!unanswered || i + 1 == addresses.size() || deadline - Clock::now() < std::chrono::seconds(1)) throw;
    }
  }
}

MysqlHandle TZConnection::ConnectTo(const std::string& address, unsigned connectSeconds) {
  MysqlHandle handle(library_->init(nullptr), MysqlCloser{library_});
  if (!handle) throw EZSQLException("Cannot connect to SQL server", 0);
  // Bounded waits: a host that drops packets or a hung server becomes an ordinary failed refresh
  // instead of a frozen panel. Each library tries a read again only when a signal cut it short, so
  // the bounds hold per wait.
  const unsigned readWriteBound = ReadWriteTimeoutSeconds;
  library_->options(handle.get(), MYSQL_OPT_CONNECT_TIMEOUT, &connectSeconds);
  library_->options(handle.get(), MYSQL_OPT_READ_TIMEOUT, &readWriteBound);
  library_->options(handle.get(), MYSQL_OPT_WRITE_TIMEOUT, &readWriteBound);
  // Text stays single-byte Windows-1252 (the server's latin1) end to end.
  library_->options(handle.get(), MYSQL_SET_CHARSET_NAME, "latin1");
  ApplyTls(handle.get());
  std::optional<TlsPeerCheck> peerCheck;
  if (Tls.Mode == TlsMode::Verify) peerCheck.emplace(*library_, handle.get(), HostName);
  // Our check names the host as the settings do; a library that checks the certificate itself
  // checks it against the name it is given, which then leads to this address alone.
  const std::string& host = peerCheck && !peerCheck->Installed() ? HostName : address;
  std::optional<PinnedHost> pin;
  if (host != address) pin.emplace(HostName, address);

  if (!library_->real_connect(handle.get(), host.c_str(), User.c_str(), Password.c_str(), Database.c_str(),
                              static_cast<unsigned>(Port), nullptr, 0)) {
    // The library words a refusal of ours as a lost connection.
    if (peerCheck && !peerCheck->Failure().empty())
      throw EZSQLException("SQL Error: " + peerCheck->Failure(), CR_SSL_CONNECTION_ERROR);
    // A library that checks the certificate itself names no date: the clock is said all the same.
    std::string text = TrimBlanks(library_->error(handle.get()));
    const unsigned code = library_->errno_(handle.get());
    if (code == 0 || text.empty()) throw EZSQLException("Cannot connect to SQL server", code);
    // The host as the settings name it, with the address that was tried.
    if (const auto at = text.find("'" + host + "'"); address != HostName && at != std::string::npos)
      text.replace(at, host.size() + 2, "'" + HostName + "' (" + address + ")");
    throw EZSQLException("SQL Error: " + text + ClockHint(text), code);
  }
  // A statement this client has given up on must not go on running on the server: a table lock
  // ends in an error before the read bound, and so does a statement that runs too long.
  const std::string session =
      SessionBoundsStatement(library_->server_info(handle.get()), LockWaitSeconds, StatementSeconds);
  if (!session.empty() && library_->real_query(handle.get(), session.data(), session.size()) != 0)
    ThrowLastError(handle.get());
  return handle;
}

void TZConnection::ApplyTls(MYSQL* handle) const {
  if (!library_->IsMariaDB()) {
    // Its options beyond the first few are numbered otherwise than this program's.
    if (Tls.Mode == TlsMode::Off) return;
    throw Exception("Encryption needs the MariaDB client library libmariadb.so.3; " + library_->Name() + " was loaded");
  }
  // Said even when off: newer versions of the library encrypt and check certificates by default.
  const my_bool encrypt = Tls.Mode != TlsMode::Off;
  const my_bool verify = Tls.Mode == TlsMode::Verify;
  library_->options(handle, MYSQL_OPT_SSL_ENFORCE, &encrypt);
  library_->options(handle, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
  if (!encrypt) return;
  // Given an authority, the library checks the certificate's chain whatever the mode says; and
  // with none, Connector/C 3.4 may take a signature from the server in place of the chain, so
  // verify names the system's own.
  if (verify) {
    if (!Tls.CA.empty()) {
      library_->options(handle, MYSQL_OPT_SSL_CA, Tls.CA.c_str());
    } else {
      const TrustLocations system = SystemTrust();
      if (!system.file.empty()) library_->options(handle, MYSQL_OPT_SSL_CA, system.file.c_str());
      library_->options(handle, MYSQL_OPT_SSL_CAPATH, system.dir.c_str());
    }
  }
  if (!Tls.Cert.empty()) library_->options(handle, MYSQL_OPT_SSL_CERT, Tls.Cert.c_str());
  if (!Tls.Key.empty()) library_->options(handle, MYSQL_OPT_SSL_KEY, Tls.Key.c_str());
}

std::string TZConnection::ServerVersion() const {
  if (!handle_) return {};
  const char* version = library_->server_info(handle_.get());
  return version ? version : "";
}

std::string TZConnection::Encryption() const {
  if (!handle_) return {};
  const char* cipher = library_->ssl_cipher(handle_.get());
  if (!cipher) return {};
  const char* version = nullptr;
  if (library_->get_infov) library_->get_infov(handle_.get(), MARIADB_CONNECTION_TLS_VERSION, &version);
  return version ? std::string(version) + " " + cipher : std::string(cipher);
}

void TZConnection::CloseIfGone() {
  if (handle_ && library_->ping(handle_.get()) != 0) handle_.reset();
}

ResultHandle TZConnection::Execute(const std::string& statement) {
  SetConnected(true);
  MYSQL* handle = handle_.get();
  try {
    if (library_->real_query(handle, statement.data(), statement.size()) != 0) ThrowLastError(handle);
    ResultHandle result(library_->store_result(handle), ResultFreer{library_});
    if (!result && library_->field_count(handle) != 0) ThrowLastError(handle);
    return result;
  } catch (const EZSQLException& error) {
    // A lost connection is not kept: the next statement connects again, so a panel outlives a
    // restart of its database.
    if (EndsTheConnection(error.ErrorCode())) handle_.reset();
    throw;
  }
}

void TZConnection::ThrowLastError(MYSQL* handle) const {
  const unsigned code = library_->errno_(handle);
  const std::string text = TrimBlanks(library_->error(handle));
  throw EZSQLException("SQL Error: " + text, code);
}
