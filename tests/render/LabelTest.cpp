#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QPaintEvent>

#include "PanelWithoutData.h"
#include "Pixels.h"
#include "TestApplication.h"
#include "prjTarvola.h"

namespace {

const QRgb White = qRgb(0xFF, 0xFF, 0xFF);

// Rows of `area` that hold white pixels, as runs of [first, last].
std::vector<std::pair<int, int>> WhiteRowRuns(const QImage& image, QRect area) {
  std::vector<std::pair<int, int>> runs;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    bool white = false;
    for (int x = area.left(); x <= area.right() && !white; ++x) white = image.pixel(x, y) == White;
    if (!white) continue;
    if (!runs.empty() && runs.back().second == y - 1) {
      runs.back().second = y;
    } else {
      runs.emplace_back(y, y);
    }
  }
  return runs;
}

// The upper right number label of a panel fitted to a 1024 x 768 screen: no bar crosses it.
class LabelText : public testing::Test {
 protected:
  void SetUp() override { form_.DoCreate(); }

  QImage Draw(const std::string& caption, TLabel* label = nullptr) {
    (label ? label : &form_.Label6)->SetCaption(caption);
    return form_.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  TestApplication application_;
  PanelWithoutData form_;
  const QRect cell_ = form_.Label6.BoundsRect();
};

// Counts paint events and the area they cover.
class PaintRecorder : public QObject {
 public:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region(), ++count;
    return false;
  }
  QRegion region;
  int count = 0;
};

}  // namespace

TEST_F(LabelText, AnAmpersandUnderlinesTheNextCharacterAndTwoDrawOne) {
  const QRect plain = WhiteBox(Draw("AB"), cell_);
  const QImage underlined = Draw("A&B");
  const QRect letters =
      WhiteBox(underlined, QRect(cell_.left(), cell_.top(), cell_.width(), plain.bottom() - cell_.top()));
  EXPECT_NEAR(letters.left(), plain.left(), 1) << "the letters stand as without the ampersand";
  EXPECT_NEAR(letters.width(), plain.width(), 1);
  const QRect underline = WhiteBox(underlined, QRect(cell_.left(), plain.bottom() + 1, cell_.width(), 40));
  ASSERT_FALSE(underline.isEmpty()) << "an underline below the letters";
  EXPECT_GT(underline.left(), plain.center().x() - 10) << "under the second letter only";

  const QRect literal = WhiteBox(Draw("A&&B"), cell_);
  EXPECT_GT(literal.width(), plain.width() + 20) << "one ampersand between the letters";
  EXPECT_TRUE(WhiteBox(Draw("A&&B"), QRect(cell_.left(), plain.bottom() + 4, cell_.width(), 40)).isEmpty())
      << "and nothing underlined";

  for (const char* text : {"AB&", "AB&\r\nAB&"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    EXPECT_EQ(WhiteBox(Draw(text), QRect(cell_.left(), cell_.top(), cell_.width(), plain.bottom() - cell_.top() + 1)),
              plain)
        << "an ampersand that ends a line is not drawn";
  }
}

TEST_F(LabelText, LinesAreCentredOneUnderTheOtherFromTheTopAndCutAtTheBottom) {
  // A number cell holds one line, as on Windows; a label 40 px taller shows the top of a second.
  TLabel tall(form_, cell_.adjusted(0, 0, 0, 40), akLeft | akTop, form_.Label6.Font(), Qt::white, "");
  const QRect area = tall.BoundsRect();
  const QRect single = WhiteBox(Draw("1", &tall), area);
  for (const char* text : {"1\r1", "1\n1", "1\r\n1"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    EXPECT_EQ(WhiteRowRuns(Draw(text), cell_).size(), 1u) << "the second line lies below a number cell";
    const QImage image = Draw(text, &tall);
    const auto runs = WhiteRowRuns(image, area);
    ASSERT_EQ(runs.size(), 2u) << "the second line is cut by the label's bottom edge";
    EXPECT_EQ(runs[0].first, single.top());
    EXPECT_EQ(runs[1].second, area.bottom()) << "the second line runs into the bottom edge";
    EXPECT_EQ(WhiteBox(image, QRect(area.left(), runs[1].first, area.width(), 10)).left(),
              WhiteBox(image, QRect(area.left(), runs[0].first, area.width(), 10)).left())
        << "both lines centred alike";
    EXPECT_TRUE(WhiteBox(image, QRect(area.left(), area.bottom() + 1, area.width(), 20)).isEmpty());
  }
}

TEST_F(LabelText, AnOverWideNumberIsCentredAndCutAtBothEdges) {
  const QImage before = Draw("");
  const QImage wide = Draw("888888888888888");
  const QRect box = WhiteBox(wide, cell_);
  EXPECT_EQ(box.left(), cell_.left());
  EXPECT_EQ(box.right(), cell_.right());
  // Nothing of it falls outside the label: the neighbouring cell and the bar are untouched.
  const QRect around = cell_.adjusted(-100, 0, 100, 0);
  for (int y = around.top(); y <= around.bottom(); ++y)
    for (int x = around.left(); x <= around.right(); ++x)
      if (!cell_.contains(x, y) && x < wide.width()) {
        ASSERT_EQ(wide.pixel(x, y), before.pixel(x, y)) << x << "," << y;
      }
}

TEST_F(LabelText, TabsStopEveryEightAverageCharacterWidths) {
  TLabel& heading = form_.Label2;  // small enough a font for a tab stop inside the label
  const QRect area = heading.BoundsRect();
  const QRect one = WhiteBox(Draw("1", &heading), area);
  const QRect tabbed = WhiteBox(Draw("1\t1", &heading), area);
  QFont font("Arial");
  font.setPixelSize(48);
  font.setBold(true);
  const int stop = 8 * QFontMetrics(font).averageCharWidth();
  // The second "1" starts at the tab stop: the line is one stop plus one "1" wide.
  EXPECT_NEAR(tabbed.width(), stop + one.width(), 3);
}

TEST_F(LabelText, OnlyAChangedLabelIsRepainted) {
  form_.show();
  PaintRecorder recorder;
  form_.installEventFilter(&recorder);
  TestApplication::RunFor(50);
  recorder.region = {};
  recorder.count = 0;

  form_.Label5.SetCaption("----");
  TestApplication::RunFor(50);
  EXPECT_EQ(recorder.count, 0) << "the same text repaints nothing";

  form_.Label5.SetCaption("123");
  TestApplication::RunFor(50);
  EXPECT_EQ(recorder.count, 1);
  EXPECT_EQ(recorder.region, QRegion(form_.Label5.BoundsRect()));
}

// The rows the text of each cell takes, in the described layout on a 1024 x 768 screen, as the
// first and last row where it changes the picture: they come from the fonts' own files, so every
// Qt version draws the text on these rows.
TEST(LabelRows, EachCellsTextLiesOnTheRowsItsFontFileGives) {
  TestApplication application;
  PanelWithoutData form;
  form.DoCreate();
  std::vector<TLabel*> labels{&form.Label1, &form.Label5, &form.Label6, &form.Label7, &form.Label8};
  for (TLabel* label : labels) label->SetCaption("");
  const QImage blank = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
  form.Label1.SetCaption("PEDIDO");
  for (TLabel* cell : {&form.Label5, &form.Label6, &form.Label7, &form.Label8}) cell->SetCaption("1017");
  const QImage drawn = form.grab().toImage().convertToFormat(QImage::Format_RGB32);

  const auto changedRows = [&](QRect area) {
    std::pair<int, int> rows{-1, -1};
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (drawn.pixel(x, y) != blank.pixel(x, y)) {
          if (rows.first < 0) rows.first = y;
          rows.second = y;
          break;
        }
    return rows;
  };
  const std::pair<int, int> expected[] = {{20, 53}, {150, 239}, {150, 239}, {513, 602}, {513, 602}};
  for (size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "the heading Label1" : "number cell " + std::to_string(i));
    EXPECT_EQ(changedRows(labels[i]->BoundsRect()), expected[i]);
  }
}
