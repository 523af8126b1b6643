/*
 * Checks how a label's cell blinks by comparing renders of the whole panel. The fixture builds a
 * panel with fixed captions; each test takes a plain render, reports new cells through Refreshed,
 * and expects the panel to end up looking like that first render again.
 */
#include <gtest/gtest.h>

#include "CellHighlight.h"
#include "PanelWithoutData.h"
#include "Pixels.h"
#include "TestApplication.h"
#include "prjTarvola.h"

namespace {

const QColor FormColor(0xFF, 0x66, 0x66);
const QRect Cell6(624, 120, 400, 169);  // Label6 at 1024 x 768
// Ends at x = 217 + 395 = 612, where the vertical bar begins, so the bar's white pixels are not
// counted as the block's.
const QRect Cell5LeftOfTheBar(217, 120, 395, 169);

int Whites(const QImage& image, QRect area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) == WhitePixel;
  return n;
}

class Highlight : public testing::Test {
 protected:
  Highlight() {
    form_.DoCreate();
    form_.Label5.SetCaption("1");
    form_.Label6.SetCaption("42");
  }
  QImage Grab() { return form_.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // Members are destroyed in reverse order: the highlight points at the form's labels, and the
  // form is a widget that needs the application, so this order must stay.
  TestApplication application_;
  PanelWithoutData form_;
  CellHighlight highlight_{
      {&form_.Label5, &form_.Label6, &form_.Label7, &form_.Label8}, FormColor, std::chrono::seconds(2)};
};

}  // namespace

TEST_F(Highlight, ANewNumbersCellBlinksAsAWhiteBlockAndThenLooksAsWithoutIt) {
  const QImage plain = Grab();
  // Index 1 is the second label handed to the highlight, Label6.
  highlight_.Refreshed({1});
  const QImage on = Grab();
  EXPECT_GT(Whites(on, Cell6), Cell6.width() * Cell6.height() * 8 / 10) << "a white block over the cell";
  EXPECT_GT(Whites(plain, Cell6), 0);
  EXPECT_LT(Whites(on, Cell6), Cell6.width() * Cell6.height()) << "the number in the form's colour on it";
  EXPECT_EQ(on.copy(Cell5LeftOfTheBar), plain.copy(Cell5LeftOfTheBar)) << "the other cells stay as they were";

  ASSERT_TRUE(TestApplication::RunUntil([&] { return Grab().copy(Cell6) == plain.copy(Cell6); }, 700))
      << "after 500 ms the normal look";
  ASSERT_TRUE(
      TestApplication::RunUntil([&] { return Whites(Grab(), Cell6) > Cell6.width() * Cell6.height() / 2; }, 700))
      << "and the block again";
  ASSERT_TRUE(TestApplication::RunUntil([&] { return !highlight_.Active(); }, 1700)) << "ends after its 2 s";
  EXPECT_EQ(Grab(), plain) << "when it ends the panel looks exactly as without it";
}

TEST_F(Highlight, ANumberThatLeavesStopsAtOnceAndOneThatMovesKeepsIt) {
  const QImage plain = Grab();
  highlight_.Refreshed({1});
  // "42" moves to the first cell: still the same new number.
  form_.Label5.SetCaption("42");
  form_.Label6.SetCaption("----");
  // The empty list names no new cell, so the block can follow only the caption.
  highlight_.Refreshed({});
  EXPECT_TRUE(highlight_.Active());
  EXPECT_GT(Whites(Grab(), Cell5LeftOfTheBar), Cell5LeftOfTheBar.width() * Cell5LeftOfTheBar.height() * 8 / 10);
  // It leaves.
  form_.Label5.SetCaption("1");
  form_.Label6.SetCaption("42");
  form_.Label6.SetCaption("7");
  highlight_.Refreshed({});
  EXPECT_FALSE(highlight_.Active());
  // With the plain render's captions back, a remaining difference could come only from the block.
  form_.Label6.SetCaption("42");
  EXPECT_EQ(Grab(), plain) << "no block left anywhere";
}
