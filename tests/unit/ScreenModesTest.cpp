#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenModes.h"

namespace {

DrmConnector Plugged(const std::string& mode, bool driven = true) {
  return {"HDMI-A-1", true, driven, mode};
}
DrmConnector Unplugged() {
  return {"HDMI-A-1", false, false, ""};
}

}  // namespace

// Each step: what the kiosk saw (the compositor's start, a display event as it came, or its look
// a few seconds later) and which mode the look then finds outdated.
TEST(ScreenModes, AScreenIsOutdatedWhenItPrefersAnotherModeThanTheCompositorTookAtItsPlugging) {
  enum class Seen { Start, Event, Look };
  const struct {
    const char* name;
    std::vector<std::pair<Seen, DrmConnector>> steps;
    std::string outdated;  // "" for none
    // clang-format off
  } cases[] = {
      {"unchanged", {{Seen::Start, Plugged("1920x1080")}, {Seen::Look, Plugged("1920x1080")}}, ""},
      {"changed while plugged", {{Seen::Start, Plugged("1920x1080")}, {Seen::Event, Plugged("1280x720")},
                                 {Seen::Look, Plugged("1280x720")}}, "1280x720"},
      {"back at another mode, taken as it came",
       {{Seen::Start, Plugged("1920x1080")}, {Seen::Event, Unplugged()}, {Seen::Event, Plugged("1280x720")},
        {Seen::Look, Plugged("1280x720")}}, ""},
      // The TV reports its real modes a moment after it is back, before the kiosk looks.
      {"back, then changed before the look",
       {{Seen::Start, Plugged("1920x1080")}, {Seen::Event, Unplugged()}, {Seen::Event, Plugged("1920x1080")},
        {Seen::Event, Plugged("1280x720")}, {Seen::Look, Plugged("1280x720")}}, "1280x720"},
      {"changed, but dark on purpose", {{Seen::Start, Plugged("1920x1080")}, {Seen::Look, Plugged("1280x720", false)}}, ""},
      {"a new compositor takes the new mode",
       {{Seen::Start, Plugged("1920x1080")}, {Seen::Event, Plugged("1280x720")}, {Seen::Start, Plugged("1280x720")},
        {Seen::Look, Plugged("1280x720")}}, ""},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenModes modes;
    std::string outdated = "not looked";
    for (const auto& [seen, connector] : c.steps) {
      const std::vector<DrmConnector> now{connector};
      if (seen == Seen::Start) modes.Started(now);
      if (seen == Seen::Event) modes.Changed(now);
      if (seen == Seen::Look) {
        modes.Changed(now);
        const auto found = modes.Outdated(now);
        outdated = found ? found->preferredMode : "";
      }
    }
    EXPECT_EQ(outdated, c.outdated);
  }
}
