// Powers the screen down and up again through whatever the machine offers: the X server's DPMS,
// the Wayland compositor's output power protocol, and the TV's own standby through HDMI-CEC.
// Switched back on, the screen is left as the kiosk runs it, never blanking by itself.
#pragma once

#include <string>

// What was done and what failed, as the log says it ("the X server's DPMS and HDMI-CEC standby");
// both empty when the machine has no way at all, and the panel can only go black.
struct ScreenPowerReport {
  std::string done;
  std::string failed;
};

ScreenPowerReport PowerScreenDown();
ScreenPowerReport PowerScreenUp();
