// The shop's opening hours, as a site writes them: one or more ranges separated by commas, each a
// time range optionally after a weekday or a range of weekdays ("Mon-Fri 10:00-22:00, Sat-Sun
// 11:00-23:00", or in Portuguese "Seg-Sex 10:00-22:00, Sáb-Dom 11:00-23:00"; "18:00-02:00" runs
// past midnight into the next day). Local time, to the minute.
#pragma once

#include <bitset>
#include <optional>
#include <string>

class OpeningHours {
 public:
  // A minute of the week in local time.
  struct Moment {
    int weekday;  // 0 Monday ... 6 Sunday
    int minute;   // of the day, 0 ... 1439
  };

  // The hours, or none with `error` saying what could not be understood.
  static std::optional<OpeningHours> Parse(const std::string& text, std::string& error);

  bool OpenAt(Moment moment) const { return open_[Index(moment)]; }
  // Whole minutes from `moment` to the next opening or closing; none when open all week or never.
  std::optional<int> MinutesToChange(Moment moment) const;
  // When the shop opens next, as a status line says it: "10:00" within a day, else "Sat 11:00".
  std::string NextOpeningText(Moment moment) const;

  static constexpr int MinutesPerWeek = 7 * 1440;

 private:
  static int Index(Moment moment) { return moment.weekday * 1440 + moment.minute; }
  std::bitset<MinutesPerWeek> open_;
};
