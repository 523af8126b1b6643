#include "ZConnection.h"

#include <errmsg.h>

namespace {

bool IsConnectionLost(unsigned errorCode) {
  return errorCode == CR_SERVER_GONE_ERROR || errorCode == CR_SERVER_LOST ||
         errorCode == CR_SERVER_LOST_EXTENDED;
}

std::string TrimBlanks(std::string text) {
  const auto blank = [](unsigned char c) { return c <= ' '; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  return text.substr(start);
}

}  // namespace

void TZConnection::SetConnected(bool value) {
  if (value && !handle_) Connect();
  if (!value) handle_.reset();
}

void TZConnection::Connect() {
  if (!library_) library_ = ClientLibrary::Load(libraryNames_);

  MysqlHandle handle(library_->init(nullptr), MysqlCloser{library_});
  if (!handle) throw EZSQLException("Cannot connect to SQL server", 0);
  // Bounded waits: a host that drops packets or a hung server becomes an ordinary failed refresh
  // instead of a frozen panel.
  library_->options(handle.get(), MYSQL_OPT_CONNECT_TIMEOUT, &ConnectTimeoutSeconds);
  library_->options(handle.get(), MYSQL_OPT_READ_TIMEOUT, &ReadWriteTimeoutSeconds);
  library_->options(handle.get(), MYSQL_OPT_WRITE_TIMEOUT, &ReadWriteTimeoutSeconds);
  // Text stays single-byte Windows-1252 (the server's latin1) end to end.
  library_->options(handle.get(), MYSQL_SET_CHARSET_NAME, "latin1");

  if (!library_->real_connect(handle.get(), HostName.c_str(), User.c_str(), Password.c_str(),
                              Database.c_str(), static_cast<unsigned>(Port), nullptr, 0)) {
    ThrowLastError(handle.get(), "Cannot connect to SQL server");
  }
  handle_ = std::move(handle);
}

std::string TZConnection::ServerVersion() const {
  if (!handle_) return {};
  const char* version = library_->server_info(handle_.get());
  return version ? version : "";
}

ResultHandle TZConnection::Execute(const std::string& statement) {
  SetConnected(true);
  MYSQL* handle = handle_.get();
  try {
    if (library_->real_query(handle, statement.data(), statement.size()) != 0)
      ThrowLastError(handle, nullptr);
    ResultHandle result(library_->store_result(handle), ResultFreer{library_});
    if (!result && library_->field_count(handle) != 0) ThrowLastError(handle, nullptr);
    return result;
  } catch (const EZSQLException& error) {
    // A lost connection is not kept: the next statement connects again, so a panel outlives a
    // restart of its database.
    if (IsConnectionLost(error.ErrorCode())) handle_.reset();
    throw;
  }
}

void TZConnection::ThrowLastError(MYSQL* handle, const char* fallback) const {
  const unsigned code = library_->errno_(handle);
  const std::string text = TrimBlanks(library_->error(handle));
  if (fallback && (code == 0 || text.empty())) throw EZSQLException(fallback, code);
  throw EZSQLException("SQL Error: " + text, code);
}
