/*
 * Fills a BoardSettings that starts at its defaults, so a key changes something only when its
 * value passes every check. Each key is judged apart from the others: a refused one is logged with
 * what happens instead, and an empty one is passed over silently.
 */
#include "BoardSettings.h"

#include <algorithm>

#include "Log.h"
#include "OptionalKeys.h"
#include "SameText.h"
#include "SiteSettings.h"

namespace {

bool HasControlCharacter(const std::string& text) {
  // Without the cast, a platform with signed char would see an accented letter such as 0xC7 as
  // negative, hence below 0x20, and refuse the heading.
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The status that the point of sale marks ready orders with is the ready area's, not another.
bool IsTheReadyStatus(const std::string& status) {
  return SameText(status, "TELA");
}

// `heading` comes in holding its default, so the log line can name the text that stays in use.
void ReadHeading(const SiteSettings& ini, const char* key, std::string& heading) {
  const std::string text = ini.ReadString("Display", key, "");
  if (text.empty()) return;
  if (HasControlCharacter(text)) {
    WriteLog(std::string("[Display] ") + key + " has a control character: using " + heading);
    return;
  }
  heading = text;
}

}  // namespace

BoardSettings ReadBoardSettings(const SiteSettings& ini, bool fitted) {
  BoardSettings settings;
  const std::string preparing = ini.ReadString("Display", "Preparing", "");
  const std::string called = ini.ReadString("Display", "Called", "");

  if (!preparing.empty()) {
    if (IsTheReadyStatus(preparing)) {
      WriteLog("[Display] Preparing=" + preparing + " is the status of the ready orders: no preparing area");
    } else if (preparing.size() > BoardSettings::LongestStatus || HasControlCharacter(preparing)) {
      // The value is left out of this message, since it may be overlong or hold control
      // characters.
      WriteLog("[Display] Preparing is not a STATUS value of at most " + std::to_string(BoardSettings::LongestStatus) +
               " characters without control characters: no preparing area");
    } else if (!fitted) {
      WriteLog("[Display] Preparing=" + preparing + " needs Layout=fit: no preparing area");
    } else {
      settings.Preparing = preparing;
    }
  }

  if (!called.empty()) {
    // Zero asks for no strip, so it is accepted in either layout: without `fitted`, Called=0 is
    // stored and Called=5 is logged. Called=13 is above MostCalled and refused in both.
    const auto count = WholeNumber(called, 0, BoardSettings::MostCalled);
    if (!count) {
      WriteLog("[Display] Called=" + called + " is not a whole number from 0 to " +
               std::to_string(BoardSettings::MostCalled) + ": no numbers called shown");
    } else if (*count > 0 && !fitted) {
      WriteLog("[Display] Called=" + called + " needs Layout=fit: no numbers called shown");
    } else {
      settings.Called = *count;
    }
  }

  ReadHeading(ini, "ReadyHeading", settings.ReadyHeading);
  ReadHeading(ini, "PreparingHeading", settings.PreparingHeading);
  ReadHeading(ini, "CalledHeading", settings.CalledHeading);
  return settings;
}
