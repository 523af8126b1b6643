// Whether this machine's clock may be believed for the opening hours. A board without a clock of
// its own boots at a time saved at its last shutdown (systemd-timesyncd's or fake-hwclock's file)
// and is set right only once the network's time arrives: until then the hours could close an open
// shop and put its TV on standby. Where nothing says the clock is a saved guess, it is believed.
#pragma once

#include <filesystem>

struct ClockEvidence {
  bool kernelSynchronised = false;     // a time service has told the kernel that the clock is right
  bool synchronisedSinceBoot = false;  // systemd-timesyncd's flag for this boot
  bool setFromHardwareClock = false;   // the kernel set the clock from a battery clock at boot
  bool bootedFromSavedTime = false;    // a saved time is there to boot from
};

bool ClockBelievable(const ClockEvidence& evidence);

// The evidence of this machine; `root` is "/" but for tests.
ClockEvidence ReadClockEvidence(const std::filesystem::path& root, bool kernelSynchronised);
bool KernelClockSynchronised();
// What ntp_adjtime's answer says: synchronised unless it is TIME_ERROR or a refusal.
bool SynchronisedByTheKernelsWord(int ntpAdjtimeAnswer);
