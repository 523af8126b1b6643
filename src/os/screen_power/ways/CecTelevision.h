// The TV itself, through the kernel's HDMI-CEC adapters (a Raspberry Pi's HDMI ports have them):
// standby when the shop closes, and at the opening "Image View On" and "Active Source", which wake
// a TV and switch it to the panel's input.
#pragma once

#include <string>

#include "ScreenPower.h"
#include "ScreenPowerPaths.h"

namespace screen_power {

// One adapter as the kernel offers it: an ioctl of <linux/cec.h>, 0 or the errno it failed with.
class CecAdapter {
 public:
  virtual ~CecAdapter() = default;
  virtual int Control(unsigned long request, void* argument) = 0;
};

// Tells the TV behind one adapter; a step Done only when the TV acknowledged the message.
PowerStep TellTelevision(CecAdapter& adapter, ScreenState wanted);
// The TV's answer to Give Device Power Status; none without an address of the adapter's own (an
// answer to the unregistered one would go to every device) or without an answer.
std::optional<TelevisionPower> AskTelevision(CecAdapter& adapter);

}  // namespace screen_power
