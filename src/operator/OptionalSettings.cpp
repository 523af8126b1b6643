/*
 * Turns the text of [Display] and [Sound] into an OptionalSettings that starts with its declared
 * defaults. Values are read as strings with an empty fallback, which tells a missing value from a
 * wrong one: the missing one passes in silence, a wrong one that is checked here is logged, and
 * both leave the default standing. Picture, Hours, Chime, Device and Language are taken as
 * written. Layout has to be read before Cells, whose larger counts depend on it.
 */
#include "OptionalSettings.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "IniFile.h"
#include "Log.h"
#include "SameText.h"

namespace {

// `text` as a whole number from `least` to `most`; none when it is anything else.
std::optional<int> WholeNumber(const std::string& text, int least, int most) {
  int value = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is not part of a number, so the end of the text
  // has to be reached: "15s" stops at the s and is refused, as are an empty text and a number too
  // big for int.
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || value < least || value > most)
    return std::nullopt;
  return value;
}

}  // namespace

OptionalSettings ReadOptionalSettings(const std::string& path) {
  const TIniFile ini(path);
  OptionalSettings settings;

  const std::string layout = ini.ReadString("Display", "Layout", "");
  if (SameText(layout, "fit")) {
    settings.Layout = PanelLayout::Fit;
  } else if (!layout.empty() && !SameText(layout, "design")) {
    WriteLog("[Display] Layout=" + layout + " is not a layout (design or fit): using design");
  }

  const std::string highlight = ini.ReadString("Display", "Highlight", "");
  if (const auto seconds = WholeNumber(highlight, 0, OptionalSettings::MostHighlightSeconds)) {
    settings.HighlightSeconds = *seconds;
  } else if (!highlight.empty()) {
    // The limit is written out in this text, so it has to change together with
    // MostHighlightSeconds.
    WriteLog("[Display] Highlight=" + highlight + " is not a number of seconds from 0 to 60: no highlight");
  }

  settings.Picture = ini.ReadString("Display", "Picture", "");

  const std::string color = ini.ReadString("Display", "Color", "");
  // With length, # and digits checked here, stoul below gets exactly six hexadecimal digits and
  // cannot throw: #1A2B3C becomes 0x1A2B3C.
  const bool hex = color.size() == 7 && color[0] == '#' &&
                   color.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (hex) {
    settings.Color = static_cast<std::uint32_t>(std::stoul(color.substr(1), nullptr, 16));
  } else if (!color.empty()) {
    WriteLog("[Display] Color=" + color + " is not a colour #RRGGBB: using the design's");
  }

  const std::string rotate = ini.ReadString("Display", "Rotate", "");
  if (rotate == "90" || rotate == "180" || rotate == "270") {
    settings.RotateDegrees = std::stoi(rotate);
  } else if (!rotate.empty() && rotate != "0") {
    WriteLog("[Display] Rotate=" + rotate + " is not a turn of 0, 90, 180 or 270 degrees: not turned");
  }

  settings.Hours = ini.ReadString("Display", "Hours", "");

  const std::string cells = ini.ReadString("Display", "Cells", "");
  // Compared as text, so the spelling has to be exact: "8" matches, "08" does not. An empty value
  // matches none and keeps 4 without a log line.
  const auto* count = std::find_if(std::begin(OptionalSettings::CellCounts), std::end(OptionalSettings::CellCounts),
                                   [&cells](int n) { return cells == std::to_string(n); });
  if (count == std::end(OptionalSettings::CellCounts)) {
    if (!cells.empty()) WriteLog("[Display] Cells=" + cells + " is not a count of 4, 6, 8, 9, 12 or 16: using 4");
  } else if (*count != 4 && settings.Layout != PanelLayout::Fit) {
    // Cells=9 with Layout=design ends here and stays at 4.
    WriteLog("[Display] Cells=" + cells + " needs Layout=fit: using 4");
  } else {
    settings.Cells = *count;
  }

  const std::string more = ini.ReadString("Display", "More", "");
  if (SameText(more, "on")) {
    settings.More = true;
  } else if (!more.empty() && !SameText(more, "off")) {
    WriteLog("[Display] More=" + more + " is neither on nor off: not shown");
  }

  const std::string voice = ini.ReadString("Sound", "Voice", "");
  if (SameText(voice, "on")) {
    settings.Voice = true;
  } else if (!voice.empty() && !SameText(voice, "off")) {
    WriteLog("[Sound] Voice=" + voice + " is neither on nor off: no voice");
  }

  const std::string chime = ini.ReadString("Sound", "Chime", "");
  if (!chime.empty() && !SameText(chime, "off")) settings.Chime = chime;

  const std::string phrase = ini.ReadString("Sound", "Phrase", "");
  if (phrase.find("{n}") != std::string::npos) {
    settings.Phrase = phrase;
  } else if (!phrase.empty()) {
    // settings.Phrase still holds the default here, so the log shows the phrase that will be used.
    WriteLog("[Sound] Phrase=" + phrase + " has no {n} for the number: using " + settings.Phrase);
  }
  // `into` holds the default on entry and is written only on success. `otherwise` tells in words
  // what that default does, so the two have to change together.
  const auto whole = [&ini](const char* key, int least, int most, int& into, const std::string& otherwise) {
    const std::string text = ini.ReadString("Sound", key, "");
    if (text.empty()) return;
    if (const auto value = WholeNumber(text, least, most)) {
      into = *value;
      return;
    }
    WriteLog(std::string("[Sound] ") + key + "=" + text + " is not a whole number from " + std::to_string(least) +
             " to " + std::to_string(most) + ": " + otherwise);
  };
  whole("Repeat", 1, 3, settings.Repeat, "said once");
  whole("Volume", 0, 100, settings.Volume, "at full volume");
  if (const std::string device = ini.ReadString("Sound", "Device", ""); !device.empty()) settings.Device = device;
  if (const std::string language = ini.ReadString("Sound", "Language", ""); !language.empty())
    settings.Language = language;
  return settings;
}
