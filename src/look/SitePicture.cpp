#include "SitePicture.h"

#include <QFileInfo>
#include <QImageReader>

#include "Log.h"

namespace {

// The part of a picture of `size` that has the shape of `box`, in its middle.
QRect CutToShape(QSize size, QSize box) {
  QSize kept = box.scaled(size, Qt::KeepAspectRatio);
  return QRect(QPoint((size.width() - kept.width()) / 2, (size.height() - kept.height()) / 2), kept);
}

QImage Refused(const std::string& path, const std::string& why) {
  WriteLog("[Display] Picture=" + path + " " + why + ": using the built-in picture");
  return {};
}

}  // namespace

QImage SitePicture(const std::string& path, QSize box, QSize drawn) {
  QImageReader reader(QString::fromStdString(path));
  const QByteArray format = reader.format();
  if (format != "jpeg" && format != "png") {
    const bool missing = !QFileInfo::exists(QString::fromStdString(path));
    return Refused(path, missing ? "does not exist" : "is not a JPEG or PNG picture");
  }
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return Refused(path, "is not a JPEG or PNG picture");
  if (static_cast<long long>(size.width()) * size.height() > MostPicturePixels)
    return Refused(path, "is too large to decode safely (" + std::to_string(size.width()) + " x " +
                             std::to_string(size.height()) + " pixels)");
  const QRect kept = CutToShape(size, box);
  reader.setClipRect(kept);
  // Never decoded larger than it is drawn; a smaller picture is enlarged when it is drawn.
  if (kept.width() > drawn.width()) reader.setScaledSize(kept.size().scaled(drawn, Qt::KeepAspectRatio));
  QImage picture = reader.read();
  if (picture.isNull()) return Refused(path, "cannot be decoded (" + reader.errorString().toStdString() + ")");
  return picture.convertToFormat(QImage::Format_RGB32);
}
