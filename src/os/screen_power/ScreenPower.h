// Powers the screen down and up again through whatever the machine offers: the X server's DPMS,
// the Wayland compositor's output power protocol, and the TV's own standby through HDMI-CEC.
// Switched back on, the screen is left as the kiosk runs it, never blanking by itself.
#pragma once

#include <optional>
#include <string>

#include "Television.h"

// What was done and what failed, as the log says it ("the X server's DPMS and HDMI-CEC standby");
// both empty when the machine has no way at all, and the panel can only go black.
struct ScreenPowerReport {
  std::string done;
  std::string failed;
};

ScreenPowerReport PowerScreenDown();
ScreenPowerReport PowerScreenUp();

// The TV's own word on its power, asked over HDMI-CEC (Give Device Power Status): none where no
// adapter reaches a TV that answers. Waits at most a second for the answer.
std::optional<TelevisionPower> AskTelevisionPower();
