/*
 * Pins where the panel's controls land and which pixels they paint at several screen sizes, then
 * how its window behaves. The layout and picture tests share FittedPanel, which sets up an
 * application with a given screen size, runs the form's creation handler and grabs the result, so
 * they inspect control rectangles and colours without showing a window. The window tests build the
 * form themselves, because they need to show it, send keys, resize it or let events run between
 * steps.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>
#include <QtTest/QTest>

#include "DialogWatcher.h"
#include "PanelWithoutData.h"
#include "TestApplication.h"
#include "prjTarvola.h"

namespace {

const QRgb Background = qRgb(0xFF, 0x66, 0x66);
const QRgb White = qRgb(0xFF, 0xFF, 0xFF);

// One screen size and the rectangles expected on it, in form coordinates. A negative left or top
// means the picture overhangs a smaller screen.
struct Layout {
  QSize screen;
  QRect image;
  QRect shape1;
  QRect shape2;
};

// The panel built and fitted as start-up does, and drawn as it would be on that screen.
struct FittedPanel {
  explicit FittedPanel(QSize screen) : application(screen) {
    form = std::make_unique<PanelWithoutData>();
    form->DoCreate();
    // RGB32 pixels read back with full alpha, as qRgb builds them, so colours can be compared with
    // ==.
    picture = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // Declared before the form, so it is constructed first and destroyed last: a widget needs a
  // living application object.
  TestApplication application;
  std::unique_ptr<TfrmSenha> form;
  QImage picture;
};

// Whether every pixel of `area` is `colour`; whether none is.
testing::AssertionResult All(const QImage& image, QRect area, QRgb colour) {
  // QRect's bottom() and right() are the last row and column inside it, hence <=. An empty area
  // succeeds.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) != colour)
        return testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << image.pixel(x, y);
  return testing::AssertionSuccess();
}

// True for an empty area too, so a strip that clipping to the screen leaves empty passes.
bool None(const QImage& image, QRect area, QRgb colour) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) == colour) return false;
  return true;
}

}  // namespace

class PanelLayout : public testing::TestWithParam<Layout> {};

TEST_P(PanelLayout, FitsTheScreen) {
  const Layout& expected = GetParam();
  FittedPanel panel(expected.screen);
  TfrmSenha& form = *panel.form;
  EXPECT_EQ(form.size(), expected.screen);
  EXPECT_EQ(form.Image1.BoundsRect(), expected.image);
  EXPECT_EQ(form.Shape1.BoundsRect(), expected.shape1);
  EXPECT_EQ(form.Shape2.BoundsRect(), expected.shape2);
  // The labels have the same rectangle on every screen: they neither move nor scale, even at 800 x
  // 600, where Label8 runs to column 1023.
  EXPECT_EQ(form.Label1.BoundsRect(), QRect(232, 11, 379, 56));
  EXPECT_EQ(form.Label4.BoundsRect(), QRect(635, 394, 379, 56));
  EXPECT_EQ(form.Label5.BoundsRect(), QRect(217, 120, 400, 169));
  EXPECT_EQ(form.Label7.BoundsRect(), QRect(216, 483, 400, 169));
  EXPECT_EQ(form.Label8.BoundsRect(), QRect(624, 483, 400, 169));

  // The bars leave their last column and row unpainted.
  const QImage& picture = panel.picture;
  const QRect visible(QPoint(0, 0), expected.screen);
  // At 1024 x 768 Shape1 spans columns 612 to 616 and rows 12 to 751, so columns 612 to 615 and
  // rows 12 to 750 must be white.
  const QRect bar1 = expected.shape1.adjusted(0, 0, -1, -1) & visible;
  const QRect bar2 = QRect(expected.shape2.left(), expected.shape2.top(), 802, 4) & visible;
  EXPECT_TRUE(All(picture, bar1, White));
  EXPECT_TRUE(All(picture, bar2, White));
  const int barColumn = expected.shape1.right();
  // Looks only near the bar's lower end, because Shape2 crosses this column further up and is
  // white there.
  EXPECT_TRUE(None(picture, QRect(barColumn, bar1.bottom() - 8, 1, 8), White)) << "last column of Shape1";
  EXPECT_TRUE(None(picture, QRect(bar1.left(), bar1.bottom() + 1, 4, 1) & visible, White)) << "last row";
  // At 800 x 600 Shape2 runs past the right edge, so its unpainted last column is off screen and
  // there is nothing to check.
  EXPECT_TRUE(None(picture, QRect(bar2.right() + 1, bar2.top(), 1, 4) & visible, White) ||
              bar2.right() + 1 >= expected.screen.width());
}

// The picture is offset by half the size difference, rounded toward zero: 1920 gives 896 / 2 =
// 448, 1023 gives -1 / 2 = 0 and 1021 gives -3 / 2 = -1. Shape1's height takes the whole
// difference: 740 + 312 = 1052 at 1080 rows.
INSTANTIATE_TEST_SUITE_P(
    Screens, PanelLayout,
    testing::Values(Layout{{1024, 768}, {0, 0, 1024, 768}, {612, 12, 5, 740}, {214, 378, 803, 5}},
                    Layout{{1920, 1080}, {448, 156, 1024, 768}, {1149, 12, 5, 1052}, {752, 532, 803, 5}},
                    Layout{{800, 600}, {-112, -84, 1024, 768}, {478, 12, 5, 572}, {79, 295, 803, 5}},
                    Layout{{1014, 700}, {-5, -34, 1024, 768}, {606, 12, 5, 672}, {208, 344, 803, 5}},
                    Layout{{1023, 767}, {0, 0, 1024, 768}, {611, 12, 5, 739}, {213, 377, 803, 5}},
                    Layout{{1021, 768}, {-1, 0, 1024, 768}, {610, 12, 5, 740}, {212, 378, 803, 5}}),
    [](const testing::TestParamInfo<Layout>& param) {
      return std::to_string(param.param.screen.width()) + "x" + std::to_string(param.param.screen.height());
    });

TEST(PanelPicture, CoversA1024By768ScreenWithoutBackgroundColour) {
  FittedPanel panel({1024, 768});
  for (const QPoint corner : {QPoint(0, 0), QPoint(1023, 0), QPoint(0, 767), QPoint(1023, 767), QPoint(900, 700)})
    EXPECT_NE(panel.picture.pixel(corner), Background) << corner.x() << "," << corner.y();
}

TEST(PanelPicture, LeavesBandsOfBackgroundColourOnALargerScreen) {
  FittedPanel panel({1920, 1080});
  const QImage& picture = panel.picture;
  // Left and right bands over the full height, top and bottom bands between them. The labels stay
  // at their design places in the upper left, over the left band; the parts without them are checked.
  EXPECT_TRUE(All(picture, QRect(0, 0, 216, 1080), Background));
  // Starts at row 652, just below Label7, and stops at column 447, just before the picture.
  EXPECT_TRUE(All(picture, QRect(216, 652, 232, 428), Background));
  EXPECT_TRUE(All(picture, QRect(1555, 0, 365, 1080), Background));
  EXPECT_TRUE(All(picture, QRect(1472, 0, 83, 532), Background)) << "above Shape2, which reaches into the band";
  EXPECT_TRUE(All(picture, QRect(1472, 537, 83, 543), Background));
  EXPECT_TRUE(All(picture, QRect(1024, 0, 448, 12), Background));
  // Starts right of Label8 and below the picture, and ends at column 1148, just before Shape1.
  EXPECT_TRUE(All(picture, QRect(1024, 924, 125, 156), Background));
  EXPECT_TRUE(None(picture, QRect(1300, 200, 100, 100), Background)) << "the picture";
  // The picture covers columns 448 to 1471 and rows 156 to 923; these four pixels lie on either
  // side of two opposite corners.
  EXPECT_NE(picture.pixel(448, 156), Background);
  EXPECT_EQ(picture.pixel(447, 156), Background);
  EXPECT_EQ(picture.pixel(1472, 923), Background);
  EXPECT_NE(picture.pixel(1471, 923), Background);
}

TEST(PanelWindow, IsFramelessTitledAndShownAtTheOriginOfThePrimaryScreen) {
  TestApplication application({1280, 720});
  TfrmSenha form;
  form.DoCreate();
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(form.windowTitle(), QString::fromStdString(Application->Title()));
  EXPECT_EQ(Application->Title(), "render_tests");
  EXPECT_FALSE(form.windowIcon().isNull());
  EXPECT_EQ(form.cursor().shape(), Qt::BlankCursor);
  EXPECT_EQ(form.Timer2.Interval(), 3500);
  EXPECT_TRUE(form.Timer2.Enabled());
  form.show();
  EXPECT_EQ(form.geometry(), QRect(0, 0, 1280, 720));
  EXPECT_EQ(form.screen(), QGuiApplication::primaryScreen());
}

TEST(PanelWindow, EscClosesItAndTheCloseClearsTheReferenceButLeavesItOnScreen) {
  TestApplication application;
  PanelWithoutData form;
  // Set by hand so that the null check after Esc shows the close cleared it.
  frmSenha = &form;
  form.show();
  QTest::keyClick(&form, Qt::Key_A);
  EXPECT_EQ(frmSenha, &form) << "other keys do nothing";
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_EQ(frmSenha, nullptr);
  EXPECT_TRUE(form.isVisible());
}

TEST(PanelWindow, TheLayoutRulesFollowALaterChangeOfTheClientSize) {
  TestApplication application({1024, 768});
  PanelWithoutData form;
  form.DoCreate();
  form.show();
  form.resize(1920, 1080);  // the screen changed under the running panel
  TestApplication::RunFor(20);
  // Both bars land where a start at 1920 x 1080 puts them; the picture does not, as that start
  // gives (448, 156).
  EXPECT_EQ(form.Shape1.BoundsRect(), QRect(1149, 12, 5, 1052));
  EXPECT_EQ(form.Shape2.BoundsRect(), QRect(752, 532, 803, 5));
  EXPECT_EQ(form.Image1.BoundsRect(), QRect(-13, -43, 1024, 768))
      << "the rules start from the design place; only the creation handler centres the picture";
}

TEST(PanelWindow, ASnapshotShowsTheChangeButLeavesTheFramesAccountAsItWas) {
  TestApplication application({1024, 768});
  PanelWithoutData form;
  form.DoCreate();
  form.show();
  // Waits for a first paint, so there is a recorded time to compare with later.
  TestApplication::RunUntil([&] { return form.CurrentFrame().lastPainted.has_value(); }, 5000);
  const auto painted = form.CurrentFrame().lastPainted;
  form.Label5.SetCaption("77");
  ASSERT_TRUE(form.CurrentFrame().changeWaitingSince) << "the change waits for the next paint";

  // No events may run between the caption change and this call, or the pending paint could end the
  // wait first.
  const QImage snapshot = form.Snapshot().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(snapshot.size(), form.size());
  const TForm::Frame frame = form.CurrentFrame();
  EXPECT_TRUE(frame.changeWaitingSince) << "a snapshot is not the screen: the change still waits for it";
  EXPECT_EQ(frame.lastPainted, painted);
  TestApplication::RunUntil([&] { return !form.CurrentFrame().changeWaitingSince; }, 5000);
  EXPECT_NE(form.CurrentFrame().lastPainted, painted) << "the screen's own paint still comes";
  EXPECT_EQ(snapshot, form.grab().toImage().convertToFormat(QImage::Format_RGB32)) << "the snapshot showed the change";
}
