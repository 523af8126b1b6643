// The board customers read, its [Display] keys: the orders being prepared beside the ready ones
// (Preparing, the STATUS value that marks them), the numbers just called (Called, how many), and
// the areas' headings. Both need the fit layout; a missing key keeps the panel as it is, and a
// value it cannot take is named in the log and does the same.
#pragma once

#include <string>

class SiteSettings;

struct BoardSettings {
  std::string Preparing;  // empty: no preparing area
  int Called = 0;         // 0: no strip of numbers called
  // In the settings file's code page, as every text of the panel.
  std::string ReadyHeading = "PRONTOS";
  std::string PreparingHeading = "EM PREPARO";
  std::string CalledHeading = "CHAMADOS";

  bool On() const { return !Preparing.empty() || Called > 0; }

  static constexpr int MostCalled = 12;
  static constexpr std::size_t LongestStatus = 64;
};

// The keys need the fit layout (`fitted`): the design's places have no room for another area.
BoardSettings ReadBoardSettings(const SiteSettings& ini, bool fitted);

// The orders being prepared that a refresh reads at most: the area shows as many as fit and counts
// the rest, and one more than this says that there are more still.
inline constexpr int MostPreparingCounted = 100;
inline constexpr int PreparingRowsRead = MostPreparingCounted + 1;
