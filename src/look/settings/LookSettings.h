// How the site dresses its panel, its [Display] keys: the layout (Layout), the turn on the screen
// (Rotate), its own picture (Picture) and colour (Color). A missing key keeps the design; a value
// it cannot understand is named in the log and does the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class SiteSettings;

enum class PanelLayout {
  Design,  // the design's places for the screen's size, as described
  Fit,     // the design laid out for 1024 x 768 and scaled uniformly to fill the screen
};

struct LookSettings {
  PanelLayout Layout = PanelLayout::Design;
  int RotateDegrees = 0;               // 0, 90, 180 or 270: the panel turned clockwise on the screen
  std::string Picture;                 // "": the built-in picture; else the path of a JPEG or PNG file
  std::optional<std::uint32_t> Color;  // the form's colour as 0xRRGGBB; none: the design's
};

LookSettings ReadLookSettings(const SiteSettings& ini);
