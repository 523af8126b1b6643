// The ways of powering the screen, each true when the screen is now in the state asked for through
// it, false when that way is absent here (another window system, no such device) or failed.
#pragma once

namespace screen_power {

bool XDpms(bool on);
bool WaylandOutputs(bool on);
bool CecTelevision(bool on);

}  // namespace screen_power
