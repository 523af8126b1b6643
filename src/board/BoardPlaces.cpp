#include "BoardPlaces.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// In the composition's units, as the grid's: the margins, the bars, each text's line.
constexpr int Margin = 12;
constexpr int Bar = 5;
constexpr int HeadingLine = 64;
constexpr QSize PreparingSlot(180, 88);
constexpr QSize CalledSlot(150, 64);
// The ready area's share of a portrait screen's height; on a landscape screen it takes the
// picture's own shape, within these shares of the width, so that the picture shows as designed
// beside the cells.
constexpr double ReadyShare = 0.66;
constexpr double LeastReadyWidth = 0.6;
constexpr double MostReadyWidth = 0.72;
constexpr double PictureShape = 1024.0 / 768.0;

bool Landscape(QSize screen) {
  return screen.width() > screen.height();
}

// Composition units per screen pixel for the grid of `cells` in `area`.
double UnitsPerPixel(const GridPlaces& grid, QSize area) {
  return double(grid.composition.width()) / area.width();
}

GridPlaces Moved(GridPlaces grid, QPoint by) {
  for (CellPlaces& cell : grid.cells) {
    cell.heading.translate(by);
    cell.number.translate(by);
  }
  for (QRect& bar : grid.bars) bar.translate(by);
  grid.more.translate(by);
  return grid;
}

// Slots of `slot` in rows from the top of `area`, centred across it; at most `most` (none: as many
// as fit), at least one row.
std::vector<QRect> Slots(QRect area, QSize slot, int most = -1) {
  const int columns = std::max(1, area.width() / slot.width());
  int rows = std::max(1, area.height() / slot.height());
  if (most >= 0) rows = std::min(rows, (most + columns - 1) / columns);
  const int width = area.width() / columns;
  std::vector<QRect> spots;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      if (most >= 0 && int(spots.size()) == most) return spots;
      spots.emplace_back(area.left() + column * width, area.top() + row * slot.height(), width, slot.height());
    }
  return spots;
}

}  // namespace

BoardPlaces PlaceBoard(int cells, QSize screen, bool preparing, int called) {
  if (screen.isEmpty()) screen = QSize(1024, 768);
  const bool landscape = Landscape(screen);
  const int readyWidth = int(
      std::clamp(screen.height() * PictureShape, screen.width() * LeastReadyWidth, screen.width() * MostReadyWidth));
  const QSize readyArea =
      landscape ? QSize(readyWidth, screen.height()) : QSize(screen.width(), int(screen.height() * ReadyShare));
  // The heading's line comes off the ready area's height, in pixels at the grid's scale.
  const GridPlaces first = PlaceCells(cells, readyArea);
  const int headingPixels = int(std::lround(HeadingLine / UnitsPerPixel(first, readyArea)));
  const QSize cellsArea(readyArea.width(), std::max(1, readyArea.height() - headingPixels));
  const GridPlaces grid = PlaceCells(cells, cellsArea);
  const double units = UnitsPerPixel(grid, cellsArea);
  const int heading = int(std::lround(headingPixels * units));

  BoardPlaces places;
  places.ready = Moved(grid, QPoint(0, heading));
  places.ready.composition = QSize(int(std::lround(screen.width() * units)), int(std::lround(screen.height() * units)));
  const QSize whole = places.ready.composition;
  const QRect cellsBox = std::accumulate(grid.cells.begin(), grid.cells.end(), QRect(),
                                         [](QRect box, const CellPlaces& cell) { return box | cell.number; });
  places.readyHeading = QRect(cellsBox.left(), Margin, cellsBox.width(), HeadingLine - Margin);

  // The rest of the screen, inside its margins, with the bar at its edge towards the ready area.
  QRect rest;
  if (landscape) {
    const int left = grid.composition.width();
    places.divider = QRect(left, Margin, Bar, whole.height() - 2 * Margin);
    // Beside the board, the picture cut to the screen's shape would grow over the cells.
    places.picture = QRect(0, 0, left, whole.height());
    rest = QRect(QPoint(left + Bar + Margin, Margin), QPoint(whole.width() - Margin - 1, whole.height() - Margin - 1));
  } else {
    const int top = heading + grid.composition.height();
    places.divider = QRect(Margin, top, whole.width() - 2 * Margin, Bar);
    places.picture = QRect(QPoint(0, 0), whole);
    rest = QRect(QPoint(Margin, top + Bar + Margin), QPoint(whole.width() - Margin - 1, whole.height() - Margin - 1));
  }

  // The numbers called at the bottom of the rest, or at its top without the preparing area.
  if (called > 0) {
    const int columns = std::max(1, rest.width() / CalledSlot.width());
    const int rows = (called + columns - 1) / columns;
    const int height = HeadingLine + rows * CalledSlot.height();
    const int top = preparing ? rest.bottom() + 1 - height : rest.top();
    places.calledHeading = QRect(rest.left(), top, rest.width(), HeadingLine);
    places.called =
        Slots(QRect(rest.left(), top + HeadingLine, rest.width(), rows * CalledSlot.height()), CalledSlot, called);
    if (preparing) rest.setBottom(top - Margin - 1);
  }
  if (preparing) {
    places.preparingHeading = QRect(rest.left(), rest.top(), rest.width(), HeadingLine);
    places.preparing =
        Slots(QRect(rest.left(), rest.top() + HeadingLine, rest.width(), rest.height() - HeadingLine), PreparingSlot);
  }
  return places;
}
