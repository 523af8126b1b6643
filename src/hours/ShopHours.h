// [Display] Hours at run time: outside the opening hours the panel is told to close (the screen
// off, the database left alone) and at the opening time to open again. The local clock is looked
// at when the next change is due and at least every few seconds besides, so that a clock set late
// (a board without a clock of its own, set by the network after boot) is followed; while closed,
// each look also tells the service manager that the program is alive. While the clock is a time
// saved at the last shutdown and not yet set right, nothing changes: the panel stays as it is.
// Under the kiosk (which names PAINEL_OPENING_FILE), the closing leaves the next opening's time in
// that file, and the opening removes it: should the panel be gone by then (cage 0.1.4 ends when a
// TV in standby drops its hot-plug line, and the panel with it), the kiosk wakes the TV itself.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "OpeningHours.h"

class ShopHours : public QObject {
 public:
  struct Panel {
    // "10:00", "Sat 11:00", and that time; none when the hours never open again.
    std::function<void(const std::string& opensAt, std::optional<std::time_t> opensAtTime)> close;
    std::function<void()> open;
    // At each look while closed: no refresh then tells the service manager's watchdog that the
    // program still runs.
    std::function<void()> stillRunning;
  };
  // The time now, or none while the clock cannot be believed.
  using Clock = std::function<std::optional<std::time_t>()>;
  static std::optional<std::time_t> SystemClock();

  // Tells `panel` at once when the shop is closed now (it starts open), then at every change.
  ShopHours(OpeningHours hours, Panel panel, Clock clock = SystemClock,
            std::chrono::milliseconds longestWait = std::chrono::seconds(15));

 private:
  void Look();

  OpeningHours hours_;
  Panel panel_;
  Clock clock_;
  std::chrono::milliseconds longestWait_;
  std::string openingFile_;
  QTimer next_;
  bool open_ = true;
  bool doubtSaid_ = false;
};

class SiteSettings;

// The key [Display] Hours; none when the key is missing (open at all hours), and none, with the
// value named in the log, when it cannot be understood.
std::optional<OpeningHours> ReadOpeningHours(const SiteSettings& ini);
// Those hours for `panel`.
std::unique_ptr<ShopHours> ReadShopHours(const SiteSettings& ini, ShopHours::Panel panel);
