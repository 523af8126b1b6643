/*
 * Turns connection and refresh events into log lines and a short status, speaking when something
 * changes rather than at every refresh. The first failed refresh opens an outage by setting
 * failingSince_, and the next Showing reports its length and closes it. In between, failures_
 * remembers which messages have been logged.
 */
#include "OperatorLog.h"

#include <ctime>

#include "Log.h"
#include "SettingsFileAccess.h"
#include "SqlError.h"
#include "dmDados.h"

namespace {

// Past this many different messages in one outage, further ones are not logged.
constexpr std::size_t MostFailuresLogged = 8;

std::string ClockTime(OperatorLog::Clock::time_point when) {
  const std::time_t time = OperatorLog::Clock::to_time_t(when);
  std::tm local{};
  ::localtime_r(&time, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// The password is left out because this text goes into the log.
std::string Where(const ConnectionSettings& settings) {
  return "database " + settings.DataBase + " on " + settings.HostName + " as " + settings.User_Name;
}

// The client library's own errors (2000-2999) mean the server could not be reached or stopped
// answering; the others come from the server.
bool Unreachable(const std::exception& error) {
  // An exception of another type gives null here and counts as a refresh failure, not as an
  // unreachable server.
  const auto* sql = dynamic_cast<const EZSQLException*>(&error);
  return sql && sql->ErrorCode() >= 2000 && sql->ErrorCode() < 3000;
}

std::string Orders(int count) {
  if (count == 0) return "no orders";
  if (count == 1) return "1 order";
  return std::to_string(count) + " orders";
}

}  // namespace

std::string DurationText(std::chrono::seconds length) {
  // A negative length, as after the clock was set back, counts as 0.
  const auto total = std::max<long long>(length.count(), 0);
  // For example 3725 s gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so "1 h 2 min 5 s".
  const long long hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
  if (hours > 0) return std::to_string(hours) + " h " + std::to_string(minutes) + " min " + std::to_string(seconds) + " s";
  if (minutes > 0) return std::to_string(minutes) + " min " + std::to_string(seconds) + " s";
  return std::to_string(seconds) + " s";
}

// The status lambda holds this object's address, so the object must stay where it was made while
// output_ is in use.
OperatorLog::OperatorLog()
    : output_{WriteLog, [this](const std::string& text) { notifier_.Status(text); }, [] { return Clock::now(); }} {}

void OperatorLog::Started(const std::string& settingsPath) {
  Line("starting with the settings file " + settingsPath);
  if (const std::string problem = SettingsFileProblem(settingsPath); !problem.empty())
    Line("warning: " + problem + "; the settings are then read as empty");
  Status("connecting");
}

void OperatorLog::Connected(const ConnectionSettings& settings, const std::string& serverVersion) {
  Line("connected to " + Where(settings) + " (server " + serverVersion + ")");
  Status("connected");
}

// Leaves failingSince_ alone: only failed refreshes open an outage, so its length is not counted
// from here.
void OperatorLog::ConnectFailed(const ConnectionSettings& settings, const std::string& message, bool retrying) {
  Line("cannot connect to " + Where(settings) + ": " + message + (retrying ? "; trying again at every refresh" : ""));
  Status(retrying ? "waiting for the database" : "cannot connect to the database");
}

void OperatorLog::Showing(int orders) {
  // When the very first refreshes fail, the first success is reported as the end of an outage and
  // the "first refresh" line is never written.
  if (failingSince_) {
    const auto outage = std::chrono::duration_cast<std::chrono::seconds>(output_.now() - *failingSince_);
    Line("the database answers again after " + DurationText(outage) + "; showing " + Orders(orders));
  } else if (!refreshed_) {
    Line("first refresh: showing " + Orders(orders));
  }
  refreshed_ = true;
  failingSince_.reset();
  // Forgetting the messages lets the same error be logged again in the next outage.
  failures_.clear();
  Status("showing " + Orders(orders));
}

void OperatorLog::RefreshFailed(const std::exception& error) {
  const std::string message = error.what();
  if (!failingSince_) {
    failingSince_ = output_.now();
    failures_.insert(message);
    Line("refresh failed: " + message);
    // Set once per outage, so the status keeps the first failure's time and kind even if later
    // errors differ.
    Status((Unreachable(error) ? "database unreachable since " : "refresh failing since ") + ClockTime(*failingSince_));
  } else if (!failures_.count(message) && failures_.size() < MostFailuresLogged) {
    // Reached only by a message not yet seen in this outage; the first one counts towards the
    // limit too.
    Line("refresh still failing, now: " + message);
    failures_.insert(message);
  }
}

void OperatorLog::Ending() {
  if (status_.empty()) return;  // nothing was started
  Line("ending");
  Status("ending");
}

void OperatorLog::Status(std::string text) {
  // Showing calls this at every refresh, so an unchanged text stops here and does not reach the
  // output again.
  if (text == status_) return;
  status_ = std::move(text);
  output_.status(status_);
}
