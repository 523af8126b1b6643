#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <ctime>
#include <string>
#include <vector>

#include "ShopHours.h"
#include "TestApplication.h"

namespace {

// A local time in a week of December, as the clock the test sets shows it: Monday the 14th.
std::time_t Day(int dayOfMonth, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = 126, local.tm_mon = 11, local.tm_mday = dayOfMonth, local.tm_hour = hour, local.tm_min = minute,
  local.tm_sec = second, local.tm_isdst = -1;
  return std::mktime(&local);
}
std::time_t Monday(int hour, int minute, int second) { return Day(14, hour, minute, second); }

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
  std::vector<std::string> told;
  SetClock clock;
  clock.Set(Monday(9, 59, 58));
  std::string error;
  ShopHours hours(*OpeningHours::Parse("Mon-Fri 10:00-22:00", error),
                  {[&](const std::string& opensAt) { told.push_back("closed until " + opensAt); },
                   [&] { told.push_back("open"); }},
                  [&] { return clock.Now(); }, std::chrono::milliseconds(200));
  EXPECT_EQ(told, std::vector<std::string>{"closed until 10:00"}) << "told at once";

  QElapsedTimer waited;
  waited.start();
  ASSERT_TRUE(TestApplication::RunUntil([&] { return told.size() == 2; }, 5000));
  EXPECT_EQ(told.back(), "open");
  EXPECT_GE(waited.elapsed(), 1000) << "not before the clock reached 10:00";

  // The network sets the clock of a board that booted with an old time.
  clock.Set(Monday(22, 30, 0));
  ASSERT_TRUE(TestApplication::RunUntil([&] { return told.size() == 3; }, 2000));
  EXPECT_EQ(told.back(), "closed until 10:00");
  TestApplication::RunFor(500);
  EXPECT_EQ(told.size(), 3u) << "a change is told once";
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
    ShopHours hours(*OpeningHours::Parse(std::string(names[day]) + " 10:00-22:00", error),
                    {[&](const std::string& opensAt) { told.push_back(opensAt); }, [] {}},
                    [&] { return Day(14 + day, 12, 0, 0); });
    EXPECT_TRUE(told.empty()) << "open at noon on its own day, not on " << (told.empty() ? "" : told[0]);
    ShopHours dayBefore(*OpeningHours::Parse(std::string(names[(day + 1) % 7]) + " 10:00-22:00", error),
                        {[&](const std::string& opensAt) { told.push_back(opensAt); }, [] {}},
                        [&] { return Day(14 + day, 12, 0, 0); });
    EXPECT_EQ(told, std::vector<std::string>{"10:00"}) << "closed the day before, opening the next morning";
  }
}

// At the default pace of looks (every 15 s) the opening is not a look late.
TEST(ShopHours, OpensAtTheMinuteWhateverThePaceOfLooks) {
  TestApplication application;
  SetClock clock;
  clock.Set(Monday(9, 59, 57));
  std::string error;
  bool open = false;
  ShopHours hours(*OpeningHours::Parse("10:00-22:00", error), {[](const std::string&) {}, [&] { open = true; }},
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
  ShopHours hours(*OpeningHours::Parse("00:00-24:00", error), {[&](const std::string&) { ++calls; }, [&] { ++calls; }});
  TestApplication::RunFor(300);
  EXPECT_EQ(calls, 0) << "the panel starts open, as without the key";
}
