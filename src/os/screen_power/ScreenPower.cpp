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

// The TV's own standby and wake, as a way of powering the screen.
PowerStep CecTelevision(ScreenState wanted) {
  const cec::Told told = cec::TellTelevision(wanted == ScreenState::Off ? cec::Request::Standby : cec::Request::Wake);
  const PowerStep::Result result = told.result == cec::Told::Result::Done     ? PowerStep::Result::Done
                                   : told.result == cec::Told::Result::Failed ? PowerStep::Result::Failed
                                                                              : PowerStep::Result::Absent;
  return {result, told.what};
}

}  // namespace

ScreenPowerReport PowerScreenDown() {
  // Braced, so evaluated in this order.
  return Report({screen_power::XDpms(ScreenState::Off), screen_power::WaylandOutputs(ScreenState::Off),
                 CecTelevision(ScreenState::Off)});
}

ScreenPowerReport PowerScreenUp() {
  // The TV first: it takes seconds to wake, while the window system answers at once.
  return Report({CecTelevision(ScreenState::On), screen_power::XDpms(ScreenState::On),
                 screen_power::WaylandOutputs(ScreenState::On)});
}

std::optional<TelevisionPower> AskTelevisionPower() {
  return cec::AskTelevision();
}
