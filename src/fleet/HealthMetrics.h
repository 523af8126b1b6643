// The health file's text, in the node exporter's text format: Prometheus' conventions for names
// (the painel_ prefix, base units, _seconds, _total, _timestamp_seconds) and one painel_info.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "PanelState.h"
#include "ScreenPower.h"

// What does not change while the panel runs.
struct PanelInfo {
  std::string version;
  std::string release;  // the package's, "3~deb12u1"
  std::string layout;   // "design" or "fit"
  int cells = 4;
  PanelState::Clock::time_point started;
};

// The panel at one moment, as the file tells it.
struct HealthSample {
  PanelState state;
  std::optional<PanelState::Clock::time_point> frameDrawn;  // the last paint
  // The window is on the screen and every change has been painted, or waits for it only briefly.
  bool frameCurrent = false;
  std::optional<TelevisionPower> television;  // the TV's own word, where HDMI-CEC could ask it
  PanelState::Clock::time_point now;
};

// How old the last successful refresh may be for the panel to count as showing: a few refreshes,
// one of them waiting on its connect bound.
constexpr std::chrono::seconds RecentRefresh(30);

// Whether the customers see the orders: the shop open, a recent refresh, a current frame on a
// present, powered screen (and a TV that does not say it is in standby).
bool Showing(const HealthSample& sample);

std::string MetricsText(const PanelInfo& info, const HealthSample& sample);
