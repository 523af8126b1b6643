/*
 * Reads four [Display] keys into a LookSettings that starts out with its defaults. Each key is
 * judged by itself, so a value that is refused leaves its own field at the default and the others
 * still apply. The picture's path is taken as it stands.
 */
#include "LookSettings.h"

#include "Log.h"
#include "SameText.h"
#include "SiteSettings.h"

LookSettings ReadLookSettings(const SiteSettings& ini) {
  LookSettings settings;

  const std::string layout = ini.ReadString("Display", "Layout", "");
  if (SameText(layout, "fit")) {
    settings.Layout = PanelLayout::Fit;
  } else if (!layout.empty() && !SameText(layout, "design")) {
    WriteLog("[Display] Layout=" + layout + " is not a layout (design or fit): using design");
  }

  settings.Picture = ini.ReadString("Display", "Picture", "");

  const std::string color = ini.ReadString("Display", "Color", "");
  // Checked in full before std::stoul, which would throw without digits and ignore text after
  // them; #1A2B3C becomes 0x1A2B3C.
  const bool hex =
      color.size() == 7 && color[0] == '#' && color.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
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
  return settings;
}
