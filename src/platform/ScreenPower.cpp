#include "ScreenPower.h"

#include "ScreenPowerPaths.h"

std::string PowerScreenDown() {
  std::string how;
  const auto add = [&how](bool done, const char* way) {
    if (done) how += (how.empty() ? "" : " and ") + std::string(way);
  };
  add(screen_power::XDpms(false), "the X server's DPMS");
  add(screen_power::WaylandOutputs(false), "the compositor");
  add(screen_power::CecTelevision(false), "HDMI-CEC standby");
  return how;
}

void PowerScreenUp() {
  // The TV first: it takes seconds to wake, while the window system answers at once.
  screen_power::CecTelevision(true);
  screen_power::XDpms(true);
  screen_power::WaylandOutputs(true);
}
