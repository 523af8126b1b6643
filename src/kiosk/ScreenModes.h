// The preferred mode each plugged screen had when the compositor took it. wlroots takes a screen
// at its preferred mode when the screen is plugged in (or when it starts) and keeps the modes it
// read then, so a screen that prefers another mode since (a TV that reports its real modes a
// moment after it wakes) stays at the old one until a new compositor takes it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DrmScreens.h"

class ScreenModes {
 public:
  // The compositor starts: it takes every plugged screen as it is now.
  void Started(const std::vector<DrmConnector>& connectors);
  // A display event, as it comes: a screen plugged in since the last one is taken as it is now,
  // one unplugged is forgotten.
  void Changed(const std::vector<DrmConnector>& connectors);
  // The first screen the compositor drives that prefers another mode than the one it took.
  std::optional<DrmConnector> Outdated(const std::vector<DrmConnector>& connectors) const;

 private:
  std::map<std::string, std::string> taken_;  // a connector's name, its preferred mode then
};
