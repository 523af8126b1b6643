// Where everything goes on the board: the ready cells as the grid places them, in a share of the
// screen under their area's heading, and beside them (on a landscape screen) or under them (on a
// portrait one) the orders being prepared and the numbers just called, smaller. All in the units of
// one composition of the screen's shape, as the grid's.
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

#include "GridPlaces.h"

struct BoardPlaces {
  GridPlaces ready;  // its composition is the whole board's
  QRect picture;     // where the picture keeps its own shape; the rest continues its edge
  QRect readyHeading;
  QRect divider;  // the bar between the ready area and the rest
  QRect preparingHeading;
  std::vector<QRect> preparing;  // row by row from the top, each from the left
  QRect calledHeading;
  std::vector<QRect> called;
};

// The heights of the board's texts in the composition's units: the ready numbers' stay the
// largest on the screen.
inline constexpr int BoardHeadingHeight = 48;
inline constexpr int PreparingNumberHeight = 64;
inline constexpr int CalledNumberHeight = 48;

// `cells` ready cells, a preparing area when `preparing`, and `called` numbers called, for a screen
// of `screen` (upright).
BoardPlaces PlaceBoard(int cells, QSize screen, bool preparing, int called);
