// The optional [Display] section of the settings file: what a site chooses beyond the panel's
// described look. The program never writes it; a missing value keeps the described behaviour, and
// a value it cannot understand is named in the log and does the same.
#pragma once

#include <string>

enum class PanelLayout {
  Design,  // the design's places for the screen's size, as described
  Fit,     // the design laid out for 1024 x 768 and scaled uniformly to fill the screen
};

struct DisplaySettings {
  PanelLayout Layout = PanelLayout::Design;
};

DisplaySettings ReadDisplaySettings(const std::string& path);
