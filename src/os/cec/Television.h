// The TV itself, through the kernel's HDMI-CEC adapters (a Raspberry Pi's HDMI ports have them):
// standby, and "Image View On" with "Active Source", which wake a TV and switch it to this input;
// and the TV's own word on its power. Without Qt, so that the kiosk, which runs while no panel
// does, can wake the TV too.
#pragma once

#include <optional>
#include <string>

enum class TelevisionPower { On, Standby, WakingUp, GoingToStandby };

namespace cec {

// One adapter as the kernel offers it: an ioctl of <linux/cec.h>, 0 or the errno it failed with.
class Adapter {
 public:
  virtual ~Adapter() = default;
  virtual int Control(unsigned long request, void* argument) = 0;
};

enum class Request { Standby, Wake };

// What was told: absent without an adapter, else done only when the TV acknowledged it, as the
// log names it ("HDMI-CEC standby"; for a failure, with why).
struct Told {
  enum class Result { Absent, Done, Failed };
  Result result = Result::Absent;
  std::string what;
};

// Tells the TV behind one adapter.
Told TellTelevision(Adapter& adapter, Request request);
// The TV's answer to Give Device Power Status; none without an address of the adapter's own (an
// answer to the unregistered one would go to every device) or without an answer.
std::optional<TelevisionPower> AskTelevision(Adapter& adapter);

// The same through every adapter the machine has (/dev/cec0 ... /dev/cec3): a board has one per
// HDMI port and the TV is on one. Told when any reached it; the failures named only when none did.
Told TellTelevision(Request request);
// Waits at most a second per adapter for the answer.
std::optional<TelevisionPower> AskTelevision();

}  // namespace cec
