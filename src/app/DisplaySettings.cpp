/*
 * Maps the Layout text to the enum, starting from the struct's default so that an unknown value
 * only needs a log line.
 */
#include "DisplaySettings.h"

#include "IniFile.h"
#include "Log.h"
#include "SameText.h"

DisplaySettings ReadDisplaySettings(const std::string& path) {
  const TIniFile ini(path);
  DisplaySettings settings;
  const std::string layout = ini.ReadString("Display", "Layout", "");
  if (SameText(layout, "fit")) {
    settings.Layout = PanelLayout::Fit;
  } else if (!layout.empty() && !SameText(layout, "design")) {
    // Empty is left out here, so a site that set nothing gets no message.
    WriteLog("[Display] Layout=" + layout + " is not a layout (design or fit): using design");
  }
  return settings;
}
