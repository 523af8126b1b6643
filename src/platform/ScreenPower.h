// Powers the screen down and up again through the window system, where it offers that: the X
// server's DPMS, through xset (x11-xserver-utils, which the X kiosk needs anyway). Switched back
// on, the server is left as the kiosk runs it, never blanking or powering down by itself.
#pragma once

// Whether the X server says the screen is powered down (false: not under X, no xset, or a server
// without DPMS).
bool PowerScreenDown();
void PowerScreenUp();
