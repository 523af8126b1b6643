#include "OptionalSettings.h"

#include <charconv>

#include "IniFile.h"
#include "Log.h"
#include "SameText.h"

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
  int seconds = 0;
  const auto [end, error] = std::from_chars(highlight.data(), highlight.data() + highlight.size(), seconds);
  if (!highlight.empty() && (error != std::errc() || end != highlight.data() + highlight.size() || seconds < 0 ||
                             seconds > OptionalSettings::MostHighlightSeconds)) {
    WriteLog("[Display] Highlight=" + highlight + " is not a number of seconds from 0 to 60: no highlight");
  } else {
    settings.HighlightSeconds = seconds;
  }

  const std::string chime = ini.ReadString("Sound", "Chime", "");
  if (!chime.empty() && !SameText(chime, "off")) settings.Chime = chime;
  return settings;
}
