#include <gtest/gtest.h>

#include <QImage>
#include <QTransform>
#include <cstdlib>

#include "DisplaySetting.h"
#include "PanelWithoutData.h"
#include "TestApplication.h"
#include "prjTarvola.h"

namespace {

// The panel on a screen of `screen`, with numbers in its cells, grabbed whole.
QImage PanelOn(QSize screen, const std::string& settings) {
  const DisplaySetting setting(settings);
  TestApplication application(screen);
  PanelWithoutData form;
  form.DoCreate();
  form.Label5.SetCaption("1017");
  form.Label8.SetCaption("9");
  return form.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The share of pixels of the same size images whose colours differ by more than a trace of
// smoothing in any channel.
double DifferentShare(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1;
  long different = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      different += std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qGreen(p) - qGreen(q)) > 40 ||
                   std::abs(qBlue(p) - qBlue(q)) > 40;
    }
  }
  return double(different) / (a.width() * a.height());
}

}  // namespace

// A turned panel, turned back, is the upright panel on the upright screen: the picture, the bars
// and the numbers all turn, and with fit the turned panel fills the screen. Text turned is drawn
// without the upright text's hinting, which leaves a few tenths of a percent of edge pixels apart;
// a part that did not turn, or turned the wrong way, leaves far more.
TEST(Rotate, TurnedBackThePanelIsTheUprightOne) {
  const struct {
    const char* layout;
    int degrees;
    QSize screen;  // as the window system reports it
    // clang-format off
  } cases[] = {
      {"design", 180, {1024, 768}},
      {"design", 90, {768, 1024}},
      {"fit", 90, {1920, 1080}},
      {"fit", 270, {1920, 1080}},
      {"fit", 180, {1280, 720}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " turned " + std::to_string(c.degrees) + " on " +
                 std::to_string(c.screen.width()) + " x " + std::to_string(c.screen.height()));
    const std::string layout = std::string("Layout=") + c.layout + "\r\n";
    const QImage turned = PanelOn(c.screen, layout + "Rotate=" + std::to_string(c.degrees) + "\r\n");
    ASSERT_EQ(turned.size(), c.screen) << "the window covers the screen";
    const QSize upright = c.degrees == 180 ? c.screen : c.screen.transposed();
    const QImage expected = PanelOn(upright, layout);
    const QImage back = turned.transformed(QTransform().rotate(-c.degrees));
    EXPECT_LT(DifferentShare(back, expected), 0.02);
  }
}
