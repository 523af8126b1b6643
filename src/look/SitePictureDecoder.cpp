#include "SitePictureDecoder.h"

#include <QtConcurrent/QtConcurrentRun>

#include "SitePicture.h"

SitePictureDecoder::SitePictureDecoder(std::function<void(QImage)> decoded) : decoded_(std::move(decoded)) {
  QObject::connect(&watcher_, &QFutureWatcher<QImage>::finished, [this] {
    if (QImage picture = watcher_.result(); !picture.isNull()) decoded_(std::move(picture));
  });
}

void SitePictureDecoder::Start(const std::string& path, QSize box, QSize drawn) {
  // Whatever an earlier decode still brings is dropped with its future.
  watcher_.setFuture(QtConcurrent::run(SitePicture, path, box, drawn));
}
