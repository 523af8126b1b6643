/*
 * Lays out the panel with different numbers of cells on several screen shapes and checks the
 * result in the grabbed picture: where each number lands, how large it is, and which pixels
 * change. Each Panel creates its form from the settings text it is given, and Numbers hides
 * whether the cells come from a Grid or are the form's own four labels. Positions are taken in
 * layout coordinates and mapped by OnScreen before any pixel is read. Tests that compare two
 * states change only a caption between two grabs, or let the event loop run so that a repaint can
 * arrive.
 */
#include <gtest/gtest.h>

#include <map>

#include "CellGrid.h"
#include "DisplaySetting.h"
#include "NewOrderCue.h"
#include "PaintSpy.h"
#include "PanelWithoutData.h"
#include "Pixels.h"
#include "TestApplication.h"
#include "prjTarvola.h"

namespace {

// The form's own colour, which shows wherever the composition does not cover the screen.
const QRgb FormColor = qRgb(0xFF, 0x66, 0x66);
// FourK is exactly twice FullHd on both axes, which the height comparison below relies on.
// Portrait is FullHd turned on its side.
const QSize FullHd(1920, 1080), FourK(3840, 2160), Portrait(1080, 1920);
const char* const LongNumber = "ABCDEFGHIJKLMNO";

struct Panel {
  Panel(QSize screen, const std::string& settings) : setting(settings), application(screen) {
    form = std::make_unique<PanelWithoutData>();
    form->DoCreate();
  }
  std::vector<TLabel*> Numbers() const {
    // The Grid exists only when the cells differ from the described four, so its absence is a
    // normal case and the form's labels stand in, in the same reading order.
    if (form->Choices->Grid) return form->Choices->Grid->Numbers();
    return {&form->Label5, &form->Label6, &form->Label7, &form->Label8};
  }
  // Where a control's rectangle lands on the screen.
  QRect OnScreen(QRect r) const { return form->View().mapRect(QRectF(r)).toAlignedRect(); }
  QImage Grab() const { return form->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // Declared first so that the settings are in place when the constructor creates the form, and
  // last to go after the form and the application.
  DisplaySetting setting;
  TestApplication application;
  std::unique_ptr<TfrmSenha> form;
};

std::string Name(QSize s) {
  return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

}  // namespace

TEST(CellGrid, EveryCountFillsTheScreenWithItsCellsInOrderOnEveryShape) {
  std::map<int, int> heightAtFullHd;  // a number's height at 1920 x 1080, by count
  for (const int count : {4, 6, 8, 9, 12, 16}) {
    // FullHd has to come before FourK: the height stored on the first is read back on the second,
    // and a missing map entry would silently read as 0.
    for (const QSize screen : {FullHd, FourK, Portrait}) {
      SCOPED_TRACE(std::to_string(count) + " cells on " + Name(screen));
      Panel panel(screen, "Layout=fit\r\nCells=" + std::to_string(count) + "\r\n");
      const std::vector<TLabel*> numbers = panel.Numbers();
      ASSERT_EQ(numbers.size(), std::size_t(count));
      for (int i = 0; i < count; ++i) numbers[std::size_t(i)]->SetCaption(std::to_string(101 + i));
      // Replaces the last cell's three-digit number, so that every layout also has to fit a long
      // one. Cell 0 keeps "101", which makes its height comparable between screens and counts.
      numbers.back()->SetCaption(LongNumber);
      const QImage image = panel.Grab();

      QRect previous;
      for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        const QRect cell = panel.OnScreen(numbers[std::size_t(i)]->BoundsRect());
        // The mapped rectangle is rounded outward, so a pixel is taken off each side. White in the
        // first or last searched column then means a number touching its edge.
        const QRect shown = WhiteBox(image, cell.adjusted(1, 1, -1, -1) & image.rect());
        ASSERT_FALSE(shown.isEmpty()) << "its number is drawn";
        // The described cells reach over the bar between them.
        if (count > 4) {
          EXPECT_GT(shown.left(), cell.left() + 1) << "whole, not cut";
          EXPECT_LT(shown.right(), cell.right() - 1) << "whole, not cut";
        }
        // The shift of 56 is made in layout units, before the mapping, so it scales with the
        // screen.
        const QRect heading = panel.OnScreen(numbers[std::size_t(i)]->BoundsRect().translated(0, -56));
        EXPECT_FALSE(WhiteBox(image, heading.adjusted(0, 0, 0, -heading.height() / 4) & image.rect()).isEmpty())
            << "its heading over it";
        // Rows from the top, each from the left.
        if (i > 0) {
          // A cell either stands in the same row, wholly to the right of the one before, or starts
          // a row wholly below it. Overlapping cells fail both.
          EXPECT_TRUE((cell.top() == previous.top() && cell.left() > previous.right()) ||
                      cell.top() > previous.bottom());
        }
        previous = cell;
        if (i == 0 && screen == FullHd) heightAtFullHd[count] = shown.height();
        if (i == 0 && screen == FourK) {
          // The tolerance is two pixels for rounding plus four percent: a number 100 high on
          // FullHd must be between 194 and 206 high on FourK.
          EXPECT_NEAR(shown.height(), 2 * heightAtFullHd[count], 2 + 0.04 * heightAtFullHd[count]) << "scaled";
        }
      }
      if (count == 4) {
        EXPECT_FALSE(panel.form->Choices->Grid) << "four cells are the described panel";
        // The four-cell composition keeps its 4:3 shape and leaves margins in the form's colour on
        // these screens, so the corner check does not apply to it.
        continue;
      }
      // The composition has the screen's shape: the picture reaches every edge.
      for (const QPoint corner : {QPoint(2, 2), QPoint(screen.width() - 3, 2), QPoint(2, screen.height() - 3),
                                  QPoint(screen.width() - 3, screen.height() - 3)})
        EXPECT_NE(image.pixel(corner), FormColor) << corner.x() << "," << corner.y();
    }
  }
  EXPECT_GT(heightAtFullHd[6], heightAtFullHd[16]) << "fewer cells, larger numbers";
}

// Each panel lives in its own block because only one application may exist at a time. The grabbed
// images outlive it and are compared pixel by pixel.
TEST(CellGrid, FourCellsSetOrAbsentDrawTheSamePanel) {
  QImage absent, four;
  {
    Panel panel(FullHd, "Layout=fit\r\n");
    panel.form->Label7.SetCaption("103");
    absent = panel.Grab();
  }
  {
    Panel panel(FullHd, "Layout=fit\r\nCells=4\r\n");
    panel.form->Label7.SetCaption("103");
    four = panel.Grab();
  }
  EXPECT_EQ(absent, four);
}

TEST(CellGrid, AChangedNumberRepaintsOnlyItsCell) {
  Panel panel(FourK, "Layout=fit\r\nCells=16\r\n");
  panel.form->show();
  // Lets the first paint of the shown window finish before the spy starts, or that paint would
  // count as a repaint.
  TestApplication::RunFor(50);
  const PaintSpy spy(*panel.form);
  const QRegion& repainted = spy.Repainted();
  TLabel* cell = panel.Numbers()[13];
  // A cell already shows "----" before any data arrives, so this sets the text it has.
  cell->SetCaption("----");
  TestApplication::RunFor(50);
  EXPECT_TRUE(repainted.isEmpty()) << "the same text repaints nothing";
  cell->SetCaption("42");
  TestApplication::RunFor(50);
  const QRect drawn = panel.OnScreen(cell->BoundsRect());
  // Bounded from both sides: nothing beyond two pixels around the cell, and at least the cell less
  // one pixel. A stray repaint elsewhere would stretch the bounding rectangle and fail the first
  // check.
  EXPECT_TRUE(drawn.adjusted(-2, -2, 2, 2).contains(repainted.boundingRect()));
  EXPECT_TRUE(repainted.boundingRect().contains(drawn.adjusted(1, 1, -1, -1)));
}

TEST(CellGrid, ANewNumberInACellBeyondTheFourIsHighlighted) {
  Panel panel(FullHd, "Layout=fit\r\nCells=12\r\nHighlight=2\r\n");
  ASSERT_TRUE(panel.form->Choices->Cue);
  TLabel* cell = panel.Numbers()[10];
  // A refresh with the starting captions comes first, so that the number set afterwards is a
  // change from what the cue has already seen.
  panel.form->Choices->Cue->Refreshed();
  const QRect drawn = panel.OnScreen(cell->BoundsRect()).adjusted(2, 2, -2, -2);
  const QImage plain = panel.Grab().copy(drawn);
  cell->SetCaption("111");
  panel.form->Choices->Cue->Refreshed();
  const QImage on = panel.Grab().copy(drawn);
  int whites = 0;
  for (int y = 0; y < on.height(); ++y)
    for (int x = 0; x < on.width(); ++x) whites += on.pixel(x, y) == WhitePixel;
  // Only fully white pixels count, and three tenths may be something else, such as the number
  // itself. In a cell of 400 x 200 at least 56001 must be white.
  EXPECT_GT(whites, on.width() * on.height() * 7 / 10) << "a white block over the cell";
  EXPECT_NE(on, plain);
}

TEST(CellGrid, MoreOrdersSitUnderTheLastNumberAndSayNothingWhenNoneWait) {
  // The label has to work on the fitted four cells, on the described layout and on a grid.
  for (const char* settings : {"Layout=fit\r\nMore=on\r\n", "More=on\r\n", "Layout=fit\r\nCells=9\r\nMore=on\r\n"}) {
    SCOPED_TRACE(settings);
    Panel panel(FullHd, settings);
    ASSERT_TRUE(panel.form->Choices->MoreOrders);
    TLabel& more = *panel.form->Choices->MoreOrders;
    EXPECT_EQ(more.Caption(), "");
    const QRect drawn = panel.OnScreen(more.BoundsRect()) & QRect(QPoint(0, 0), FullHd);
    // The area under the label can hold the picture and part of a number, so "+3" is found by
    // comparing a grab without it to one with it, not by looking for white.
    const QImage none = panel.Grab();
    more.SetCaption("+3");
    const QImage three = panel.Grab();
    QRect shown;  // what "+3" changed
    for (int y = drawn.top(); y <= drawn.bottom(); ++y)
      for (int x = drawn.left(); x <= drawn.right(); ++x)
        if (three.pixel(x, y) != none.pixel(x, y)) shown |= QRect(x, y, 1, 1);
    EXPECT_FALSE(shown.isEmpty()) << "drawn on the screen";
    const QRect last = panel.OnScreen(panel.Numbers().back()->BoundsRect());
    EXPECT_GE(shown.top(), last.top() + last.height() / 2) << "low in the last cell";
    // Only the centre is tested, within half a cell's width to either side and one cell's height
    // below, since the text may stand under the cell instead of in it.
    EXPECT_TRUE(last.adjusted(-last.width() / 2, 0, last.width() / 2, last.height()).contains(shown.center()));
  }
}
