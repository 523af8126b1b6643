// The ways of powering the screen. Each says what it did: absent where the machine has no such way
// (another window system, no such device), else done or failed, named as the log names it.
#pragma once

#include <optional>
#include <string>

#include "ScreenPower.h"

enum class ScreenState { Off, On };

struct PowerStep {
  enum class Result { Absent, Done, Failed };
  Result result = Result::Absent;
  // "the X server's DPMS", "HDMI-CEC standby"; for a failure, with why.
  std::string what;
};

namespace screen_power {

PowerStep XDpms(ScreenState wanted);
PowerStep WaylandOutputs(ScreenState wanted);

}  // namespace screen_power
