/*
 * Checks how opening hours are read from a site's text and what they answer for a moment of the
 * week. A moment is a weekday counted from Monday as 0 and a minute of that day, so no real clock
 * or time zone is involved. One table covers the texts accepted and the errors named, another the
 * open state, the minutes to the next change and the text of the next opening. The last test walks
 * through a whole week to show that Portuguese and English day names mean the same days.
 */
#include <gtest/gtest.h>

#include "OpeningHours.h"

namespace {

constexpr int Mon = 0, Fri = 4, Sat = 5, Sun = 6;

int At(int hours, int minutes) {
  return hours * 60 + minutes;
}

// A text that is not understood fails the test, but the run goes on with default hours instead of
// reading an empty optional.
OpeningHours Hours(const std::string& text) {
  std::string error;
  const auto hours = OpeningHours::Parse(text, error);
  EXPECT_TRUE(hours.has_value()) << text << ": " << error;
  return hours.value_or(OpeningHours());
}

}  // namespace

TEST(OpeningHours, ReadsWhatASiteWritesAndNamesWhatItCannot) {
  const struct {
    const char* text;
    // Only a part is compared, so the wording around it may change without touching the table.
    const char* error;  // part of the error; "" when the text is understood
    // clang-format off
  } cases[] = {
      {"10:00-22:00", ""},
      {"mon-FRI 10:00-22:00, Sat-Sun 11:00-23:00", ""},
      {"  Sat 9:30-13:00 ,Sun 00:00-24:00", ""},
      {"18:00-02:00", ""},
      {"Sun-Mon 08:00-12:00", ""},
      {"", "no range of times"},
      {"10-22", "'10-22' is not a range of times"},
      {"10:00-10:00", ""},
      {"10:00-25:00", "is not a range of times"},
      {"10:60-22:00", "is not a range of times"},
      {"Seg-Sex 10:00-22:00", ""},
      {"S\xE1" "b 10:00-12:00", ""},
      {"Lun-Vie 10:00-22:00", "'Lun-Vie' is not a weekday (Mon ... Sun, Seg ... Dom)"},
      {"Sa 10:00-12:00", "is not a weekday"},
      {"Mon-Fri", "'Mon-Fri' is not a range of times"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const auto hours = OpeningHours::Parse(c.text, error);
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(hours.has_value()) << error;
    } else {
      EXPECT_FALSE(hours.has_value());
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

TEST(OpeningHours, OpenWithinTheRangesToTheMinuteAndPastMidnight) {
  const OpeningHours week = Hours("Mon-Fri 10:00-22:00, Sat-Sun 11:00-23:00");
  // The range past midnight belongs to the day it starts on: Sunday 01:00 is still open by
  // Saturday's range, and Monday 01:00 is closed.
  const OpeningHours late = Hours("Fri-Sat 18:00-02:00");
  // Equal start and end mean a full day, here from Saturday 18:00 to Sunday 18:00.
  const OpeningHours day = Hours("Sat 18:00-18:00");
  const struct {
    const OpeningHours& hours;
    OpeningHours::Moment moment;
    bool open;
    // Counted to the next opening or closing, across days where needed. From Sunday 02:00 to
    // Friday 18:00 it is 5 days and 16 hours, 5 * 1440 + 16 * 60 = 8160.
    int minutesToChange;
    // The time stands alone when the opening is on the same or the next day; the rows with an
    // opening four or more days away have the weekday in front.
    const char* nextOpening;  // when closed
    // clang-format off
  } cases[] = {
      {week, {Mon, At(9, 59)}, false, 1, "10:00"},
      {week, {Mon, At(10, 0)}, true, 12 * 60, ""},
      {week, {Mon, At(21, 59)}, true, 1, ""},
      {week, {Mon, At(22, 0)}, false, 12 * 60, "10:00"},
      {week, {Fri, At(22, 30)}, false, 12 * 60 + 30, "11:00"},
      {week, {Sun, At(23, 0)}, false, 11 * 60, "10:00"},
      {late, {Sat, At(1, 59)}, true, 1, ""},
      {late, {Sun, At(1, 0)}, true, 60, ""},
      {late, {Sun, At(2, 0)}, false, 5 * 1440 + 16 * 60, "Fri 18:00"},
      {late, {Mon, At(1, 0)}, false, 4 * 1440 + 17 * 60, "Fri 18:00"},
      {day, {Sat, At(17, 59)}, false, 1, "18:00"},
      {day, {Sun, At(17, 59)}, true, 1, ""},
      {day, {Sun, At(18, 0)}, false, 6 * 1440, "Sat 18:00"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE("weekday " + std::to_string(c.moment.weekday) + " minute " + std::to_string(c.moment.minute));
    EXPECT_EQ(c.hours.OpenAt(c.moment), c.open);
    EXPECT_EQ(c.hours.MinutesToChange(c.moment), c.minutesToChange);
    if (!c.open) {
      EXPECT_EQ(c.hours.NextOpeningText(c.moment), c.nextOpening);
    }
  }
}

TEST(OpeningHours, AShopOpenAllWeekNeverChanges) {
  // The end of one day meets the start of the next, so there is no change to count to, and the
  // answer is empty rather than a number.
  EXPECT_EQ(Hours("00:00-24:00").MinutesToChange({Sat, At(12, 0)}), std::nullopt);
  EXPECT_TRUE(Hours("00:00-24:00").OpenAt({Sun, At(23, 59)}));
}

TEST(OpeningHours, TheShopsOwnWeekdayNamesAreTheSameDays) {
  // Wednesday gets a range of its own, since Mon-Fri alone would not show a Portuguese Wednesday
  // taken for another weekday.
  const OpeningHours english = Hours("Mon-Fri 10:00-22:00, Sat-Sun 11:00-23:00, Wed 23:00-01:00");
  // clang-format off
  for (const char* portuguese : {"Seg-Sex 10:00-22:00, Sab-Dom 11:00-23:00, Qua 23:00-01:00",
                                 "seg-SEX 10:00-22:00, S\xE1" "b-Dom 11:00-23:00, qua 23:00-01:00",     // Windows-1252
                                 "Seg-Sex 10:00-22:00, S\xC3\xA1" "b-dom 11:00-23:00, Qua 23:00-01:00"}) { // UTF-8
    // clang-format on
    SCOPED_TRACE(portuguese);
    const OpeningHours hours = Hours(portuguese);
    for (int minute = 0; minute < OpeningHours::MinutesPerWeek; ++minute) {
      // Minute 3000 of the week, for example, is day 2 (Wednesday), minute 120, which is 02:00.
      const OpeningHours::Moment moment{minute / 1440, minute % 1440};
      // Stops at the first minute that differs, as a wrong day would otherwise report hundreds of
      // them.
      ASSERT_EQ(hours.OpenAt(moment), english.OpenAt(moment))
          << "day " << moment.weekday << " minute " << moment.minute;
    }
  }
}
