/*
 * Checks PlaceCells, which lays out a count of order cells for a screen size. One table fixes the
 * columns and rows expected for each count and screen, then tests each layout's geometry:
 * everything inside the composition, rows filled from the left, bars clear of the numbers. A
 * second test compares layouts across screens and counts. The composition is a canvas with the
 * screen's shape, not its size, so a smaller composition means larger cells once it is scaled to
 * the screen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GridPlaces.h"

namespace {

const QSize Landscape(1920, 1080), FourK(3840, 2160), Portrait(1080, 1920), Square(1280, 1024);

// The composition's shape is the screen's, to a pixel of the composition on either side.
void ExpectScreenShape(QSize composition, QSize screen) {
  // Cross-multiplying compares the two ratios without dividing. One pixel of composition width
  // moves `wide` by the screen's height, and one of height moves `high` by its width, hence the
  // limit below. On 1920x1080, a composition of 1281x720 gives 1383480 against 1382400: a
  // difference of 1080, within 1920.
  const double wide = double(composition.width()) * screen.height(),
               high = double(composition.height()) * screen.width();
  EXPECT_LE(std::abs(wide - high), std::max(screen.width(), screen.height()))
      << composition.width() << "x" << composition.height();
}

}  // namespace

TEST(GridPlaces, ArrangesTheCellsThatGiveTheLargestCellsOnTheScreen) {
  const struct {
    int count;
    QSize screen;
    int columns, rows;
    // clang-format off
  } cases[] = {
      {4, Landscape, 2, 2}, {6, Landscape, 3, 2}, {6, Portrait, 2, 3},   {8, Landscape, 4, 2},
      {8, Portrait, 2, 4},  {9, Landscape, 3, 3}, {9, Portrait, 3, 3},   {12, Landscape, 4, 3},
      {12, FourK, 4, 3},    {12, Portrait, 2, 6}, {16, Landscape, 4, 4}, {16, Portrait, 2, 8},
      {16, Square, 4, 4},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " cells on " + std::to_string(c.screen.width()) + "x" +
                 std::to_string(c.screen.height()));
    const GridPlaces places = PlaceCells(c.count, c.screen);
    EXPECT_EQ(places.columns, c.columns);
    EXPECT_EQ(places.rows, c.rows);
    ASSERT_EQ(places.cells.size(), std::size_t(c.count));
    // One bar stands between neighbouring columns and one between neighbouring rows: 4 by 3 cells
    // have 3 + 2 = 5.
    EXPECT_EQ(places.bars.size(), std::size_t(c.columns - 1 + c.rows - 1));
    ExpectScreenShape(places.composition, c.screen);

    const QRect whole(QPoint(0, 0), places.composition);
    // Starts as a null rectangle, so uniting it with each number leaves the bounding box of the
    // numbers alone, headings not included.
    QRect cells;
    for (int i = 0; i < c.count; ++i) {
      const CellPlaces& cell = places.cells[std::size_t(i)];
      EXPECT_TRUE(whole.contains(cell.heading) && whole.contains(cell.number)) << "cell " << i;
      EXPECT_LT(cell.heading.bottom(), cell.number.top()) << "the heading over its number";
      cells |= cell.number;
      if (i == 0) continue;
      // Rows from the top, each from the left.
      const CellPlaces& before = places.cells[std::size_t(i - 1)];
      // A remainder means the cell is not the first of its row: with 3 columns, cells 1 and 2
      // share cell 0's row and cell 3 starts the next.
      if (i % c.columns) {
        EXPECT_EQ(cell.number.top(), before.number.top());
        EXPECT_GT(cell.number.left(), before.number.right()) << "cell " << i << " right of the one before";
      } else {
        EXPECT_GT(cell.number.top(), before.number.bottom()) << "cell " << i << " starts a row below";
      }
    }
    for (const QRect& bar : places.bars) {
      EXPECT_TRUE(whole.contains(bar));
      for (const CellPlaces& cell : places.cells) EXPECT_FALSE(bar.intersects(cell.number)) << "no bar over a number";
    }
    EXPECT_TRUE(whole.contains(places.more));
    EXPECT_GT(places.more.top(), places.cells.back().number.bottom()) << "under the last number";
    EXPECT_FALSE(places.more.intersects(places.bars.back()));
    // The picture keeps a strip on the left of a landscape screen; a portrait one centres the cells.
    if (c.screen.width() > c.screen.height()) {
      EXPECT_GE(cells.left(), places.composition.width() / 5);
    } else {
      // QRect::right() is the last pixel inside, so the margin on the right is width - 1 - right.
      // The two margins may differ by 2 pixels.
      EXPECT_NEAR(cells.left(), places.composition.width() - 1 - cells.right(), 2);
    }
  }
}

TEST(GridPlaces, TheSameCellsAreLargerOnALargerScreenOfTheSameShape) {
  for (const int count : {6, 8, 9, 12, 16}) {
    SCOPED_TRACE(count);
    const GridPlaces small = PlaceCells(count, Landscape), large = PlaceCells(count, FourK);
    // FourK is exactly twice Landscape in both directions, so the composition must come out
    // identical.
    EXPECT_EQ(small.composition, large.composition) << "the layout is scaled, not made anew";
  }
  // Fewer cells are larger: the number's scale on the screen.
  const auto scale = [](int count) { return 1920.0 / PlaceCells(count, Landscape).composition.width(); };
  // A composition 960 wide would be drawn at scale 2 on this screen, one 1920 wide at scale 1.
  EXPECT_GT(scale(6), scale(9));
  EXPECT_GT(scale(9), scale(16));
}
