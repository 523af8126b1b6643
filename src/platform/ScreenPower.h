// Powers the screen down and up again through whatever the machine offers: the X server's DPMS,
// the Wayland compositor's output power protocol, and the TV's own standby through HDMI-CEC.
// Switched back on, the screen is left as the kiosk runs it, never blanking by itself.
#pragma once

#include <string>

// How the screen was powered down, as the log says it ("the X server's DPMS", "HDMI-CEC standby",
// joined by " and "); empty when nothing could, and the panel can only go black.
std::string PowerScreenDown();
void PowerScreenUp();
