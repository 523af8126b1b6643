// The health file for a monitor: rewritten whole at every change of the panel's state, and by a
// heartbeat once a minute while nothing changes, never at a refresh that changes nothing. A file
// whose time stops moving tells the monitor that the panel stopped. The TV's own word is asked on a
// worker thread (HDMI-CEC waits up to a second per adapter for the TV's answer), never on the
// panel's: the file says the last answer, and is written again when a new one differs.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "Form.h"
#include "HealthMetrics.h"

class PanelHealth : public QObject {
 public:
  struct Panel {
    std::function<TForm::Frame()> frame;
    // The TV's own word on its power: asked at the start, the heartbeat and when the shop opens or
    // closes, off the panel's thread.
    std::function<std::optional<TelevisionPower>()> television = AskTelevisionPower;
    std::function<PanelState::Clock::time_point()> now = [] { return PanelState::Clock::now(); };
  };
  static constexpr std::chrono::seconds Heartbeat{60};
  // How long a change may wait to be painted before the frame no longer counts as current.
  static constexpr std::chrono::seconds PaintWait{10};

  // Writes the file at once for the panel in `state`.
  PanelHealth(std::string file, PanelInfo info, Panel panel, const PanelState& state);
  // A last file, which says that the panel no longer shows.
  ~PanelHealth() override;
  PanelHealth(const PanelHealth&) = delete;
  PanelHealth& operator=(const PanelHealth&) = delete;

  // From the log, at every change and every refresh.
  void StateChanged(const PanelState& state);
  // The last file, which says that the panel no longer shows; written by the destructor, or at an
  // end that leaves no time for one.
  void LastWord();

 private:
  HealthSample Sample() const;
  void Write(const HealthSample& sample);
  // Asks the TV unless an answer is on its way; Answered follows on this thread.
  void AskTelevision();
  void Answered(std::optional<TelevisionPower> television);

  std::string file_;
  PanelInfo info_;
  Panel panel_;
  PanelState state_;
  std::optional<TelevisionPower> television_;
  bool showing_ = false;  // as the file says
  std::string failure_;   // why the last write failed, logged once
  QTimer heartbeat_;
  QFutureWatcher<std::optional<TelevisionPower>> asking_;
};

// This program's version and package release, with the panel's `layout` and `cells`, started now.
PanelInfo RunningPanel(std::string layout, int cells);
