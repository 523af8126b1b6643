// The optional sections of the settings file, [Display] and [Sound]: what a site chooses beyond the
// panel's described behaviour. The program never writes them; a missing value keeps the described
// behaviour, and a value it cannot understand is named in the log and does the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class PanelLayout {
  Design,  // the design's places for the screen's size, as described
  Fit,     // the design laid out for 1024 x 768 and scaled uniformly to fill the screen
};

struct OptionalSettings {
  PanelLayout Layout = PanelLayout::Design;
  int HighlightSeconds = 0;  // how long a new number is highlighted; 0: never
  std::string Chime;         // "": no chime; "on": the built-in one; else the path of a sound file
  bool Voice = false;        // each new number called out
  std::string Picture;       // "": the built-in picture; else the path of a JPEG or PNG file
  std::optional<std::uint32_t> Color;  // the form's colour as 0xRRGGBB; none: the design's
  int RotateDegrees = 0;               // 0, 90, 180 or 270: the panel turned clockwise on the screen
  std::string Hours;                   // "": open at all hours; else the opening hours as written
  int Cells = 4;                       // how many orders the panel shows: 4, or with Layout=fit 6, 8, 9, 12 or 16
  bool More = false;                   // the panel says how many more orders wait than it shows
  // How a new number is called, and where and how loud the chime and the call are heard.
  std::string Phrase = "Pedido {n}";  // {n}: the number
  int Repeat = 1;                     // 1 to 3
  int Volume = 100;                   // 0 to 100 percent
  std::string Device = "default";     // an ALSA device name
  std::string Language = "pt-br";     // an espeak-ng voice (checked when the voice starts)

  static constexpr int MostHighlightSeconds = 60;
  static constexpr int CellCounts[] = {4, 6, 8, 9, 12, 16};
};

OptionalSettings ReadOptionalSettings(const std::string& path);
