// Where the data module meets what the person who looks after the panel needs: the log and the
// service's status line hear of the connection and of every run of the order query; under the
// kiosk's service a failed start does not end the program, and a connection never logs in with
// settings that were not read; the optional [TLS] section is applied to the connection.
#pragma once

#include <exception>
#include <string>

#include "OperatorLog.h"
#include "UnattendedStart.h"
#include "ZConnection.h"
#include "ZQuery.h"

class ConnectionWatch {
 public:
  enum class Then { WarnAndEnd, GoOn };

  // Follows every run of `query`: the refreshes' outcomes go to the log.
  ConnectionWatch(TZConnection& connection, TZQuery& query);
  ~ConnectionWatch();
  ConnectionWatch(const ConnectionWatch&) = delete;
  ConnectionWatch& operator=(const ConnectionWatch&) = delete;

  // Before the settings file at `settingsPath` is first used.
  void Starting(const std::string& settingsPath);
  // The four settings are on the connection: it may connect, encrypted as [TLS] asks.
  void SettingsApplied();
  void Connected();
  // What follows a failed connection at start: the described warning and end, or (under the
  // service) nothing, as the refreshes go on.
  Then ConnectFailed(const std::exception& error);

  OperatorLog& Log() { return log_; }

 private:
  TZConnection& connection_;
  OperatorLog log_;
  std::string settingsPath_;
  bool unattended_ = UnattendedStart();
  bool settingsApplied_ = false;
};
