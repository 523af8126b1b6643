#include <gtest/gtest.h>
#include <sys/timex.h>

#include <fstream>
#include <string>
#include <vector>

#include "ClockSync.h"
#include "TempFolder.h"

// What a machine's files say of its clock, and whether the opening hours may go by it.
TEST(ClockSync, OnlyASavedTimeNotYetSetFromTheNetworkOrABatteryClockIsDoubted) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // path under the root, content
    bool kernelSynchronised;
    bool believable;
    // clang-format off
  } cases[] = {
      {"nothing tells (a PC, a virtual machine)", {}, false, true},
      {"booted from timesyncd's saved time", {{"var/lib/systemd/timesync/clock", ""}}, false, false},
      {"booted from fake-hwclock's saved time", {{"etc/fake-hwclock.data", "2026-12-17 22:30:00\n"}}, false, false},
      {"saved time, then set by timesyncd",
       {{"var/lib/systemd/timesync/clock", ""}, {"run/systemd/timesync/synchronized", ""}}, false, true},
      {"saved time, then set by another time service", {{"etc/fake-hwclock.data", ""}}, true, true},
      {"a battery clock set the time at boot",
       {{"var/lib/systemd/timesync/clock", ""}, {"sys/class/rtc/rtc0/hctosys", "1\n"}}, false, true},
      {"a clock chip that did not set the time",
       {{"var/lib/systemd/timesync/clock", ""}, {"sys/class/rtc/rtc0/hctosys", "0\n"}}, false, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh root for each case, so one case's files cannot count as evidence in the next.
    TempFolder root;
    for (const auto& [path, content] : c.files) {
      std::filesystem::create_directories((root.path() / path).parent_path());
      // The temporary stream closes at the end of the statement, so the content is written out
      // before the evidence is read.
      std::ofstream(root.path() / path) << content;
    }
    EXPECT_EQ(c.believable, ClockBelievable(ReadClockEvidence(root.path(), c.kernelSynchronised)));
  }
}

TEST(ClockSync, TheKernelsWordIsSynchronisedUnlessItSaysTimeErrorOrRefuses) {
  // clang-format off
  const struct { int answer; bool synchronised; } cases[] = {
      {TIME_OK, true}, {TIME_INS, true}, {TIME_DEL, true}, {TIME_OOP, true}, {TIME_WAIT, true},
      {TIME_ERROR, false},  // the kernel's clock is not synchronised
      {-1, false},          // refused by the service's sandbox
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(SynchronisedByTheKernelsWord(c.answer), c.synchronised) << c.answer;
}
