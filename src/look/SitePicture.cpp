/*
 * Turns a picture file into an RGB32 image cut to a given shape, and lays out such an image in one
 * area of a larger composition. SitePicture goes through its checks before it decodes: file size,
 * format, declared dimensions and, for a JPEG, its markers. A refusal goes through Refused, which
 * logs the reason and returns the null image that callers test for. CutToShape gives the centred
 * cut to SitePicture and PictureBeside alike.
 */
#include "SitePicture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

#include "JpegStructure.h"
#include "Log.h"

namespace {

QImage Refused(const std::string& path, const std::string& why) {
  WriteLog("[Display] Picture=" + path + " " + why + ": using the built-in picture");
  return {};
}

}  // namespace

QRect CutToShape(QSize size, QSize box) {
  // The largest size of the box's shape that fits into the picture: for a picture of 4000 x 3000
  // and a box of 1600 x 900 it is 4000 x 2250, placed 375 pixels down.
  QSize kept = box.scaled(size, Qt::KeepAspectRatio);
  return QRect(QPoint((size.width() - kept.width()) / 2, (size.height() - kept.height()) / 2), kept);
}

QImage PictureBeside(const QImage& picture, QSize composition, QRect area) {
  if (area == QRect(QPoint(0, 0), composition)) return picture.copy(CutToShape(picture.size(), composition));
  const QImage own = picture.copy(CutToShape(picture.size(), area.size()));
  // At the picture's own resolution, which the form scales as it scales the composition.
  const qreal scale = qreal(own.height()) / area.height();
  // For a composition of 1024 x 768, an area 768 high and a cut picture 1500 high, the scale is
  // 1.953 and the whole becomes 2000 x 1500.
  QImage whole(QSize(qRound(composition.width() * scale), qRound(composition.height() * scale)), QImage::Format_RGB32);
  whole.fill(Qt::black);
  QPainter painter(&whole);
  const QRectF placed(area.left() * scale, area.top() * scale, own.width(), own.height());
  painter.drawImage(placed, own);
  // The source is the picture's last pixel column, drawn out to the right edge; what lies left of,
  // above or below the area stays black.
  painter.drawImage(QRectF(placed.right(), placed.top(), whole.width() - placed.right(), placed.height()), own,
                    QRectF(own.width() - 1, 0, 1, own.height()));
  return whole;
}

QImage SitePicture(const std::string& path, QSize box, QSize drawn) {
  QFile file(QString::fromStdString(path));
  if (!file.exists()) return Refused(path, "does not exist");
  if (file.size() > MostPictureFileBytes)
    return Refused(path, "is too large a file (" + std::to_string(file.size() / 1'000'000) + " MB)");
  if (!file.open(QIODevice::ReadOnly))
    return Refused(path, "cannot be read (" + file.errorString().toStdString() + ")");
  const QByteArray bytes = file.readAll();
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QByteArray format = reader.format();
  // The reader has a buffer and no file name, so the format comes from the content and a wrong
  // extension does no harm.
  if (format != "jpeg" && format != "png") return Refused(path, "is not a JPEG or PNG picture");
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return Refused(path, "is not a JPEG or PNG picture");
  // Decoded at 4 bytes a pixel, or 8 for a PNG of 16 bits a channel.
  const int bytesPerPixel = std::max(4, QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel() / 8);
  // The cast comes first so that the product is 64 bits wide: 50,000 x 50,000 would overflow an
  // int.
  if (static_cast<long long>(size.width()) * size.height() * bytesPerPixel > MostPicturePixels * 4)
    return Refused(path, "is too large to decode safely (" + std::to_string(size.width()) + " x " +
                             std::to_string(size.height()) + " pixels)");
  if (format == "jpeg") {
    // The decoder would show a file cut short half grey, saying nothing, and go through every scan.
    const JpegStructure jpeg = ReadJpegStructure({bytes.constData(), static_cast<std::size_t>(bytes.size())});
    if (jpeg.scans > MostJpegScans)
      return Refused(path, "has too many scans to decode in time (" + std::to_string(jpeg.scans) + ")");
    if (!jpeg.complete) return Refused(path, "is cut short (its end is missing)");
  }
  const QRect kept = CutToShape(size, box);
  // The clip is in the file's own pixels and comes before the scaling, so the scaled size below is
  // worked out from the kept part, not from the whole picture.
  reader.setClipRect(kept);
  // Never decoded larger than it is drawn; a smaller picture is enlarged when it is drawn.
  if (kept.width() > drawn.width()) reader.setScaledSize(kept.size().scaled(drawn, Qt::KeepAspectRatio));
  QImage picture = reader.read();
  if (picture.isNull()) return Refused(path, "cannot be decoded (" + reader.errorString().toStdString() + ")");
  return picture.convertToFormat(QImage::Format_RGB32);
}
