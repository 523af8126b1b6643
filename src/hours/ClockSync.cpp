/*
 * Gathers signs of where the clock's time came from, then judges them; the kernel's answer is
 * passed in, so the files can be read under another root.
 */
#include "ClockSync.h"

#include <sys/timex.h>

#include <fstream>
#include <string>
#include <system_error>

// One good sign outweighs a saved time. Only a saved time with no good sign is disbelieved; with
// no evidence at all the clock is believed.
bool ClockBelievable(const ClockEvidence& evidence) {
  return evidence.kernelSynchronised || evidence.synchronisedSinceBoot || evidence.setFromHardwareClock ||
         !evidence.bootedFromSavedTime;
}

ClockEvidence ReadClockEvidence(const std::filesystem::path& root, bool kernelSynchronised) {
  namespace fs = std::filesystem;
  // With an error code, a missing or unreadable path counts as absent instead of throwing.
  std::error_code error;
  ClockEvidence evidence;
  evidence.kernelSynchronised = kernelSynchronised;
  evidence.synchronisedSinceBoot = fs::exists(root / "run/systemd/timesync/synchronized", error);
  evidence.bootedFromSavedTime =
      fs::exists(root / "var/lib/systemd/timesync/clock", error) || fs::exists(root / "etc/fake-hwclock.data", error);
  for (fs::directory_iterator rtc(root / "sys/class/rtc", error), end; !error && rtc != end; rtc.increment(error)) {
    std::ifstream hctosys(rtc->path() / "hctosys");
    std::string flag;
    // One clock whose flag reads 1 is enough; a flag that cannot be read is passed over.
    if (hctosys >> flag && flag == "1") evidence.setFromHardwareClock = true;
  }
  return evidence;
}

bool KernelClockSynchronised() {
  // Zeroed, so no mode bit is set and the call only reads the clock's state.
  timex state{};
  return SynchronisedByTheKernelsWord(ntp_adjtime(&state));
}

bool SynchronisedByTheKernelsWord(int ntpAdjtimeAnswer) {
  // The service's sandbox (ProtectClock=) refuses even this reading (-1): then the files tell.
  return ntpAdjtimeAnswer >= 0 && ntpAdjtimeAnswer != TIME_ERROR;
}
