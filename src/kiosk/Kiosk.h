// The panel's kiosk on a console: runs the compositor with the panel in it while a screen is
// plugged in, and keeps that screen showing the panel through the TV's night:
//   - no screen at all: waits for one (cage 0.1.4 ends when its last screen goes, and one started
//     without a screen stays black when the screen comes back), telling systemd it is alive;
//   - a screen whose preferred mode changes while plugged in: the compositor is started again,
//     which takes it at that mode;
//   - a screen that is plugged in but that nothing drives, seen twice in a row: the compositor is
//     started again;
//   - no screen at the shop's opening time: the TV woken over HDMI-CEC (TelevisionWake.h), as the
//     panel that would have woken it went with the compositor.
// The renderer is chosen for the display: wlroots' GLES2 on a GPU, pixman where there is none.
// Under systemd the kiosk is the unit's main process and speaks for the panel (NotifyRelay.h),
// and tells the watchdog itself that it is alive while no panel runs, or while one it started has
// not spoken yet (for as long as the unit allows a start).
// With WLR_BACKENDS set (a nested or headless compositor) there is no console to look after: the
// compositor is run once, as it is.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CompositorProcess.h"
#include "DrmScreens.h"
#include "KernelEvents.h"
#include "NotifyRelay.h"
#include "ScreenModes.h"
#include "ServiceNotifier.h"
#include "TelevisionWake.h"

class Kiosk {
 public:
  explicit Kiosk(std::vector<std::string> compositorCommand);
  // Until systemd (SIGTERM) or the panel (its end ends the compositor) ends it; the exit code.
  int Run();

 private:
  enum class Pending { Nothing, Restart, End };

  void WaitForSeat() const;
  void StartCompositor();
  void WaitForScreen();
  // While waiting for a screen: the TV woken at the opening time.
  void LookAtOpening();
  void CheckScreens();
  void AskRestart(const std::string& why);
  // The exit code of the kiosk when the compositor's end ends it, else -1.
  int OnCompositorEnded(int status);
  void PassOn(const std::string& line);
  int NextTimeoutMs() const;

  bool console_;
  DrmScreens screens_;
  std::unique_ptr<KernelEvents> events_;  // on a console only
  ServiceNotifier notifier_;
  std::unique_ptr<NotifyRelay> relay_;    // under systemd only
  std::unique_ptr<TelevisionWake> wake_;  // with a runtime folder for the opening's time
  CompositorProcess compositor_;
  ScreenModes modes_;
  Pending pending_{Pending::Nothing};
  std::string lastDisplay_;
  bool waiting_{false};       // for a screen, with no compositor running
  bool undrivenSeen_{false};  // a plugged screen that nothing drove, at the last look
  long long checkAtMs_{-1};   // when to look at the screens again
  long long wakeAtMs_{-1};    // when to look at the opening's time again, while waiting for a screen
  long long pingAtMs_{-1};    // when to tell systemd we are alive, while the panel cannot
  long long startedAtMs_{0};  // when the compositor was last started
  bool panelSpoke_{false};    // the panel it started has said READY or WATCHDOG since
  long long watchdogMs_{0};
};
