// The optional sections of the settings file, [Display] and [Sound]: what a site chooses beyond the
// panel's described behaviour. The program never writes them; a missing value keeps the described
// behaviour, and a value it cannot understand is named in the log and does the same.
#pragma once

#include <string>

enum class PanelLayout {
  Design,  // the design's places for the screen's size, as described
  Fit,     // the design laid out for 1024 x 768 and scaled uniformly to fill the screen
};

struct OptionalSettings {
  PanelLayout Layout = PanelLayout::Design;
  int HighlightSeconds = 0;  // how long a new number is highlighted; 0: never
  std::string Chime;         // "": no chime; "on": the built-in one; else the path of a WAV file

  static constexpr int MostHighlightSeconds = 60;
};

OptionalSettings ReadOptionalSettings(const std::string& path);
