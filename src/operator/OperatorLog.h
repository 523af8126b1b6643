// What the panel tells the person who looks after it: one log line for each change of state
// (started, connected, a refresh failing, the database answering again, ending) and a status line
// of a few words for the service manager, sent only when it changes. Never a line per tick, never
// a password.
#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "PanelState.h"
#include "ServiceNotifier.h"

class SiteSettings;

class OperatorLog {
 public:
  using Clock = std::chrono::system_clock;
  struct Output {
    std::function<void(const std::string&)> line;
    std::function<void(const std::string&)> status;
    std::function<Clock::time_point()> now;
  };

  // Standard error, the service manager's notify socket (when there is one) and the system clock.
  OperatorLog();
  explicit OperatorLog(Output output) : output_(std::move(output)) {}
  OperatorLog(const OperatorLog&) = delete;
  OperatorLog& operator=(const OperatorLog&) = delete;

  // What the program does after a failed connection at start.
  enum class Then {
    End,                // the warning, then the end, as described
    ConnectAtARefresh,  // under the service: the refreshes connect once the database answers
    WaitForARestart,    // under the service, settings that could not be read: no connection
  };

  // Before the settings file is first used: names it, and what keeps the program from using it.
  void Started(const std::string& settingsPath);
  // Where the panel connects, as the log names it: "database BANCO on caixa01 as painel".
  struct Target {
    std::string host;
    std::string database;
    std::string user;
  };

  // `encryption`: the protocol and cipher, empty for a connection in the clear.
  void Connected(const Target& target, const std::string& serverVersion, const std::string& encryption);
  void ConnectFailed(const Target& target, const std::exception& error, Then then = Then::End);
  // The outcome of a refresh: the rows the order query returned.
  void Showing(int orders);
  // [Display] More: the query reads rows beyond the `cells` the panel shows, to count them, and
  // one more than `mostCounted`, which says that there are more than it counts.
  void ShowsAtMost(int cells, int mostCounted) {
    mostShown_ = cells;
    mostCounted_ = mostCounted;
  }
  // [Display] Preparing: the query reads the orders being prepared too, up to one more than
  // `mostCounted`, and hands their count before each `Showing`.
  void CountsPreparing(int mostCounted) { mostPreparingCounted_ = mostCounted; }
  void PreparingRead(int orders) { preparingRead_ = orders; }
  void RefreshFailed(const std::exception& error);
  // Every screen went away (the TV switched off or unplugged): the refreshes go on unseen.
  void ScreenGone();
  // The panel fills a screen of `width` x `height` pixels again, or at a new size.
  void ScreenFilled(int width, int height);
  // Outside the opening hours: the screen off and the database left alone until `opensAt`. The
  // ways that powered the screen down or up, and those that failed, as "A and B"; empty for none.
  void Closed(const std::string& opensAt, const std::string& poweredDownBy, const std::string& failed,
              std::optional<Clock::time_point> opensAtTime = std::nullopt);
  void Opened(const std::string& switchedOnBy, const std::string& failed);
  void Ending();

  // The state these events make, handed to `handler` at each of them (at every refresh too).
  const PanelState& State() const { return panel_; }
  void SetOnStateChange(std::function<void(const PanelState&)> handler) { onStateChange_ = std::move(handler); }

 private:
  void StateChanged() {
    if (onStateChange_) onStateChange_(panel_);
  }
  // The drop-ins of optional settings: which apply, and what keeps one or a line of it from applying.
  void DropInsRead(const SiteSettings& settings);
  void Line(const std::string& text) const { output_.line(text); }
  void Status(std::string text);

  Output output_;
  ServiceNotifier notifier_;
  std::string status_;  // as sent: with "no screen, " before it while there is none
  std::string state_;   // what the program is doing
  bool noScreen_ = false;
  std::string settingsPath_;
  bool refreshed_ = false;
  int mostShown_ = 0;  // 0: the panel shows every row the query returns
  int mostCounted_ = 0;
  int mostPreparingCounted_ = 0;  // 0: the panel shows no orders being prepared
  int preparingRead_ = 0;
  bool waitingForRestart_ = false;
  // While refreshes fail: since when, and the messages already logged in this outage.
  std::optional<Clock::time_point> failingSince_;
  std::set<std::string> failures_;
  PanelState panel_;
  std::function<void(const PanelState&)> onStateChange_;
};

// "1 h 2 min 5 s", "2 min 0 s", "5 s": how long an outage lasted.
std::string DurationText(std::chrono::seconds length);
