#include "ScreenPower.h"

#include <initializer_list>

#include "ScreenPowerPaths.h"

namespace {

ScreenPowerReport Report(std::initializer_list<PowerStep> steps) {
  ScreenPowerReport report;
  for (const PowerStep& step : steps) {
    std::string* into = step.result == PowerStep::Result::Done     ? &report.done
                        : step.result == PowerStep::Result::Failed ? &report.failed
                                                                   : nullptr;
    if (into) *into += (into->empty() ? "" : " and ") + step.what;
  }
  return report;
}

}  // namespace

ScreenPowerReport PowerScreenDown() {
  // Braced, so evaluated in this order.
  return Report({screen_power::XDpms(ScreenState::Off), screen_power::WaylandOutputs(ScreenState::Off),
                 screen_power::CecTelevision(ScreenState::Off)});
}

ScreenPowerReport PowerScreenUp() {
  // The TV first: it takes seconds to wake, while the window system answers at once.
  return Report({screen_power::CecTelevision(ScreenState::On), screen_power::XDpms(ScreenState::On),
                 screen_power::WaylandOutputs(ScreenState::On)});
}

std::optional<TelevisionPower> AskTelevisionPower() {
  return screen_power::CecTelevisionPower();
}
