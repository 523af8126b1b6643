// Where everything goes when the panel shows more than four orders: a grid of cells of the
// design's proportions (its heading over its number, bars between the cells), arranged in the
// columns and rows that give the largest cells on the screen, and a composition of the screen's
// own shape around it, so that the scaled panel fills the screen.
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

struct CellPlaces {
  QRect heading;
  QRect number;
};

struct GridPlaces {
  int columns = 0;
  int rows = 0;
  QSize composition;              // the layout's size, of the screen's shape
  std::vector<CellPlaces> cells;  // row by row from the top, each from the left
  std::vector<QRect> bars;        // between the columns, then between the rows
  QRect more;                     // how many more orders wait: under the last cell's number
};

// `count` cells of at least two columns and two rows for a screen of `screen` (upright). On a
// landscape screen the picture keeps a strip on the left, as in the design.
GridPlaces PlaceCells(int count, QSize screen);
