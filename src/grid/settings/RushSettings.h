// More orders at rush hour, its [Display] keys: how many cells the panel shows (Cells) and whether
// it says how many more orders wait (More). A missing key keeps the four cells and no count; a
// value it cannot understand is named in the log and does the same.
#pragma once

class SiteSettings;

struct RushSettings {
  int Cells = 4;      // 4, or in the fit layout 6, 8, 9, 12 or 16
  bool More = false;  // the panel says how many more orders wait than it shows

  static constexpr int CellCounts[] = {4, 6, 8, 9, 12, 16};
};

// More than four cells only in the fit layout (`fitted`): the design's places hold four.
RushSettings ReadRushSettings(const SiteSettings& ini, bool fitted);
