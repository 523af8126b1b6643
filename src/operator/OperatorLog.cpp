/*
 * Turns the panel's events (start, connection, refreshes, screen, opening hours) into log lines, a
 * status text and the state kept in panel_. An event method updates panel_ first and calls
 * StateChanged last. failingSince_ and failures_ span an outage from its first failed refresh to
 * the next one that succeeds, so the log gets its beginning, its new messages and its end, not
 * every refresh. Status is the one way to the status output: it adds the missing screen and drops
 * repeats.
 */
#include "OperatorLog.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "Log.h"
#include "SettingsFileAccess.h"
#include "SettingsFileLint.h"
#include "SiteSettings.h"
#include "SqlError.h"

namespace {

// Past this many different messages in one outage, further ones are not logged.
constexpr std::size_t MostFailuresLogged = 8;

// Local time of day without a date; the eight characters and their zero fit the 16 bytes.
std::string ClockTime(OperatorLog::Clock::time_point when) {
  const std::time_t time = OperatorLog::Clock::to_time_t(when);
  std::tm local{};
  ::localtime_r(&time, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

std::string Where(const OperatorLog::Target& target) {
  return "database " + target.database + " on " + target.host + " as " + target.user;
}

// An exception that is not an EZSQLException counts as code 0 and so ends as Other. The range for
// Unreachable takes in 2000 and 2999 but not 3000.
RefreshFailure FailureOf(const std::exception& error) {
  const auto* sql = dynamic_cast<const EZSQLException*>(&error);
  const unsigned code = sql ? sql->ErrorCode() : 0;
  if (code >= 2000 && code < 3000) return RefreshFailure::Unreachable;
  if (code == 1205) return RefreshFailure::TableLocked;
  if (code == 1969 || code == 3024) return RefreshFailure::TooSlow;
  return RefreshFailure::Other;
}

// What a failed refresh tells the person who looks after the panel, in the status line.
std::string FailingSince(RefreshFailure failure) {
  switch (failure) {
    case RefreshFailure::Unreachable:
      return "database unreachable since ";
    case RefreshFailure::TableLocked:
      return "table locked since ";
    case RefreshFailure::TooSlow:
      return "database too slow since ";
    default:
      return "refresh failing since ";
  }
}

// The same in the log line, before the server's message.
std::string Cause(RefreshFailure failure) {
  if (failure == RefreshFailure::TableLocked) return "the table is locked (by maintenance or a backup): ";
  if (failure == RefreshFailure::TooSlow) return "the statement ran too long on the server: ";
  return "";
}

std::string Orders(int count) {
  if (count == 0) return "no orders";
  if (count == 1) return "1 order";
  return std::to_string(count) + " orders";
}

}  // namespace

std::string DurationText(std::chrono::seconds length) {
  // A negative length counts as 0 s. 3725 seconds give "1 h 2 min 5 s": the minutes are 3725 / 60
  // = 62, and 62 % 60 = 2.
  const auto total = std::max<long long>(length.count(), 0);
  const long long hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
  if (hours > 0)
    return std::to_string(hours) + " h " + std::to_string(minutes) + " min " + std::to_string(seconds) + " s";
  if (minutes > 0) return std::to_string(minutes) + " min " + std::to_string(seconds) + " s";
  return std::to_string(seconds) + " s";
}

// The status function captures this, so the object must stay where it was constructed for as long
// as output_ is used.
OperatorLog::OperatorLog()
    : output_{WriteLog, [this](const std::string& text) { notifier_.Status(text); }, [] { return Clock::now(); }} {}

void OperatorLog::Started(const std::string& settingsPath) {
  settingsPath_ = settingsPath;
  std::error_code error;
  // With an error code the call does not throw; it fails for a path that is not a symbolic link,
  // so an error here just means that there is no link to name. One link is followed, not a chain
  // of them.
  const auto target = std::filesystem::read_symlink(settingsPath, error);
  Line("starting with the settings file " + settingsPath + (error ? "" : " (a link to " + target.string() + ")"));
  if (const std::string problem = SettingsFileProblem(settingsPath); !problem.empty())
    Line("warning: " + problem + "; the settings are then read as empty");
  DropInsRead(SiteSettings(settingsPath));
  Status("connecting");
}

void OperatorLog::DropInsRead(const SiteSettings& settings) {
  std::string names;
  for (const std::string& path : settings.DropIns()) names += (names.empty() ? "" : ", ") + path;
  if (!names.empty()) Line("optional settings also from " + names + ", later files winning");
  for (const auto& passed : settings.PassedOverDropIns())
    Line("warning: the drop-in " + std::string(passed.folder ? "folder " : "") + passed.path + " " + passed.why +
         (passed.folder ? ", so none of its files apply" : ", so its settings do not apply; the other files' do"));
  for (const std::string& path : settings.DropIns())
    for (const std::string& finding : DropInFindings(path)) Line("warning: " + path + ", " + finding);
}

void OperatorLog::Connected(const Target& target, const std::string& serverVersion, const std::string& encryption) {
  Line("connected to " + Where(target) + " (server " + serverVersion + ", " +
       (encryption.empty() ? "not encrypted" : "encrypted with " + encryption) + ")");
  Status("connected");
  // failingSince_ and panel_.failure stay as they are: an outage ends in Showing, once a refresh
  // has succeeded, not with the connection alone.
  panel_.databaseUp = true;
  StateChanged();
}

void OperatorLog::ConnectFailed(const Target& target, const std::exception& error, Then then) {
  // The conversion error's text holds two characters of the PassWord value: never logged.
  if (dynamic_cast<const EConvertError*>(&error)) {
    Line("cannot read the settings: the PassWord value in " + settingsPath_ +
         " is not scrambled text (painel-senha prints it)" +
         (then == Then::WaitForARestart ? "; the panel does not connect until it is restarted" : ""));
  } else {
    Line("cannot connect to " + Where(target) + ": " + error.what() +
         (then == Then::ConnectAtARefresh ? "; trying again at every refresh" : ""));
  }
  // RefreshFailed reads this: while a restart is awaited, a failing refresh must not replace the
  // status that asks for it.
  waitingForRestart_ = then == Then::WaitForARestart;
  if (then == Then::End) Status("cannot connect to the database");
  if (then == Then::ConnectAtARefresh) Status("waiting for the database");
  if (then == Then::WaitForARestart) Status("settings unreadable, waiting for a restart");
  panel_.databaseUp = false;
  StateChanged();
}

void OperatorLog::Showing(int rows) {
  // As the screen says it: beyond the count, only that there are more.
  const int beyond = rows - mostShown_;
  // With mostShown_ 10 and mostCounted_ 5, 13 rows read "10 orders, 3 more waiting" and 16 rows
  // "10 orders, 5 or more waiting".
  const std::string waiting = beyond > mostCounted_ ? std::to_string(mostCounted_) + " or more waiting"
                                                    : std::to_string(beyond) + " more waiting";
  // A mostShown_ of zero means no limit: the rows are then given as one count and nothing is said
  // of waiting ones.
  std::string orders = mostShown_ && beyond > 0 ? Orders(mostShown_) + ", " + waiting : Orders(rows);
  if (mostPreparingCounted_)
    orders += ", " +
              (preparingRead_ > mostPreparingCounted_ ? std::to_string(mostPreparingCounted_) + " or more"
                                                      : std::to_string(preparingRead_)) +
              " being prepared";
  // Must come before the resets below, which clear the very fields it tests. A refresh that is
  // neither the first nor the end of an outage writes no line and goes to the status alone.
  if (failingSince_) {
    const auto outage = std::chrono::duration_cast<std::chrono::seconds>(output_.now() - *failingSince_);
    Line("the database answers again after " + DurationText(outage) + "; showing " + orders);
  } else if (!refreshed_) {
    Line("first refresh: showing " + orders);
  }
  refreshed_ = true;
  failingSince_.reset();
  failures_.clear();
  Status("showing " + orders);
  panel_.databaseUp = true;
  panel_.failure = RefreshFailure::None;
  panel_.lastRefresh = output_.now();
  panel_.ordersShown = mostShown_ ? std::min(rows, mostShown_) : rows;
  // Without a limit ordersWaiting is left untouched. With one it never goes below zero: 4 rows of
  // at most 10 make beyond -6.
  if (mostShown_) panel_.ordersWaiting = std::max(beyond, 0);
  if (mostPreparingCounted_) panel_.ordersPreparing = std::min(preparingRead_, mostPreparingCounted_);
  StateChanged();
}

void OperatorLog::RefreshFailed(const std::exception& error) {
  const std::string message = error.what();
  const RefreshFailure failure = FailureOf(error);
  // The first failure opens the outage and fixes the time that the status and the later duration
  // count from.
  if (!failingSince_) {
    failingSince_ = output_.now();
    failures_.insert(message);
    Line("refresh failed: " + Cause(failure) + message);
    // The status keeps the cause of the outage's first failure, while panel_.failure below follows
    // the latest one.
    if (!waitingForRestart_) Status(FailingSince(failure) + ClockTime(*failingSince_));
  } else if (!failures_.count(message) && failures_.size() < MostFailuresLogged) {
    Line("refresh still failing, now: " + Cause(failure) + message);
    failures_.insert(message);
  }
  panel_.databaseUp = false;
  panel_.failure = failure;
  // Runs on across outages: Showing resets the failure but not this count, which also takes in the
  // failures that were not logged.
  ++panel_.failedRefreshes;
  StateChanged();
}

void OperatorLog::ScreenGone() {
  // Repeated reports of the same loss end here, so the line is written once until ScreenFilled
  // clears the flag.
  if (noScreen_) return;
  noScreen_ = true;
  Line("the screen went away: the refreshes go on, and the panel shows itself on the next screen");
  // The state has not changed, but noScreen_ has: passing state_ again makes Status send it with
  // "no screen" in front.
  Status(state_);
  panel_.screenPresent = false;
  StateChanged();
}

// Has no guard like ScreenGone's, so each call logs the size; Status still sends nothing when its
// text stays the same.
void OperatorLog::ScreenFilled(int width, int height) {
  Line("the panel fills a screen of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
  noScreen_ = false;
  Status(state_);
  panel_.screenPresent = true;
  StateChanged();
}

void OperatorLog::Closed(const std::string& opensAt, const std::string& poweredDownBy, const std::string& failed,
                         std::optional<Clock::time_point> opensAtTime) {
  Line("closed until " + opensAt + ": the screen " +
       (poweredDownBy.empty() ? std::string("black") : "powered down through " + poweredDownBy) + ", no refreshes" +
       (failed.empty() ? "" : "; failed: " + failed));
  Status("closed until " + opensAt);
  panel_.shopOpen = false;
  // An empty poweredDownBy means that nothing switched the screen off: it is black but still has
  // power.
  panel_.screenPowered = poweredDownBy.empty();
  panel_.opensAt = opensAtTime;
  StateChanged();
}

void OperatorLog::Opened(const std::string& switchedOnBy, const std::string& failed) {
  Line("open: the screen on, refreshing" + (switchedOnBy.empty() ? "" : " (switched on through " + switchedOnBy + ")") +
       (failed.empty() ? "" : "; failed: " + failed));
  Status("open");
  panel_.shopOpen = true;
  panel_.screenPowered = true;
  panel_.opensAt.reset();
  StateChanged();
}

void OperatorLog::Ending() {
  if (state_.empty()) return;  // nothing was started
  Line("ending");
  Status("ending");
  panel_.ending = true;
  StateChanged();
}

// The text is taken by value because callers pass state_ itself. state_ holds the text without the
// prefix, status_ what was last sent, so "showing 3 orders" becomes "no screen, showing 3 orders"
// and returns to its plain form when the screen is back.
void OperatorLog::Status(std::string text) {
  state_ = std::move(text);
  std::string sent = noScreen_ ? (state_.empty() ? "no screen" : "no screen, " + state_) : state_;
  if (sent == status_) return;
  status_ = std::move(sent);
  output_.status(status_);
}
