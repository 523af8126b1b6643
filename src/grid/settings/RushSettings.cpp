/*
 * Reads the two keys independently, starting from the defaults and overwriting one only with a
 * value that passes its checks, so a bad Cells leaves More unaffected.
 */
#include "RushSettings.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "Log.h"
#include "OptionalKeys.h"
#include "SiteSettings.h"

RushSettings ReadRushSettings(const SiteSettings& ini, bool fitted) {
  RushSettings settings;

  const std::string cells = ini.ReadString("Display", "Cells", "");
  // Compared as text, not parsed: "06" or "6x" matches no count.
  const auto* count = std::find_if(std::begin(RushSettings::CellCounts), std::end(RushSettings::CellCounts),
                                   [&cells](int n) { return cells == std::to_string(n); });
  if (count == std::end(RushSettings::CellCounts)) {
    // A missing key is no mistake and stays out of the log.
    if (!cells.empty()) WriteLog("[Display] Cells=" + cells + " is not a count of 4, 6, 8, 9, 12 or 16: using 4");
  } else if (*count != 4 && !fitted) {
    // Cells=6 without the fit layout ends here; Cells=4 passes in either.
    WriteLog("[Display] Cells=" + cells + " needs Layout=fit: using 4");
  } else {
    settings.Cells = *count;
  }

  const std::string more = ini.ReadString("Display", "More", "");
  if (const auto on = Switch(more)) {
    settings.More = *on;
  } else if (!more.empty()) {
    WriteLog("[Display] More=" + more + " is neither on nor off: not shown");
  }
  return settings;
}
