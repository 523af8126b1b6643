// The TV woken at the opening when no panel is there to wake it. At the closing the panel puts the
// TV on standby over HDMI-CEC and leaves the opening's time in a file (ShopHours); a TV that drops
// its hot-plug line in standby then takes cage 0.1.4, and the panel with it, and only "Image View
// On" would bring the screen back. So while the kiosk waits for a screen, it sends that itself at
// the opening time, and again every minute while the TV stays away, for half an hour.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "Television.h"

class TelevisionWake {
 public:
  static constexpr int RetrySeconds = 60;
  static constexpr int TriesForSeconds = 30 * 60;

  // `file`: where the panel leaves the opening's time; `wake`: tells the TV.
  TelevisionWake(
      std::string file, std::function<cec::Told()> wake = [] { return cec::TellTelevision(cec::Request::Wake); });

  // While no screen is there: wakes the TV when the opening's time has come; the time of the next
  // look, none when there is nothing to wait for.
  std::optional<std::time_t> Look(std::time_t now);
  // A screen is back at `now`: nothing more to do for an opening that has come.
  void ScreenBack(std::time_t now);

  const std::string& File() const { return file_; }

 private:
  std::optional<std::time_t> Opening() const;

  std::string file_;
  std::function<cec::Told()> wake_;
  std::optional<std::time_t> done_;  // the opening this has finished with
  std::optional<std::time_t> nextTry_;
};
