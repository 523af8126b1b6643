/*
 * Builds the panel for a given screen and settings text, feeds it order numbers, and checks the
 * order board by the labels' captions and by the pixels of a grabbed picture. A Panel is created
 * whole from its settings, so every key has to be in the text passed to its constructor. Ready
 * then plays the part of a data refresh, while ShowPreparing hands the board its second list
 * directly. Label rectangles are in layout coordinates and must go through OnScreen before they
 * are compared with the pixels of a Grab.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>

#include "CellGrid.h"
#include "DisplaySetting.h"
#include "Log.h"
#include "OrderBoard.h"
#include "PanelWithoutData.h"
#include "Pixels.h"
#include "TestApplication.h"
#include "prjTarvola.h"

namespace {

const QSize FullHd(1920, 1080), FourK(3840, 2160), Portrait(1080, 1920);
// Ends in a line break, so that a case can append further keys such as Rotate=90.
const char* const Board = "Layout=fit\r\nPreparing=PREPARO\r\nCalled=5\r\n";

// The members' order matters. The setting is in place before the application and the form are
// made, and destruction runs backwards, so the form goes while its application still exists.
struct Panel {
  Panel(QSize screen, const std::string& settings) : setting(settings), application(screen) {
    form = std::make_unique<PanelWithoutData>();
    form->DoCreate();
  }
  SiteChoices& Choices() const { return *form->Choices; }
  // Scaling gives fractional edges, and toAlignedRect rounds them outward. The result can
  // therefore take in part of a neighbour's pixels, which is why callers shrink it by a pixel
  // before looking for white.
  QRect OnScreen(QRect r) const { return form->View().mapRect(QRectF(r)).toAlignedRect(); }
  QImage Grab() const { return form->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The ready cells after a refresh, as the refresh leaves them for the board.
  void Ready(const std::vector<std::string>& numbers) {
    const std::vector<TLabel*> cells = Choices().NumberCells();
    // Cells without a number get the placeholder "----". Numbers beyond the last cell are not
    // shown, though Refreshed is still told the full count.
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i]->SetCaption(i < numbers.size() ? numbers[i] : "----");
    Choices().Refreshed(static_cast<int>(numbers.size()));
  }

  DisplaySetting setting;
  TestApplication application;
  std::unique_ptr<TfrmSenha> form;
};

// Consecutive numbers as text: Numbers(401, 40) gives "401" to "440", and a count of 0 gives an
// empty list.
std::vector<std::string> Numbers(int first, int count) {
  std::vector<std::string> numbers;
  for (int i = 0; i < count; ++i) numbers.push_back(std::to_string(first + i));
  return numbers;
}

std::vector<std::string> Captions(const std::vector<TLabel*>& labels) {
  std::vector<std::string> captions;
  for (const TLabel* label : labels) captions.push_back(label->Caption());
  return captions;
}

// For the pages that show the board: PAINEL_BOARD_PICTURES names a folder to save each grab in.
void Keep(const QImage& image, const std::string& name) {
  if (const char* folder = std::getenv("PAINEL_BOARD_PICTURES"))
    image.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromStdString(name + ".png")));
}

}  // namespace

// Each case runs three refreshes with entirely different numbers, so that the first two sets have
// left the ready cells and can appear in the called area.
TEST(OrderBoard, BothAreasFitEveryShapeWithTheReadyNumbersTheLargest) {
  struct Case {
    QSize screen;
    const char* extra;
    const char* name;
  } cases[] = {{FullHd, "", "board-1080"},
               {FourK, "", "board-4k"},
               {Portrait, "", "board-portrait"},
               {FullHd, "Rotate=90\r\n", "board-rotated"},
               {FullHd, "Cells=6\r\nMore=on\r\n", "board-six"},
               {Portrait, "Cells=8\r\n", "board-portrait-eight"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panel panel(c.screen, std::string(Board) + c.extra);
    // ASSERT rather than EXPECT: it leaves the test here, before the null board would be
    // dereferenced on the next line.
    ASSERT_TRUE(panel.Choices().Board);
    OrderBoard& board = *panel.Choices().Board;
    const std::size_t cells = panel.Choices().NumberCells().size();
    // Five called: the ready numbers of two refreshes before, gone.
    panel.Ready(Numbers(101, int(cells)));
    panel.Ready(Numbers(201, int(cells)));
    panel.Ready(Numbers(301, int(cells)));
    board.ShowPreparing(Numbers(401, 40), false);
    const QImage image = panel.Grab();
    Keep(image, c.name);
    const QRect screen(QPoint(0, 0), image.size());

    const auto drawn = [&](const TLabel* label) {
      // Clipping to the screen keeps the search inside the image, as a label may reach past its
      // edge.
      return WhiteBox(image, panel.OnScreen(label->BoundsRect()).adjusted(1, 1, -1, -1) & screen);
    };
    std::vector<QRect> ready;
    int readyHeight = 0;
    for (const TLabel* cell : panel.Choices().NumberCells()) {
      const QRect shown = drawn(cell);
      ASSERT_FALSE(shown.isEmpty()) << "a ready number is drawn";
      ready.push_back(panel.OnScreen(cell->BoundsRect()));
      // The tallest ready number is the measure, so the board's smaller numbers are compared with
      // the largest one drawn and not with each ready cell.
      readyHeight = std::max(readyHeight, shown.height());
    }
    // This must stay ahead of the checks on back() and size() - 1 below, which need at least one
    // preparing place.
    ASSERT_GE(board.PreparingCells().size(), 6u) << "room for several orders being prepared";
    for (const TLabel* heading : {board.ReadyHeading()})
      EXPECT_FALSE(drawn(heading).isEmpty()) << "the ready area's heading";
    const auto besideTheReady = [&](const TLabel* label, const char* what) {
      const QRect place = panel.OnScreen(label->BoundsRect());
      EXPECT_TRUE(screen.contains(place)) << what << " on the screen";
      // Both rectangles are rounded outward, so even sharing a single pixel column or row counts
      // as an overlap.
      for (const QRect& cell : ready) EXPECT_FALSE(place.intersects(cell)) << what << " clear of the ready cells";
      const QRect shown = drawn(label);
      EXPECT_FALSE(shown.isEmpty()) << what << " drawn";
      EXPECT_LT(shown.height(), readyHeight) << what << " smaller than the ready numbers";
    };
    for (const TLabel* cell : board.PreparingCells()) besideTheReady(cell, "an order being prepared");
    for (const TLabel* cell : board.CalledCells()) besideTheReady(cell, "a number called");
    // When the orders outnumber the places, the last place gives up its number for the count. With
    // 10 places, nine of the 40 orders are shown and the last reads "+31".
    EXPECT_EQ(board.PreparingCells().back()->Caption(), "+" + std::to_string(40 - (board.PreparingCells().size() - 1)))
        << "the last place counts the rest";
    std::vector<std::string> called;
    for (const int first : {201, 101})
      for (int i = int(cells) - 1; i >= 0 && called.size() < 5; --i) called.push_back(std::to_string(first + i));
    EXPECT_EQ(Captions(board.CalledCells()), called) << "the last to leave first";
  }
}

TEST(OrderBoard, ThePreparingAreaShowsWhatWasReadAndCountsWhatItHasNoRoomFor) {
  Panel panel(FullHd, Board);
  OrderBoard& board = *panel.Choices().Board;
  const std::size_t room = board.PreparingCells().size();
  // The expected text depends on how many places the layout made, so it is worked out from room.
  // Exactly room orders need no count. One more gives "+2", since the last place then stands for
  // its own order and the extra one. With 10 places, 101 orders and more set give "+92 ou mais".
  // The long number must stay the last case, because the picture checked after the loop shows what
  // that case left.
  struct Case {
    std::vector<std::string> numbers;
    bool more;
    std::string last;
  } cases[] = {
      {{}, false, ""},
      {Numbers(1, int(room)), false, std::to_string(room)},
      {Numbers(1, int(room) + 1), false, "+2"},
      {Numbers(1, 101), true, "+" + std::to_string(101 - (room - 1)) + " ou mais"},
      {{"ABCDEFGHIJKLMNO"}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.numbers.size());
    board.ShowPreparing(c.numbers, c.more);
    EXPECT_EQ(board.PreparingCells().back()->Caption(), c.last);
    if (!c.numbers.empty()) {
      EXPECT_EQ(board.PreparingCells().front()->Caption(), c.numbers.front()) << "oldest first";
    }
  }
  // A long number shrinks to its place, whole.
  const QImage image = panel.Grab();
  const QRect place = panel.OnScreen(board.PreparingCells().front()->BoundsRect());
  const QRect shown = WhiteBox(image, place.adjusted(1, 1, -1, -1));
  ASSERT_FALSE(shown.isEmpty());
  // The search began one pixel inside the place, so white in its first or last column would mean
  // that the number runs up to the edge and may be cut.
  EXPECT_GT(shown.left(), place.left() + 1);
  EXPECT_LT(shown.right(), place.right() - 1);
}

TEST(OrderBoard, TheKeysNeedTheFitLayoutAndEachAloneMakesTheBoard) {
  {
    // Has to exist before the Panel, because the message is logged while the panel is being
    // created.
    LogCapture said;
    Panel panel(FullHd, "Preparing=PREPARO\r\nCalled=3\r\n");
    EXPECT_FALSE(panel.Choices().Board);
    EXPECT_FALSE(panel.Choices().Grid) << "the described panel";
    const auto lines = said.Take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[Display] Preparing=PREPARO needs Layout=fit: no preparing area"),
              lines.end());
  }
  {
    // Each block ends its panel before the next begins, as Qt allows only one application object
    // at a time.
    Panel panel(FullHd, "Layout=fit\r\nCalled=3\r\n");
    ASSERT_TRUE(panel.Choices().Board);
    EXPECT_TRUE(panel.Choices().Board->PreparingCells().empty());
    EXPECT_EQ(panel.Choices().Board->CalledCells().size(), 3u);
  }
  {
    Panel panel(Portrait, "Layout=fit\r\nPreparing=PREPARO\r\nPreparingHeading=NA COZINHA\r\n");
    ASSERT_TRUE(panel.Choices().Board);
    EXPECT_TRUE(panel.Choices().Board->CalledCells().empty());
    EXPECT_GT(panel.Choices().Board->PreparingCells().size(), 6u);
  }
}
