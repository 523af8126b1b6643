/*
 * Turns the opening hours and the local clock into close and open calls on the panel. Look does
 * the work: it compares the hours with open_, the state last told to the panel, calls open or
 * close only when the two differ, and arms the single-shot timer for its own next run. Without a
 * believable time it leaves open_ alone and tries again after the longest wait.
 */
#include "ShopHours.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "ClockSync.h"
#include "FileReplace.h"
#include "Log.h"
#include "SiteSettings.h"

namespace {

OpeningHours::Moment LocalMoment(std::time_t time, int& second) {
  // localtime_r keeps the zone it read first; tzset reads it again where it changed (timedatectl
  // set-timezone on a running panel).
  tzset();
  std::tm local{};
  localtime_r(&time, &local);
  second = local.tm_sec;
  // tm_wday counts from Sunday as 0, Moment from Monday: Sunday gives (0 + 6) % 7 = 6, Monday (1 +
  // 6) % 7 = 0.
  return {(local.tm_wday + 6) % 7, local.tm_hour * 60 + local.tm_min};
}

}  // namespace

ShopHours::ShopHours(OpeningHours hours, Panel panel, Clock clock, std::chrono::milliseconds longestWait)
    : hours_(std::move(hours)), panel_(std::move(panel)), clock_(std::move(clock)), longestWait_(longestWait) {
  if (const char* file = std::getenv("PAINEL_OPENING_FILE")) openingFile_ = file;
  next_.setSingleShot(true);
  next_.setTimerType(Qt::PreciseTimer);
  connect(&next_, &QTimer::timeout, this, [this] { Look(); });
  // Runs before the constructor returns, so the panel's close may be called while this object is
  // still being made.
  Look();
}

std::optional<std::time_t> ShopHours::SystemClock() {
  const bool synchronised = KernelClockSynchronised();
  // Once the kernel's word is enough, the files are not looked at.
  if (!synchronised && !ClockBelievable(ReadClockEvidence("/", false))) return std::nullopt;
  return std::time(nullptr);
}

void ShopHours::Look() {
  const std::optional<std::time_t> time = clock_();
  if (!time) {
    if (!std::exchange(doubtSaid_, true))
      WriteLog(
          "[Display] Hours: the clock is a time saved at the last shutdown and not yet set from the network: "
          "the panel stays " +
          std::string(open_ ? "open" : "closed") + " until it is");
    if (!open_ && panel_.stillRunning) panel_.stillRunning();
    next_.start(longestWait_);
    return;
  }
  if (std::exchange(doubtSaid_, false)) WriteLog("[Display] Hours: the clock is set, the hours apply");
  int second = 0;
  const OpeningHours::Moment now = LocalMoment(*time, second);
  const bool open = hours_.OpenAt(now);
  const std::optional<int> minutes = hours_.MinutesToChange(now);
  if (open != open_) {
    open_ = open;
    if (open) {
      if (!openingFile_.empty()) ::unlink(openingFile_.c_str());
      panel_.open();
    } else {
      std::optional<std::time_t> opensAt;
      // The next change after a closing is the opening. The seconds already gone are taken off to
      // land on the full minute: at 09:58:20 with 2 minutes to go, 120 - 20 = 100 s.
      if (minutes) opensAt = *time + *minutes * 60 - second;
      // Said before the screen goes dark: a TV that drops its hot-plug line in standby may take
      // the compositor, and this panel with it, at once.
      if (!openingFile_.empty() && opensAt) ReplaceFile(openingFile_, std::to_string(*opensAt) + "\n", 0644);
      panel_.close(hours_.NextOpeningText(now), opensAt);
    }
  }
  if (!open && panel_.stillRunning) panel_.stillRunning();

  std::chrono::milliseconds wait = longestWait_;
  if (minutes) wait = std::min(wait, std::chrono::milliseconds((*minutes * 60 - second) * 1000LL));
  // The floor keeps the timer from firing in a tight loop when the sum comes to nothing, as in a
  // leap second: 1 minute to go at second 60 gives 0 ms.
  next_.start(std::max(wait, std::chrono::milliseconds(100)));
}

std::optional<OpeningHours> ReadOpeningHours(const SiteSettings& ini) {
  const std::string text = ini.ReadString("Display", "Hours", "");
  if (text.empty()) return std::nullopt;
  std::string error;
  auto hours = OpeningHours::Parse(text, error);
  if (!hours) WriteLog("[Display] Hours=" + text + " cannot be read (" + error + "): the panel is on at all hours");
  return hours;
}

std::unique_ptr<ShopHours> ReadShopHours(const SiteSettings& ini, ShopHours::Panel panel) {
  auto hours = ReadOpeningHours(ini);
  if (!hours) return nullptr;
  return std::make_unique<ShopHours>(std::move(*hours), std::move(panel));
}
