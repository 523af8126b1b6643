// The kiosk wakes the TV at the opening when no screen is there (a TV that dropped its hot-plug
// line in standby took cage 0.1.4 and the panel with it). The TV here is a stand-in that records
// each wake; the CEC messages themselves are tested in CecTelevisionTest.
#include <gtest/gtest.h>

#include "Files.h"
#include "TelevisionWake.h"
#include "TempFolder.h"

TEST(TelevisionWake, AtTheOpeningAndEveryMinuteWhileTheTvStaysAwayForHalfAnHour) {
  TempFolder folder;
  const std::string file = (folder.path() / "painel-opens-at").string();
  const std::time_t opening = 1797580800;
  std::vector<std::time_t> woken;
  std::time_t now = 0;
  cec::Told::Result answer = cec::Told::Result::Failed;
  TelevisionWake wake(file, [&] {
    woken.push_back(now);
    return cec::Told{answer, "HDMI-CEC Image View On"};
  });

  now = opening - 3600;
  EXPECT_EQ(wake.Look(now), std::nullopt) << "no opening left by a panel";
  WriteWholeFile(file, std::to_string(opening) + "\n");
  EXPECT_EQ(wake.Look(now), opening) << "waits for the opening";
  wake.ScreenBack(now);  // the TV switched on by hand at night, and off again
  EXPECT_EQ(wake.Look(now), opening) << "a screen before the opening does not count for it";
  EXPECT_TRUE(woken.empty());

  testing::internal::CaptureStderr();
  now = opening;
  EXPECT_EQ(wake.Look(now), opening + 60);
  now = opening + 30;
  EXPECT_EQ(wake.Look(now), opening + 60) << "not again within the minute";
  for (now = opening + 60; now <= opening + 30 * 60 + 60; now += 60) wake.Look(now);
  EXPECT_EQ(woken.size(), 31u) << "at the opening and each minute for half an hour";
  EXPECT_EQ(woken.front(), opening);
  EXPECT_EQ(wake.Look(now), std::nullopt) << "then left alone";
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot wake the TV (HDMI-CEC Image View On)"),
            std::string::npos);

  // The next night: acknowledged at once, then the screen comes back.
  woken.clear();
  answer = cec::Told::Result::Done;
  WriteWholeFile(file, std::to_string(opening + 86400) + "\n");
  now = opening + 86400;
  testing::internal::CaptureStderr();
  wake.Look(now);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("woke the TV through HDMI-CEC Image View On"),
            std::string::npos);
  wake.ScreenBack(now + 20);
  EXPECT_EQ(wake.Look(now + 60), std::nullopt) << "the screen is back";
  EXPECT_EQ(woken.size(), 1u);

  // A board without HDMI-CEC: tried once, nothing to try again with.
  woken.clear();
  answer = cec::Told::Result::Absent;
  WriteWholeFile(file, std::to_string(opening + 2 * 86400) + "\n");
  EXPECT_EQ(wake.Look(opening + 2 * 86400), std::nullopt);
  EXPECT_EQ(wake.Look(opening + 2 * 86400 + 60), std::nullopt);
  EXPECT_EQ(woken.size(), 1u);
}
