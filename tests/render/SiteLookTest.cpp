#include <gtest/gtest.h>
#include <sched.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <cmath>
#include <filesystem>

#include "ConnectionSettings.h"
#include "DisplaySetting.h"
#include "Files.h"
#include "JpegStructure.h"
#include "PanelWithoutData.h"
#include "SitePicture.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "prjTarvola.h"

namespace {

struct Panel {
  explicit Panel(QSize screen) : application(screen) {
    form = std::make_unique<PanelWithoutData>();
    form->DoCreate();
    // The site's picture is decoded on a worker thread and taken on the UI thread.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
  }
  QImage Grab() const { return form->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  TestApplication application;
  std::unique_ptr<TfrmSenha> form;
};

bool Near(QRgb pixel, QColor expected, int tolerance = 24) {
  return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
         std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
         std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

std::string Be32(std::uint32_t v) {
  return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
}

// The CRC-32 that PNG chunks end with.
std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG whose header declares `width` x `height` pixels of `bitsPerChannel`, with a few bytes of
// image data: what a small file can claim.
std::string PngDeclaring(std::uint32_t width, std::uint32_t height, char bitsPerChannel = 8) {
  const auto chunk = [](const std::string& type, const std::string& data) {
    return Be32(static_cast<std::uint32_t>(data.size())) + type + data + Be32(Crc32(type + data));
  };
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         chunk("IHDR", Be32(width) + Be32(height) + bitsPerChannel + std::string("\x02\x00\x00\x00", 4)) +
         chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", "");
}

const QColor Green(0, 160, 0), Yellow(255, 220, 0), Red(220, 0, 0), Blue(0, 0, 220);

// 1600 x 900, wider than the box's 4:3: a red band and a blue band in the 200 columns each side
// that must be cut, a yellow column just inside the part that stays.
QImage WidePicture() {
  QImage picture(1600, 900, QImage::Format_RGB32);
  picture.fill(Green);
  QPainter painter(&picture);
  painter.fillRect(0, 0, 150, 900, Red);
  painter.fillRect(1450, 0, 150, 900, Blue);
  painter.fillRect(215, 0, 20, 900, Yellow);
  return picture;
}

// A small progressive JPEG of `scans` scans, its last one repeated: quick to read, slower to
// decode with every scan.
std::string JpegOfScans(int scans) {
  QByteArray progressive;
  QBuffer buffer(&progressive);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(true);
  EXPECT_TRUE(writer.write(WidePicture().scaled(64, 36)));
  const std::string jpeg = progressive.toStdString();
  const std::size_t lastScan = jpeg.rfind("\xFF\xDA"), end = jpeg.rfind("\xFF\xD9");
  std::string file = jpeg.substr(0, end);
  for (int i = ReadJpegStructure(jpeg).scans; i < scans; ++i) file += jpeg.substr(lastScan, end - lastScan);
  return file + "\xFF\xD9";
}

}  // namespace

TEST(SiteLook, ThePictureFillsTheBoxCutEvenlyOnTheSidesThatOverflow) {
  TempFolder folder;
  // The same picture as a PNG and as a progressive JPEG, whose scans are within the bound.
  for (const char* name : {"site.png", "site-progressive.jpg"}) {
    SCOPED_TRACE(name);
    const auto path = folder.path() / name;
    QImageWriter writer(QString::fromStdString(path.string()));
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(WidePicture())) << writer.errorString().toStdString();
    const DisplaySetting setting("Picture=" + path.string() + "\r\n");
    Panel panel({1024, 768});
    const QImage shown = panel.Grab();
    // Row 720: below the cells, above nothing but the picture. The kept part starts at column 200
    // of 1200, shown 1024 wide: the yellow column lands at about 13 to 30.
    EXPECT_TRUE(Near(shown.pixel(2, 720), Green)) << "no red: the left side is cut";
    EXPECT_TRUE(Near(shown.pixel(20, 720), Yellow)) << "the column just inside stays";
    EXPECT_TRUE(Near(shown.pixel(1021, 720), Green)) << "no blue: the right side is cut, as much";
    EXPECT_TRUE(Near(shown.pixel(600, 5), Green)) << "the whole height";
  }
  // Taller than the box's 4:3: 1200 x 1200, of which the middle 900 rows stay.
  QImage tall(1200, 1200, QImage::Format_RGB32);
  tall.fill(Green);
  QPainter painter(&tall);
  painter.fillRect(0, 0, 1200, 140, Red);
  painter.fillRect(0, 1060, 1200, 140, Blue);
  painter.end();
  const auto path = folder.path() / "tall.png";
  ASSERT_TRUE(tall.save(QString::fromStdString(path.string())));
  const DisplaySetting setting("Picture=" + path.string() + "\r\n");
  Panel panel({1024, 768});
  const QImage shown = panel.Grab();
  EXPECT_TRUE(Near(shown.pixel(600, 0), Green)) << "no red: the top is cut";
  EXPECT_TRUE(Near(shown.pixel(600, 767), Green)) << "no blue: the bottom is cut, as much";
}

TEST(SiteLook, InTheFitLayoutThePictureIsDrawnFromTheFileAtTheScreensResolution) {
  // Stripes one pixel wide: drawn from a picture decoded at the design's 1024 x 768 and enlarged,
  // they would be grey; drawn from the file at the screen's resolution they stay black and white.
  TempFolder folder;
  QImage stripes(2880, 2160, QImage::Format_RGB32);
  for (int x = 0; x < stripes.width(); ++x)
    for (int y = 0; y < stripes.height(); ++y) stripes.setPixel(x, y, x % 2 ? 0xFFFFFFFF : 0xFF000000);
  const auto path = folder.path() / "stripes.png";
  ASSERT_TRUE(stripes.save(QString::fromStdString(path.string())));
  const DisplaySetting setting("Layout=fit\r\nPicture=" + path.string() + "\r\n");
  Panel panel({3840, 2160});
  const QImage shown = panel.Grab();
  // Below the cells, in the left half of the 2880 x 2160 box that starts at column 480.
  int crisp = 0, counted = 0;
  for (int x = 600; x < 1400; ++x, ++counted) {
    const int grey = qGray(shown.pixel(x, 2050));
    crisp += grey < 40 || grey > 215;
  }
  EXPECT_GT(crisp, counted * 9 / 10) << crisp << " of " << counted << " pixels black or white";
}

TEST(SiteLook, TheColourFillsWhatThePictureDoesNotCover) {
  const QColor site(0x12, 0x34, 0x56);
  const struct {
    const char* layout;
    QPoint margin;  // a point of a 1920 x 1080 screen outside the picture
  } cases[] = {{"design", {10, 10}}, {"fit", {100, 540}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    const DisplaySetting setting(std::string("Layout=") + c.layout + "\r\nColor=#123456\r\n");
    Panel panel({1920, 1080});
    EXPECT_EQ(QColor(panel.Grab().pixel(c.margin)), site);
  }
}

// The decode runs at idle priority on a thread of Qt's own pool, which Qt goes on to use for its
// own work: none of them stays at idle priority once the picture is there.
TEST(SiteLook, AfterTheDecodeNoThreadOfQtsPoolStaysAtIdlePriority) {
  TempFolder folder;
  const auto path = folder.path() / "wide.png";
  ASSERT_TRUE(WidePicture().save(QString::fromStdString(path.string())));
  const DisplaySetting setting("Picture=" + path.string() + "\r\n");
  // Not the fixture's wait for the pool, which ends the pool's threads.
  TestApplication application({1024, 768});
  PanelWithoutData form;
  form.DoCreate();
  QThreadPool* pool = QThreadPool::globalInstance();
  for (int i = 0; i < 1000 && pool->activeThreadCount() > 0; ++i) QThread::msleep(10);
  QCoreApplication::sendPostedEvents();
  ASSERT_TRUE(Near(form.grab().toImage().pixel(512, 740), Green)) << "the site's picture is shown";
  // A task on each of the pool's threads at once, each held until all of them run.
  QSemaphore started, release;
  std::atomic<int> idle{0};
  for (int i = 0; i < pool->maxThreadCount(); ++i)
    pool->start([&] {
      idle += sched_getscheduler(0) == SCHED_IDLE;
      started.release();
      release.acquire();
    });
  EXPECT_TRUE(started.tryAcquire(pool->maxThreadCount(), 10000));
  release.release(pool->maxThreadCount());
  pool->waitForDone();
  EXPECT_EQ(idle, 0) << "threads of Qt's pool left at idle priority";
}

TEST(SiteLook, AFileThatCannotServeIsNamedInTheLogAndTheBuiltInPictureStays) {
  QImage builtIn;
  {
    Panel panel({1024, 768});
    builtIn = panel.Grab();
  }
  TempFolder folder;
  WriteWholeFile(folder.path() / "text.png", "[HostName]\nHostName=db\n");
  WriteWholeFile(folder.path() / "bomb.png", PngDeclaring(30000, 30000));
  WriteWholeFile(folder.path() / "just-over.png", PngDeclaring(6000, 5001));
  WriteWholeFile(folder.path() / "deep.png", PngDeclaring(4000, 4000, 16));
  // A file larger than any picture the panel takes (sparse: it costs no disk).
  WriteWholeFile(folder.path() / "huge.jpg", "");
  std::filesystem::resize_file(folder.path() / "huge.jpg", MostPictureFileBytes + 1);
  // One scan more than a picture may have (one as many is shown: below).
  WriteWholeFile(folder.path() / "scans.jpg", JpegOfScans(MostJpegScans + 1));
  // A JPEG with most of its bytes missing.
  QByteArray whole;
  {
    QBuffer buffer(&whole);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "jpeg").write(WidePicture()));
  }
  WriteWholeFile(folder.path() / "cut.jpg", whole.left(whole.size() / 3).toStdString());
  const struct {
    std::string file;
    std::string logged;
    // clang-format off
  } cases[] = {
      {(folder.path() / "missing.jpg").string(), "does not exist"},
      {(folder.path() / "text.png").string(), "is not a JPEG or PNG picture"},
      {(folder.path() / "bomb.png").string(), "is too large to decode safely (30000 x 30000 pixels)"},
      {(folder.path() / "just-over.png").string(), "is too large to decode safely (6000 x 5001 pixels)"},
      {(folder.path() / "deep.png").string(), "is too large to decode safely (4000 x 4000 pixels)"},
      {(folder.path() / "huge.jpg").string(), "is too large a file (50 MB)"},
      {(folder.path() / "scans.jpg").string(),
       "has too many scans to decode in time (" + std::to_string(MostJpegScans + 1) + ")"},
      {(folder.path() / "cut.jpg").string(), "is cut short (its end is missing)"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const DisplaySetting setting("Picture=" + c.file + "\r\n");
    testing::internal::CaptureStderr();
    Panel panel({1024, 768});
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[Display] Picture=" + c.file + " " + c.logged + ": using the built-in picture"),
              std::string::npos)
        << log;
    EXPECT_EQ(panel.Grab(), builtIn);
  }
}

TEST(SiteLook, AJpegOfAsManyScansAsAPictureMayHaveIsShown) {
  TempFolder folder;
  const auto path = folder.path() / "scans.jpg";
  WriteWholeFile(path, JpegOfScans(MostJpegScans));
  ASSERT_EQ(ReadJpegStructure(JpegOfScans(MostJpegScans)).scans, MostJpegScans);
  const DisplaySetting setting("Picture=" + path.string() + "\r\n");
  Panel panel({1024, 768});
  EXPECT_TRUE(Near(panel.Grab().pixel(512, 740), Green)) << "the site's picture";
}
