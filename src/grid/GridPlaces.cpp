#include "GridPlaces.h"

#include <algorithm>

namespace {

// In the units of the 1024 x 768 design: a cell's size, the bar between two cells, the margins.
constexpr int CellWidth = 398;
constexpr int CellHeight = 295;
constexpr int Bar = 5;
constexpr int Margin = 12;
// The design's picture shows on its own left of the cells: its first 208 of 1024 columns.
constexpr int PictureStrip = 208;
constexpr int DesignWidth = 1024;
constexpr QSize HeadingSize(379, 56);
constexpr int HeadingTop = 10;
constexpr int NumberTop = 66;
constexpr int NumberHeight = 169;

bool Landscape(QSize screen) {
  return screen.width() > screen.height();
}

// The cells and the margins around them; on a landscape screen, with the picture's strip on the
// left the same share of the whole width as in the design.
QSize BlockSize(int columns, int rows, QSize screen) {
  const int cells = columns * (CellWidth + Bar) - Bar;
  const int width =
      Landscape(screen) ? (cells + Margin) * DesignWidth / (DesignWidth - PictureStrip) : Margin + cells + Margin;
  return {width, Margin + rows * (CellHeight + Bar) - Bar + Margin};
}

double Scale(QSize block, QSize screen) {
  return std::min(double(screen.width()) / block.width(), double(screen.height()) / block.height());
}

}  // namespace

GridPlaces PlaceCells(int count, QSize screen) {
  if (screen.isEmpty()) screen = QSize(1024, 768);
  GridPlaces places;
  double best = 0;
  for (int columns = 2; columns <= count / 2; ++columns) {
    const int rows = count / columns;
    if (rows < 2 || rows * columns != count) continue;
    const double scale = Scale(BlockSize(columns, rows, screen), screen);
    if (scale > best) {
      best = scale;
      places.columns = columns;
      places.rows = rows;
    }
  }
  if (!places.columns) return places;

  // The block of cells grows to the screen's shape: sideways into the picture's strip on a landscape
  // screen and evenly on a portrait one, or evenly above and below.
  const QSize block = BlockSize(places.columns, places.rows, screen);
  const int cellsWidth = places.columns * (CellWidth + Bar) - Bar;
  QPoint origin(block.width() - Margin - cellsWidth, Margin);
  if (qint64(block.width()) * screen.height() < qint64(block.height()) * screen.width()) {
    const int width = static_cast<int>(qint64(block.height()) * screen.width() / screen.height());
    places.composition = QSize(width, block.height());
    origin.rx() += Landscape(screen) ? width - block.width() : (width - block.width()) / 2;
  } else {
    const int height = static_cast<int>(qint64(block.width()) * screen.height() / screen.width());
    places.composition = QSize(block.width(), height);
    origin.ry() += (height - block.height()) / 2;
  }

  for (int row = 0; row < places.rows; ++row) {
    for (int column = 0; column < places.columns; ++column) {
      const QPoint cell = origin + QPoint(column * (CellWidth + Bar), row * (CellHeight + Bar));
      places.cells.push_back({QRect(cell + QPoint((CellWidth - HeadingSize.width()) / 2, HeadingTop), HeadingSize),
                              QRect(cell + QPoint(0, NumberTop), QSize(CellWidth, NumberHeight))});
    }
  }
  const QSize cells(places.columns * (CellWidth + Bar) - Bar, places.rows * (CellHeight + Bar) - Bar);
  for (int column = 1; column < places.columns; ++column)
    places.bars.emplace_back(origin.x() + column * (CellWidth + Bar) - Bar, origin.y(), Bar, cells.height());
  for (int row = 1; row < places.rows; ++row)
    places.bars.emplace_back(origin.x(), origin.y() + row * (CellHeight + Bar) - Bar, cells.width(), Bar);
  const QRect last = places.cells.back().number;
  places.more = QRect(last.left(), last.bottom() + 1, CellWidth, HeadingSize.height());
  return places;
}
