#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>
#include <QTextLayout>
#include <cmath>
#include <filesystem>

#include "Files.h"
#include "PaintSpy.h"
#include "PanelWithoutData.h"
#include "Pixels.h"
#include "TestApplication.h"
#include "dmDados.h"
#include "prjTarvola.h"

namespace {

const QRgb Background = qRgb(0xFF, 0x66, 0x66);
const QRgb White = qRgb(0xFF, 0xFF, 0xFF);

// [Display] Layout=fit in the settings file beside the tests, for as long as the object lives.
class FitSetting {
 public:
  explicit FitSetting(const char* layout = "fit") {
    WriteWholeFile(SettingsPath(), std::string("[Display]\r\nLayout=") + layout + "\r\n");
  }
  ~FitSetting() { std::filesystem::remove(SettingsPath()); }
  FitSetting(const FitSetting&) = delete;
  FitSetting& operator=(const FitSetting&) = delete;
};

// The composition's rectangle `r` (laid out for 1024 x 768) where it lands on a screen of `screen`.
QRectF OnScreen(QRectF r, QSize screen) {
  const double s = std::min(screen.width() / 1024.0, screen.height() / 768.0);
  const double x = (screen.width() - 1024 * s) / 2, y = (screen.height() - 768 * s) / 2;
  return {x + r.x() * s, y + r.y() * s, r.width() * s, r.height() * s};
}

// The whole pixels inside a rectangle with fractional edges.
QRect Inside(QRectF r) {
  const QPoint topLeft(static_cast<int>(std::ceil(r.left())), static_cast<int>(std::ceil(r.top())));
  const QPoint bottomRight(static_cast<int>(std::floor(r.right())) - 1, static_cast<int>(std::floor(r.bottom())) - 1);
  return {topLeft, bottomRight};
}

int Count(const QImage& image, QRect area, const std::function<bool(QRgb)>& matches) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += matches(image.pixel(x, y));
  return n;
}

struct Panel {
  explicit Panel(QSize screen, const std::string& number = "") : application(screen) {
    form = std::make_unique<PanelWithoutData>();
    form->DoCreate();
    if (!number.empty()) form->Label5.SetCaption(number);
  }
  QImage Grab(QRect area = QRect()) const {
    return form->grab(area.isNull() ? QRect(QPoint(0, 0), form->size()) : area)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  TestApplication application;
  std::unique_ptr<TfrmSenha> form;
};

const QRect Bar1(612, 12, 4, 739);  // Shape1 at 1024 x 768, less the column and row it leaves unpainted
const QRect Bar2(214, 378, 802, 4);
const QRect Cell5(217, 120, 400, 169);

}  // namespace

class FitLayout : public testing::TestWithParam<QSize> {};

// The left cells reach over the vertical bar; their numbers are looked for left of it.
const QRect Cell5LeftOfTheBar(150, 100, 462, 209);

int NumberHeightAt1024() {
  Panel panel({1024, 768}, "1017");
  return WhiteBox(panel.Grab(), Cell5LeftOfTheBar).height();
}

TEST_P(FitLayout, ScalesTheWholeCompositionUniformlyAndCentresIt) {
  const QSize screen = GetParam();
  const int designHeight = NumberHeightAt1024();
  const FitSetting fit;
  Panel panel(screen, "1017");
  TfrmSenha& form = *panel.form;
  EXPECT_EQ(form.size(), screen);
  EXPECT_TRUE(form.Fitted());
  EXPECT_EQ(form.Image1.BoundsRect(), QRect(0, 0, 1024, 768)) << "laid out as on a 1024 x 768 screen";
  EXPECT_EQ(form.Shape1.BoundsRect(), QRect(612, 12, 5, 740));
  EXPECT_EQ(form.Shape2.BoundsRect(), QRect(214, 378, 803, 5));
  EXPECT_EQ(form.Label5.BoundsRect(), Cell5);

  const QImage image = panel.Grab();
  const QRectF picture = OnScreen(QRect(0, 0, 1024, 768), screen);
  // Margins of the form's colour on one axis, the picture edge to edge on the other.
  const QRect left(0, 0, static_cast<int>(std::floor(picture.left())), screen.height());
  const QRect top(0, 0, screen.width(), static_cast<int>(std::floor(picture.top())));
  for (const QRect& margin : {left, top, QRect(Inside(picture).right() + 2, 0, screen.width(), screen.height()),
                              QRect(0, Inside(picture).bottom() + 2, screen.width(), screen.height())}) {
    const QRect area = margin & image.rect();
    EXPECT_EQ(Count(image, area, [](QRgb p) { return p != Background; }), 0)
        << "margin " << area.x() << "," << area.y();
  }
  const QRect inside = Inside(picture);
  for (const QPoint corner : {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight()})
    EXPECT_NE(image.pixel(corner), Background) << "the picture reaches " << corner.x() << "," << corner.y();

  for (const QRect& bar : {Bar1, Bar2}) {
    const QRect area = Inside(OnScreen(bar, screen));
    EXPECT_EQ(Count(image, area, [](QRgb p) { return p != White; }), 0) << "the bar fills its scaled rectangle";
  }
  const QRectF cell = OnScreen(Cell5, screen);
  const QRect number = WhiteBox(image, Inside(OnScreen(Cell5LeftOfTheBar, screen)));
  EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(number)) << "the number stays in its scaled cell";
  const double s = cell.width() / Cell5.width();
  EXPECT_NEAR(number.height(), designHeight * s, 2 + 0.02 * designHeight * s) << "drawn at the scaled size";
}

INSTANTIATE_TEST_SUITE_P(Screens, FitLayout,
                         testing::Values(QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080), QSize(2560, 1440),
                                         QSize(3840, 2160), QSize(1280, 1024), QSize(1080, 1920)),
                         [](const testing::TestParamInfo<QSize>& param) {
                           return std::to_string(param.param.width()) + "x" + std::to_string(param.param.height());
                         });

// Drawn at the screen's own resolution, a number has sharp edges; a finished 1024 x 768 picture
// scaled up would blur them. Measured as the share of the text's pixels that are neither the
// background nor fully white.
TEST(FitLayoutSharpness, NumbersAreDrawnAtTheScreensResolutionNotScaledUp) {
  const FitSetting fit;
  const QSize big(3840, 2160);
  const QRect cell = Inside(OnScreen(Cell5, big));
  // Alpha of white over the background, from a render with and one without the number.
  const auto midTones = [](const QImage& text, const QImage& plain) {
    int mid = 0, covered = 0;
    for (int y = 0; y < text.height(); ++y)
      for (int x = 0; x < text.width(); ++x) {
        const int bg = qGreen(plain.pixel(x, y));
        if (bg > 200) continue;
        const double alpha = double(qGreen(text.pixel(x, y)) - bg) / (255 - bg);
        covered += alpha > 0.1;
        mid += alpha > 0.1 && alpha < 0.9;
      }
    return double(mid) / std::max(covered, 1);
  };
  double native = 0, upscaled = 0;
  {
    Panel panel(big, "1017");
    const QImage text = panel.Grab(cell);
    panel.form->Label5.SetCaption("");
    native = midTones(text, panel.Grab(cell));
  }
  {
    Panel panel({1024, 768}, "1017");
    const QImage text = panel.Grab(Cell5);
    panel.form->Label5.SetCaption("");
    const QImage plain = panel.Grab(Cell5);
    const QSize size = cell.size();
    upscaled = midTones(text.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                        plain.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  EXPECT_LT(native, upscaled * 0.6) << "mid-tone share: native " << native << ", upscaled " << upscaled;
}

TEST(FitLayoutText, ALongNumberShrinksToFitItsCellWhole) {
  const FitSetting fit;
  const QSize screen(1920, 1080);
  Panel panel(screen);
  const QRectF cell = OnScreen(Cell5, screen);
  // From left of the cell up to the vertical bar, which the cell reaches over.
  const QRect searched = Inside(OnScreen(QRect(150, 120, 462, 169), screen));
  panel.form->Label5.SetCaption("123456");
  const QRect six = WhiteBox(panel.Grab(), searched);
  for (const char* number : {"1234567", "ABCDEFGHIJKLMNO"}) {
    SCOPED_TRACE(number);
    panel.form->Label5.SetCaption(number);
    const QRect shown = WhiteBox(panel.Grab(), searched);
    EXPECT_GE(shown.left(), std::ceil(cell.left()) - 1) << "whole: not cut at the cell's left edge";
    EXPECT_GT(shown.width(), cell.width() * 0.85) << "as large as fits";
    EXPECT_LT(shown.height(), six.height()) << "smaller than a number that fits";
    EXPECT_NEAR(shown.center().y(), six.center().y(), 3) << "on the same middle line";
  }
  EXPECT_EQ(panel.form->Label5.Caption(), "ABCDEFGHIJKLMNO");
}

TEST(FitLayoutText, ANumberTheFirstSmallerSizeLeavesTooWideShrinksOnToTheLargestThatFits) {
  // A text whose width does not follow the font's size exactly: the size scaled down to the cell
  // leaves it a little too wide, and only the loop's own test brings it to the size that fits.
  const FitSetting fit;
  const char* number = "F3BNF7JV578W";
  Panel panel({1024, 768});
  panel.form->Label6.SetCaption(number);
  const QRect cell6(624, 120, 400, 169);
  const QRect shown = WhiteBox(panel.Grab(), cell6);

  // The width of the line as the text engine lays it out, kerning included.
  const auto lineWidth = [&](const QFont& font) {
    QTextLayout layout(QString::fromLatin1(number), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    return std::ceil(line.naturalTextWidth());
  };
  QFont font(QStringLiteral("Arial Black"));
  font.setBold(true);
  int fits = 120;
  for (;; --fits) {
    font.setPixelSize(fits);
    if (lineWidth(font) <= cell6.width()) break;
  }
  const int inkAtFits = QFontMetrics(font).tightBoundingRect(QString::fromLatin1(number)).width();
  font.setPixelSize(fits + 1);
  const int inkOneLarger = QFontMetrics(font).tightBoundingRect(QString::fromLatin1(number)).width();
  ASSERT_GT(inkOneLarger - inkAtFits, 4) << "the sizes must tell apart";
  // The white pixels are a little narrower than the ink, which has grey edges.
  EXPECT_LE(shown.width(), inkAtFits) << "not larger than " << fits << " px, the largest size that fits";
  EXPECT_GE(shown.width(), inkAtFits - 5) << "not smaller than " << fits << " px either";
  EXPECT_GT(shown.left(), cell6.left());
  EXPECT_LT(shown.right(), cell6.right());
}

TEST(FitLayoutText, TheDescribedLayoutStillCutsALongNumber) {
  Panel panel({1024, 768}, "1234567");
  EXPECT_FALSE(panel.form->Fitted());
  const QRect box = WhiteBox(panel.Grab(), Cell5.adjusted(-100, 0, 100, 0));
  EXPECT_EQ(box.left(), Cell5.left()) << "cut at the left edge";
}

TEST(FitLayoutText, AChangedNumberRepaintsOnlyItsScaledCell) {
  const FitSetting fit;
  const QSize screen(3840, 2160);
  Panel panel(screen);
  panel.form->show();
  TestApplication::RunFor(50);
  const PaintSpy spy(*panel.form);
  const QRegion& repainted = spy.Repainted();
  panel.form->Label6.SetCaption("----");
  TestApplication::RunFor(50);
  EXPECT_TRUE(repainted.isEmpty()) << "the same text repaints nothing";
  panel.form->Label6.SetCaption("42");
  TestApplication::RunFor(50);
  const QRect cell = OnScreen(QRect(624, 120, 400, 169), screen).toAlignedRect();
  EXPECT_TRUE(cell.adjusted(-2, -2, 2, 2).contains(repainted.boundingRect()));
  EXPECT_TRUE(repainted.boundingRect().contains(cell));
}

TEST(FitLayoutSetting, AnUnknownLayoutKeepsTheDescribedOne) {
  for (const char* layout : {"design", "stretch", ""}) {
    SCOPED_TRACE(layout);
    const FitSetting setting(layout);
    Panel panel({1920, 1080});
    EXPECT_FALSE(panel.form->Fitted());
    EXPECT_EQ(panel.form->Image1.BoundsRect(), QRect(448, 156, 1024, 768));
  }
  const FitSetting upper("FIT");
  EXPECT_TRUE(Panel({1920, 1080}).form->Fitted()) << "values without regard to case";
}

// Two monitors, the primary one not at the origin: the panel covers the primary one exactly.
TEST(PanelOnTwoScreens, CoversThePrimaryScreenInBothLayouts) {
  const QRect primary(1280, 200, 1920, 1080), other(0, 0, 1280, 1024);
  for (const bool fitted : {false, true}) {
    SCOPED_TRACE(fitted ? "fit" : "design");
    std::unique_ptr<FitSetting> fit;
    if (fitted) fit = std::make_unique<FitSetting>();
    TestApplication application({primary, other});
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), primary);
    PanelWithoutData form;
    form.DoCreate();
    form.show();
    EXPECT_EQ(form.geometry(), primary);
    EXPECT_EQ(form.Fitted(), fitted);
  }
}

// A shrunk number's rows come from the font file, at its smaller size too, on every Qt version.
TEST(FitLayoutText, AShrunkNumberLiesOnTheRowsItsFontFileGives) {
  const FitSetting fit;
  Panel panel({1024, 768});
  panel.form->Label6.SetCaption("ABCDEFGHIJKLMNO");
  const QRect ink = WhiteBox(panel.Grab(), QRect(624, 120, 400, 169));
  EXPECT_EQ(std::make_pair(ink.top(), ink.bottom()), std::make_pair(180, 208));
}

// A TV switched to another mode, turned, or joined by a second screen: the panel is laid out
// again for its screen as it is now, as at the start.
TEST(FitLayoutScreens, APanelIsLaidOutAgainForItsScreenAtEachChange) {
  const int designHeight = NumberHeightAt1024();
  const FitSetting fit;
  Panel panel({1920, 1080}, "1017");
  TfrmSenha& form = *panel.form;
  form.show();
  const struct {
    const char* name;
    std::vector<QRect> screens;
  } changes[] = {
      {"a lower mode", {QRect(0, 0, 1280, 720)}},
      {"turned to portrait", {QRect(0, 0, 1080, 1920)}},
      {"a 4K mode", {QRect(0, 0, 3840, 2160)}},
      {"a second screen beside it", {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)}},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    const QSize screen = change.screens[0].size();
    TestApplication::ChangeScreens(change.screens);
    ASSERT_TRUE(TestApplication::RunUntil([&] { return form.size() == screen; }, 3000))
        << form.size().width() << "x" << form.size().height();
    // The window follows its screen at once; the panel is laid out again after the screens settle.
    TestApplication::RunFor(1000);
    EXPECT_EQ(form.geometry(), change.screens[0]);
    const QImage image = panel.Grab();
    const QRect inside = Inside(OnScreen(QRect(0, 0, 1024, 768), screen));
    for (const QPoint corner : {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight()})
      EXPECT_NE(image.pixel(corner), Background) << "the picture reaches " << corner.x() << "," << corner.y();
    const QRectF cell = OnScreen(Cell5, screen);
    const QRect number = WhiteBox(image, Inside(OnScreen(Cell5LeftOfTheBar, screen)));
    EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(number)) << "the number in its cell on the new screen";
    const double s = cell.width() / Cell5.width();
    EXPECT_NEAR(number.height(), designHeight * s, 2 + 0.02 * designHeight * s) << "drawn at the new scale";
  }
}

// The described layout fills its screen as it is now and centres the picture on it again, the cells
// staying where the form puts them, as at the start.
TEST(DesignLayoutScreens, ThePanelFillsItsScreenAtEachChange) {
  Panel panel({1920, 1080}, "1017");
  TfrmSenha& form = *panel.form;
  form.show();
  for (const QRect screen : {QRect(0, 0, 1280, 1024), QRect(0, 0, 3840, 2160)}) {
    TestApplication::ChangeScreens({screen});
    const QPoint centred((screen.width() - 1024) / 2, (screen.height() - 768) / 2);
    // The window follows its screen at once; the picture is centred after the screens settle.
    TestApplication::RunUntil([&] { return form.Image1.BoundsRect().topLeft() == centred; }, 5000);
    EXPECT_EQ(form.geometry(), screen);
    EXPECT_EQ(form.Image1.BoundsRect(), QRect(centred, QSize(1024, 768)));
    EXPECT_EQ(form.Label5.BoundsRect(), Cell5);
  }
}
