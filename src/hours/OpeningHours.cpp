#include "OpeningHours.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

const std::array<const char*, 7> DayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
// The shop's own language: Brazilian Portuguese, "Sáb" with or without its accent, the accent in
// Windows-1252 as the settings file's text is, or in UTF-8 as an editor on Linux writes it.
const std::array<const char*, 7> PortugueseDayNames = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The settings file's text is Windows-1252: bytes above 127 are no weekday's, and never negative here.
int Lower(char c) {
  return std::tolower(static_cast<unsigned char>(c));
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::optional<int> Day(std::string name) {
  // The one accented name, with its accent in either code: "S\xE1b", "S\xC3\xA1b" (and in capitals).
  for (const char* accented : {"\xE1", "\xC1", "\xC3\xA1", "\xC3\x81"})
    if (name.size() > 1 && name.compare(1, std::strlen(accented), accented) == 0 &&
        name.size() == 2 + std::strlen(accented))
      name = name.substr(0, 1) + "a" + name.substr(1 + std::strlen(accented));
  for (int day = 0; day < 7; ++day)
    if (SameName(name, DayNames[day]) || SameName(name, PortugueseDayNames[day])) return day;
  return std::nullopt;
}

// "H:MM" or "HH:MM", up to "24:00".
std::optional<int> Minute(const std::string& text) {
  const auto colon = text.find(':');
  // One or two characters before the colon and exactly two after it. With the digit check below,
  // stoi gets at most two digits and cannot throw.
  if (colon == std::string::npos || colon == 0 || colon > 2 || text.size() != colon + 3) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != colon && !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  const int hours = std::stoi(text.substr(0, colon)), minutes = std::stoi(text.substr(colon + 1));
  // "24:00" makes 1440 and passes as a closing time; "24:01" makes 1441 and does not.
  if (minutes > 59 || hours * 60 + minutes > 1440) return std::nullopt;
  return hours * 60 + minutes;
}

std::string Clock(int minute) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", minute / 60, minute % 60);
  return text;
}

}  // namespace

std::optional<OpeningHours> OpeningHours::Parse(const std::string& text, std::string& error) {
  OpeningHours hours;
  std::istringstream ranges(text);
  std::string range;
  bool any = false;
  while (std::getline(ranges, range, ',')) {
    range = Trimmed(range);
    const auto space = range.find_last_of(" \t");
    const std::string days = space == std::string::npos ? "" : Trimmed(range.substr(0, space));
    const std::string times = space == std::string::npos ? range : range.substr(space + 1);

    int firstDay = 0, lastDay = 6;
    if (!days.empty()) {
      const auto dash = days.find('-');
      const auto from = Day(Trimmed(days.substr(0, dash)));
      const auto to = dash == std::string::npos ? from : Day(Trimmed(days.substr(dash + 1)));
      if (!from || !to) {
        error = "'" + days + "' is not a weekday (Mon ... Sun, Seg ... Dom) or a range of them";
        return std::nullopt;
      }
      firstDay = *from;
      lastDay = *to;
    }
    const auto dash = times.find('-');
    const auto opens = Minute(times.substr(0, dash));
    const auto closes = dash == std::string::npos ? std::nullopt : Minute(times.substr(dash + 1));
    if (!opens || !closes || *opens == 1440) {
      error = "'" + times + "' is not a range of times such as 10:00-22:00";
      return std::nullopt;
    }
    // A range that closes at or before it opens runs past midnight: at its start, for a whole day.
    const int length = *closes > *opens ? *closes - *opens : *closes - *opens + 1440;
    for (int day = firstDay;; day = (day + 1) % 7) {
      for (int m = 0; m < length; ++m) hours.open_[(day * 1440 + *opens + m) % MinutesPerWeek] = true;
      if (day == lastDay) break;
    }
    any = true;
  }
  if (!any) {
    error = "no range of times";
    return std::nullopt;
  }
  return hours;
}

std::optional<int> OpeningHours::MinutesToChange(Moment moment) const {
  const int now = Index(moment);
  // Hours that are open, or closed, all week have no change to find and give none.
  for (int ahead = 1; ahead < MinutesPerWeek; ++ahead)
    if (open_[(now + ahead) % MinutesPerWeek] != open_[now]) return ahead;
  return std::nullopt;
}

std::string OpeningHours::NextOpeningText(Moment moment) const {
  // Counting from 0 lets a moment that is already open answer with its own time; the bound ends
  // the walk if no minute is open.
  int ahead = 0;
  while (ahead < MinutesPerWeek && !open_[(Index(moment) + ahead) % MinutesPerWeek]) ++ahead;
  const int at = (Index(moment) + ahead) % MinutesPerWeek;
  const std::string clock = Clock(at % 1440);
  // The weekday is added from a full day ahead: Saturday 22:00 to Monday 10:00 is 2160 minutes,
  // "Mon 10:00", but Monday 23:00 to Tuesday 10:00 is 660, just "10:00".
  return ahead < 1440 ? clock : std::string(DayNames[at / 1440]) + " " + clock;
}
