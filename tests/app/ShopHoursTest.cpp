#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <ctime>
#include <string>
#include <vector>

#include "Files.h"
#include "ShopHours.h"
#include "TempFolder.h"
#include "TestApplication.h"

namespace {

// A local time in a week of December, as the clock the test sets shows it: Monday the 14th.
std::time_t Day(int dayOfMonth, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = 126, local.tm_mon = 11, local.tm_mday = dayOfMonth, local.tm_hour = hour, local.tm_min = minute,
  local.tm_sec = second, local.tm_isdst = -1;
  return std::mktime(&local);
}
std::time_t Monday(int hour, int minute, int second) {
  return Day(14, hour, minute, second);
}

// The clock the test sets; it runs on from where it was set.
class SetClock {
 public:
  void Set(std::time_t time) {
    setAt_ = time;
    running_.start();
  }
  std::time_t Now() const { return setAt_ + running_.elapsed() / 1000; }

 private:
  std::time_t setAt_ = 0;
  QElapsedTimer running_;
};

}  // namespace

TEST(ShopHours, ClosesOutsideTheHoursOpensAtTheMinuteAndFollowsAClockSetLate) {
  TestApplication application;
  // Under the kiosk: the opening's time left for it at the closing, gone at the opening.
  TempFolder folder;
  const auto openingFile = folder.path() / "painel-opens-at";
  ::setenv("PAINEL_OPENING_FILE", openingFile.c_str(), 1);
  std::vector<std::string> told;
  SetClock clock;
  clock.Set(Monday(9, 59, 58));
  std::string error;
  int stillRunning = 0;
  ShopHours hours(
      *OpeningHours::Parse("Mon-Fri 10:00-22:00", error),
      {[&](const std::string& opensAt, std::optional<std::time_t>) { told.push_back("closed until " + opensAt); },
       [&] { told.push_back("open"); }, [&] { ++stillRunning; }},
      [&] { return clock.Now(); }, std::chrono::milliseconds(200));
  ::unsetenv("PAINEL_OPENING_FILE");
  EXPECT_EQ(told, std::vector<std::string>{"closed until 10:00"}) << "told at once";
  EXPECT_EQ(stillRunning, 1) << "while closed, each look tells the watchdog in the refreshes' place";
  EXPECT_EQ(ReadWholeFile(openingFile), std::to_string(Monday(10, 0, 0)) + "\n");

  QElapsedTimer waited;
  waited.start();
  ASSERT_TRUE(TestApplication::RunUntil([&] { return told.size() == 2; }, 5000));
  EXPECT_EQ(told.back(), "open");
  EXPECT_FALSE(std::filesystem::exists(openingFile));
  EXPECT_GE(waited.elapsed(), 1000) << "not before the clock reached 10:00";
  EXPECT_GE(stillRunning, 2) << "each look until the opening";
  const int atOpening = stillRunning;
  TestApplication::RunFor(400);
  EXPECT_EQ(stillRunning, atOpening) << "while open the refreshes tell the watchdog";

  // The network sets the clock of a board that booted with an old time.
  clock.Set(Monday(22, 30, 0));
  ASSERT_TRUE(TestApplication::RunUntil([&] { return told.size() == 3; }, 2000));
  EXPECT_EQ(told.back(), "closed until 10:00");
  EXPECT_EQ(ReadWholeFile(openingFile), std::to_string(Day(15, 10, 0, 0)) + "\n") << "Tuesday's opening";
  TestApplication::RunFor(500);
  EXPECT_EQ(told.size(), 3u) << "a change is told once";
  EXPECT_GT(stillRunning, atOpening) << "closed again, the looks tell it again";
}

// The weekday is the clock's own: every day of the week against one day's hours (a Sunday, whose
// number the C library counts from, among them).
TEST(ShopHours, TheClocksWeekdayIsTheOneThatCounts) {
  TestApplication application;
  const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  for (int day = 0; day < 7; ++day) {
    SCOPED_TRACE(names[day]);
    std::string error;
    std::vector<std::string> told;
    ShopHours hours(
        *OpeningHours::Parse(std::string(names[day]) + " 10:00-22:00", error),
        {[&](const std::string& opensAt, std::optional<std::time_t>) { told.push_back(opensAt); }, [] {}, {}},
        [&] { return Day(14 + day, 12, 0, 0); });
    EXPECT_TRUE(told.empty()) << "open at noon on its own day, not on " << (told.empty() ? "" : told[0]);
    std::optional<std::time_t> opensAtTime;
    ShopHours dayBefore(*OpeningHours::Parse(std::string(names[(day + 1) % 7]) + " 10:00-22:00", error),
                        {[&](const std::string& opensAt, std::optional<std::time_t> time) {
                           told.push_back(opensAt);
                           opensAtTime = time;
                         },
                         [] {},
                         {}},
                        [&] { return Day(14 + day, 12, 0, 0); });
    EXPECT_EQ(told, std::vector<std::string>{"10:00"}) << "closed the day before, opening the next morning";
    EXPECT_EQ(opensAtTime, Day(15 + day, 10, 0, 0)) << "and when that is";
  }
}

// At the default pace of looks (every 15 s) the opening is not a look late.
TEST(ShopHours, OpensAtTheMinuteWhateverThePaceOfLooks) {
  TestApplication application;
  SetClock clock;
  clock.Set(Monday(9, 59, 57));
  std::string error;
  bool open = false;
  ShopHours hours(*OpeningHours::Parse("10:00-22:00", error),
                  {[](const std::string&, std::optional<std::time_t>) {}, [&] { open = true; }, {}},
                  [&] { return clock.Now(); });
  QElapsedTimer waited;
  waited.start();
  ASSERT_TRUE(TestApplication::RunUntil([&] { return open; }, 10000));
  EXPECT_LT(waited.elapsed(), 4500) << "open within a second or so of 10:00, three seconds away";
}

TEST(ShopHours, OpenNowIsNotTold) {
  TestApplication application;
  int calls = 0;
  std::string error;
  ShopHours hours(*OpeningHours::Parse("00:00-24:00", error),
                  {[&](const std::string&, std::optional<std::time_t>) { ++calls; }, [&] { ++calls; }, {}});
  TestApplication::RunFor(300);
  EXPECT_EQ(calls, 0) << "the panel starts open, as without the key";
}

// A board that booted at the time saved at its last shutdown: the hours wait for the network's
// time instead of closing an open shop on a guess.
TEST(ShopHours, NothingChangesWhileTheClockCannotBeBelieved) {
  TestApplication application;
  std::vector<std::string> told;
  bool believable = false;
  std::string error;
  ShopHours hours(
      *OpeningHours::Parse("Mon-Fri 10:00-22:00", error),
      {[&](const std::string& opensAt, std::optional<std::time_t>) { told.push_back("closed until " + opensAt); },
       [&] { told.push_back("open"); },
       {}},
      [&]() -> std::optional<std::time_t> {
        if (!believable) return std::nullopt;
        return Monday(23, 0, 0);
      },
      std::chrono::milliseconds(200));
  TestApplication::RunFor(500);
  EXPECT_TRUE(told.empty()) << "closed on a saved time";
  believable = true;
  ASSERT_TRUE(TestApplication::RunUntil([&] { return !told.empty(); }, 2000));
  EXPECT_EQ(told, std::vector<std::string>{"closed until 10:00"});
}

// The zone is read at each look: a zone changed under a running panel (timedatectl set-timezone)
// counts at once. 12:00 UTC on a Monday is Tuesday 02:00 fourteen hours east.
TEST(ShopHours, TheTimeZoneIsTheOneOfEachLook) {
  TestApplication application;
  const std::string before = std::getenv("TZ") ? std::getenv("TZ") : "";
  const bool hadZone = std::getenv("TZ") != nullptr;
  setenv("TZ", "UTC0", 1);
  tzset();
  std::tm noon{};
  noon.tm_year = 126, noon.tm_mon = 11, noon.tm_mday = 14, noon.tm_hour = 12;
  const std::time_t mondayNoonUtc = timegm(&noon);
  std::string error;
  std::vector<std::string> told;
  const auto watch = [&] {
    return std::make_unique<ShopHours>(
        *OpeningHours::Parse("Mon 10:00-22:00, Tue 11:00-22:00", error),
        ShopHours::Panel{
            [&](const std::string& opensAt, std::optional<std::time_t>) { told.push_back(opensAt); }, [] {}, {}},
        [=] { return mondayNoonUtc; });
  };
  auto inUtc = watch();
  EXPECT_TRUE(told.empty()) << "open at noon on Monday";
  setenv("TZ", "EAST-14", 1);  // no tzset here: the panel's own look must read it
  auto inTheEast = watch();
  EXPECT_EQ(told, std::vector<std::string>{"11:00"}) << "closed at 02:00 on Tuesday";
  hadZone ? setenv("TZ", before.c_str(), 1) : unsetenv("TZ");
  tzset();
}
