// [Display] More: how many more orders wait than the panel has cells, in a corner of its last cell.
#pragma once

#include <QRect>
#include <string>

// Its place in the four-cell panel: under the lower right number.
inline constexpr QRect MoreOrdersPlace(635, 640, 379, 56);

// "+3" for three more; "" for none; beyond `mostCounted` the count is not known.
inline std::string MoreOrdersText(int beyond, int mostCounted) {
  if (beyond <= 0) return "";
  if (beyond > mostCounted) return "+" + std::to_string(mostCounted) + " ou mais";
  return "+" + std::to_string(beyond);
}
