/*
 * Carries the events of the connection and of the query's runs to the log, and decides what a
 * failed start leads to. Starting() comes first, as it keeps the path that the later steps use;
 * SettingsApplied() then lifts the refusal that Starting() set for an unattended run.
 */
#include "ConnectionWatch.h"

#include "TlsSettings.h"

namespace {

OperatorLog::Target TargetOf(const TZConnection& connection) {
  return {connection.HostName, connection.Database, connection.User};
}

}  // namespace

ConnectionWatch::ConnectionWatch(TZConnection& connection, TZQuery& query) : connection_(connection) {
  // Both handlers hold this object, so it must outlive the query's last run.
  query.SetAfterRun([this](int rows) { log_.Showing(rows); });
  query.SetOnRunFailed([this](const std::exception& error) { log_.RefreshFailed(error); });
}

ConnectionWatch::~ConnectionWatch() {
  log_.Ending();
}

void ConnectionWatch::Starting(const std::string& settingsPath) {
  settingsPath_ = settingsPath;
  log_.Started(settingsPath);
  // Until the settings are read, the refreshes under the service must not log in with the
  // connection's own defaults (the form's "root" on the local server).
  if (unattended_) connection_.Refusal = SettingsNotRead(settingsPath);
}

void ConnectionWatch::SettingsApplied() {
  // The TLS settings are in place before the refusal is lifted, so no login can go ahead without
  // them.
  connection_.Tls = ReadTlsSettings(settingsPath_);
  connection_.Refusal.clear();
  settingsApplied_ = true;
}

void ConnectionWatch::Connected() {
  log_.Connected(TargetOf(connection_), connection_.ServerVersion(), connection_.Encryption());
}

ConnectionWatch::Then ConnectionWatch::ConnectFailed(const std::exception& error) {
  if (!unattended_) {
    log_.ConnectFailed(TargetOf(connection_), error, OperatorLog::Then::End);
    return Then::WarnAndEnd;
  }
  // Tells a server that could not be reached, where later refreshes may succeed, from settings
  // that were never applied, where the refusal stays, now with the error that caused it.
  if (settingsApplied_) {
    log_.ConnectFailed(TargetOf(connection_), error, OperatorLog::Then::ConnectAtARefresh);
  } else {
    connection_.Refusal = SettingsNotRead(settingsPath_, &error);
    log_.ConnectFailed(TargetOf(connection_), error, OperatorLog::Then::WaitForARestart);
  }
  return Then::GoOn;
}
